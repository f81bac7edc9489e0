// HeadsetRuntime: what the system asks of the headset runtime. For now that is the headset model,
// which the run chooses (episode settings, the command line, a viewer script) before the
// application starts; a headless run without a choice reports a Quest 2.
#pragma once

#include "platform/headset/HeadsetModel.h"

namespace Engine {

class HeadsetRuntime {
public:
    static constexpr HeadsetModel DEFAULT_MODEL = HeadsetModel::Quest2;

    HeadsetRuntime() = delete;

    // The model of the headset the application runs on.
    static HeadsetModel GetModel();
    static void SetModel(HeadsetModel model);
};

}  // namespace Engine
