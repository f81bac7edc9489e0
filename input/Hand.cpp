/*
 * Names a hand and registers the enum; any value except Left reads "Right".
 */
#include "input/Hand.h"

#include "platform/reflect/Registry.h"

namespace Velmora {

const char* ToString(Hand hand) { return hand == Hand::Left ? "Left" : "Right"; }

}  // namespace Velmora

VELMORA_ENUM(Velmora::Hand, (Left, Right));
