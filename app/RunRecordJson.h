// RunRecordJson: the pieces of the run record as JSON that the report and the run page share —
// times rounded to the microsecond (null for one that never came), frame costs, and the states,
// scenes and packs of a run, in the members' documented order (docs/run-report.md).
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "app/RunRecorder.h"

namespace Velmora::App::RecordJson {

// Members stay in the order the format document lists them.
using json = nlohmann::ordered_json;

json Time(double seconds);
json Rounded(double value);  // to 1e-6
json Micros(double micros);  // to a tenth
json TextOrNull(const std::string& text);
json Cost(const RunRecorder::FrameCost& c);

json States(const RunRecorder& r);
json Scenes(const RunRecorder& r);
json Packs(const RunRecorder& r);

}  // namespace Velmora::App::RecordJson
