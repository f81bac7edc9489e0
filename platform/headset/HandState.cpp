/*
 * Spells a tracking confidence as text; a number matching neither enumerator falls through to
 * "Unknown".
 */
#include "platform/headset/HandState.h"

namespace Engine {

const char* ToString(TrackingConfidence confidence) {
    switch (confidence) {
        case TrackingConfidence::Low:
            return "Low";
        case TrackingConfidence::High:
            return "High";
    }
    return "Unknown";
}

}  // namespace Engine
