// What both pipelines' master-timeline steps do: generate the played timeline from the authored one
// and install it. False (with its error logged) while there is no master timeline or generation
// fails, so the step is tried again on the next frame.
#pragma once

#include "timeline/ITimelineGenerator.h"

namespace Velmora {

class MasterTimeline;

// Gives the master timeline on success (to finish the installation), null otherwise.
MasterTimeline* GenerateAndInstallMasterTimeline(ITimelineGenerator& generator);

}  // namespace Velmora
