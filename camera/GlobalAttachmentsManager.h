// GlobalAttachmentsManager: the run-wide table of transforms that scenes publish under a name, so
// objects of other scenes can follow them. Names are compared ignoring letter case (keys are stored
// lower-cased). AddAttachments registers a list in order and then raises OnFillAttachments; a name
// that is already registered is an error that ends the call (later records are not registered and
// the event is not raised). RemoveAttachments drops each name that is published with the record's
// transform (an error for a name that is not there, or is there for another transform) and then
// raises OnCleanAttachments. Main thread only; the table lives for the run.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "camera/AttachmentData.h"
#include "platform/base/Event.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace Velmora {

class GlobalAttachmentsManager {
public:
    GlobalAttachmentsManager() = delete;

    static inline std::unordered_map<std::string, Engine::Ref<Engine::Transform>> objectsToAttachTo;
    static inline Engine::Event<> OnFillAttachments;
    static inline Engine::Event<> OnCleanAttachments;

    static void AddAttachments(const std::vector<AttachmentData>& attachments);
    static void RemoveAttachments(const std::vector<AttachmentData>& attachments);
    // The transform published under the name (any letter case); null, with an information line,
    // when the name is not published.
    static Engine::Transform* GetAttachment(std::string_view sceneObject);

    static std::string ToKey(std::string_view sceneObject);

    // Forgets every published name and every subscriber, for a fresh run.
    static void Reset();
};

}  // namespace Velmora
