// RunReport: the whole record of a run as one JSON document (`velmora play --report FILE`), for
// scripts and tests: how the run ended, its states, scenes, packs, signals, the warnings and
// errors it logged, the notes subsystems made, and (when the run was timed) its wall-clock
// figures. The format is versioned and documented in docs/run-report.md; a change that could
// break a reader raises the version.
#pragma once

#include <string>

#include "app/Player.h"
#include "app/RunRecorder.h"
#include "app/Watch.h"

namespace Velmora::App {

constexpr int RUN_REPORT_VERSION = 1;

// watches: the values watched (--watch), reported under "watches" when given.
std::string RunReportJson(const RunRecorder& record, const RunSummary& summary, const WatchRecord* watches = nullptr);

}  // namespace Velmora::App
