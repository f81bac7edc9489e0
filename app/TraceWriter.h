// TraceWriter: a run's record as trace-event JSON (the format browser tracing pages and trace
// viewers open): the application's and the chapter's states as slices on two tracks, each scene's
// and each pack's loading and residency as async spans, and the signals as instants. Times are the
// run's clock in microseconds.
#pragma once

#include <filesystem>
#include <string>

#include "app/RunRecorder.h"

namespace Velmora::App {

// Writes the file; on failure returns false with the reason in error.
bool WriteTrace(const RunRecorder& record, double endSeconds, const std::filesystem::path& file, std::string& error);

}  // namespace Velmora::App
