// AttachmentFiller: publishes its scene's transforms in the global attachment table on its first
// frame and withdraws them when it is disabled (normally when its scene unloads).
#pragma once

#include <vector>

#include "camera/AttachmentData.h"
#include "platform/scene/Component.h"

namespace Velmora {

class AttachmentFiller final : public Engine::Component {
public:
    std::vector<AttachmentData> sceneAttachments;

    void Start() override;
    void OnDisable() override;

    template <class V>
    void Visit(V& v) {
        v("sceneAttachments", sceneAttachments);
    }

private:
    bool published = false;  // Start ran: its names went to the table (or were refused there)
};

}  // namespace Velmora
