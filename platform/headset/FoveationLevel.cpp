/*
 * Names the foveation levels through a switch and registers the same five names for reflection; a
 * level added to the enum has to be added to both lists.
 */
#include "platform/headset/FoveationLevel.h"

namespace Engine {

const char* ToString(FoveationLevel level) {
    switch (level) {
        case FoveationLevel::Off:
            return "Off";
        case FoveationLevel::Low:
            return "Low";
        case FoveationLevel::Medium:
            return "Medium";
        case FoveationLevel::High:
            return "High";
        case FoveationLevel::HighTop:
            return "HighTop";
    }
    return "Unknown";
}

}  // namespace Engine

#include "platform/reflect/Registry.h"

VELMORA_ENUM(Engine::FoveationLevel, (Off, Low, Medium, High, HighTop));
