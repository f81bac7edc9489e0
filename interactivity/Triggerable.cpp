#include "interactivity/Triggerable.h"

#include "platform/reflect/Registry.h"

// Registered so content can name it in references (the abstract base is never made).
VELMORA_COMPONENT(Velmora::Triggerable);
