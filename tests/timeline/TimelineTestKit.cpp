/*
 * Registers SignalLog and Record for reflection, so authored events can call them.
 */
#include "TimelineTestKit.h"

#include "platform/reflect/Registry.h"

VELMORA_COMPONENT(TimelineTest::SignalLog);
VELMORA_METHOD(TimelineTest::SignalLog, Record);
