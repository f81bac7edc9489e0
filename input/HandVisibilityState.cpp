/*
 * Gives each visibility state its name as text and registers the enum's values for reflection.
 */
#include "input/HandVisibilityState.h"

#include "platform/reflect/Registry.h"

namespace Velmora {

const char* ToString(HandVisibilityState state) {
    switch (state) {
        case HandVisibilityState::NotVisible:
            return "NotVisible";
        case HandVisibilityState::FadeIn:
            return "FadeIn";
        case HandVisibilityState::FadeOut:
            return "FadeOut";
        case HandVisibilityState::FadeInOut:
            return "FadeInOut";
        case HandVisibilityState::Visible:
            return "Visible";
    }
    // Reached only by a number outside the enum, such as 7 cast to it, which then reads as
    // NotVisible.
    return "NotVisible";
}

}  // namespace Velmora

VELMORA_ENUM(Velmora::HandVisibilityState, (NotVisible, FadeIn, FadeOut, FadeInOut, Visible));
