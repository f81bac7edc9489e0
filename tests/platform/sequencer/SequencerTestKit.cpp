/*
 * Registers SignalLog and its Record method so authored reactions can call it by name.
 */
#include "SequencerTestKit.h"

#include "platform/reflect/Registry.h"

namespace SeqTest {
VELMORA_COMPONENT(SignalLog);
VELMORA_METHOD(SignalLog, Record);
}  // namespace SeqTest
