// IContentChecked: a component whose fields can only be checked together, once the scene or
// template that holds it is built and every reference in it resolved (a timeline player's bindings
// against the kinds its timeline's tracks are bound to, say). The loader asks each such component,
// after resolving the file's references and before anything wakes, to report what is wrong, naming
// the file and the place under the component's JSON pointer. Nothing is changed by the check.
#pragma once

#include <string>

#include "platform/reflect/ContentDiagnostics.h"

namespace Engine {

class IContentChecked {
public:
    virtual ~IContentChecked() = default;
    // pointer: the component's own ("/objects/0/components/1").
    virtual void CheckContent(const std::string& file, const std::string& pointer,
                              ContentDiagnostics& diagnostics) const = 0;
};

}  // namespace Engine
