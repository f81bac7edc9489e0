/*
 * Maps button, analog and axis features to fixed names through one switch per enum; the results
 * are string literals, so callers have nothing to free.
 */
#include "platform/headset/InputFeature.h"

namespace Engine {

const char* ToString(ButtonFeature feature) {
    switch (feature) {
        case ButtonFeature::GripButton:
            return "GripButton";
        case ButtonFeature::PrimaryButton:
            return "PrimaryButton";
        case ButtonFeature::SecondaryButton:
            return "SecondaryButton";
        case ButtonFeature::Primary2DAxisClick:
            return "Primary2DAxisClick";
        case ButtonFeature::Primary2DAxisTouch:
            return "Primary2DAxisTouch";
        case ButtonFeature::MenuButton:
            return "MenuButton";
    }
    // Reached when the value matches no enumerator, such as a cast integer; without a default
    // case, compilers that check enum switches can point out a missing name.
    return "Unknown";
}

const char* ToString(FloatFeature feature) {
    switch (feature) {
        case FloatFeature::Trigger:
            return "Trigger";
        case FloatFeature::Grip:
            return "Grip";
    }
    return "Unknown";
}

const char* ToString(AxisFeature feature) {
    switch (feature) {
        case AxisFeature::Primary2DAxis:
            return "Primary2DAxis";
    }
    return "Unknown";
}

}  // namespace Engine
