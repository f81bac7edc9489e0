/*
 * Forwards each static call to the clock of whichever world is current at that moment. Nothing is
 * cached here, so a change of current world shows in the next call.
 */
#include "platform/time/Time.h"

#include "platform/scene/World.h"

namespace Engine {

float Time::DeltaTime() { return World::Current().GetClock().DeltaTime(); }
float Time::UnscaledDeltaTime() { return World::Current().GetClock().UnscaledDeltaTime(); }
double Time::GameTime() { return World::Current().GetClock().GameTime(); }
double Time::UnscaledTime() { return World::Current().GetClock().UnscaledTime(); }
double Time::RealtimeSinceStartup() { return World::Current().GetClock().RealtimeSinceStartup(); }
int64_t Time::FrameCount() { return World::Current().GetClock().FrameCount(); }
float Time::TimeScale() { return World::Current().GetClock().TimeScale(); }
// The new scale shows in DeltaTime and GameTime from the next Clock::Advance; the current frame's
// delta stays as computed.
void Time::SetTimeScale(float scale) { World::Current().GetClock().SetTimeScale(scale); }
float Time::FixedDeltaTime() { return World::Current().GetClock().FixedDeltaTime(); }
double Time::FixedTime() { return World::Current().GetClock().FixedTime(); }

}  // namespace Engine
