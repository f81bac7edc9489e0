/*
 * Gives each demonstration value its name and registers the same list of values for reflection.
 * The switch has a return for every enumerator and no default, so only a value outside the enum,
 * such as 7, reaches "Unknown".
 */
#include "input/FakeHandsAnimations.h"

#include "platform/reflect/Registry.h"

namespace Velmora {

const char* ToString(FakeHandsAnimations animation) {
    switch (animation) {
        case FakeHandsAnimations::None:
            return "None";
        case FakeHandsAnimations::VortexAnimation:
            return "VortexAnimation";
        case FakeHandsAnimations::EyeAnimation:
            return "EyeAnimation";
        case FakeHandsAnimations::FadeOut:
            return "FadeOut";
        case FakeHandsAnimations::ConstellationAnimation:
            return "ConstellationAnimation";
        case FakeHandsAnimations::Flashlight:
            return "Flashlight";
    }
    return "Unknown";
}

}  // namespace Velmora

VELMORA_ENUM(Velmora::FakeHandsAnimations,
             (None, VortexAnimation, EyeAnimation, FadeOut, ConstellationAnimation, Flashlight));
