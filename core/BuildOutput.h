// BuildOutput: the build-information configuration asset ("BuildOutput" among the built-in
// resources); the build date is what the build-date panel shows.
#pragma once

#include <string>

#include "platform/assets/Asset.h"

namespace Velmora::BuildPipeline {

class BuildOutput : public Engine::Asset {
public:
    static constexpr const char* RESOURCE_NAME = "BuildOutput";

    std::string buildDate;

    const std::string& BuildDate() const { return buildDate; }

    template <class V>
    void Visit(V& v) {
        v("buildDate", buildDate);
    }
};

}  // namespace Velmora::BuildPipeline
