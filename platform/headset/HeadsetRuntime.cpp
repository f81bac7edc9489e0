#include "platform/headset/HeadsetRuntime.h"

namespace Engine {

namespace {
HeadsetModel gModel = HeadsetRuntime::DEFAULT_MODEL;
}

HeadsetModel HeadsetRuntime::GetModel() { return gModel; }

void HeadsetRuntime::SetModel(HeadsetModel model) { gModel = model; }

}  // namespace Engine
