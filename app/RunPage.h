// RunPage: a picture of a run as one self-contained HTML page (`velmora play --html FILE`): the
// scenes' load, start, finish and unload on a timeline, the packs resident over time, the states,
// the signals, the journal notes and the warnings as marks, the frame cost against the budget of a
// 72 Hz frame, and the watched values as curves, with details on hover. The page carries its own
// style and script and the run's data as JSON; it asks for nothing over the network, so it opens
// from disk in any browser. docs/run-page.md describes it.
//
// The data is bounded for a long run: frame costs become the lowest and highest cost of each of a
// fixed number of time buckets, plus the worst frames themselves; a watch that changed more often
// than the page can draw keeps the first, lowest, highest and last sample of each bucket. An untimed
// run (--no-timing) gives a page without any wall-clock figure, the same from one run to the next.
#pragma once

#include <string>

#include "app/Player.h"
#include "app/RunRecorder.h"
#include "app/Watch.h"

namespace Velmora::App {

constexpr int RUN_PAGE_VERSION = 1;
// Time buckets of the frame-cost chart and of a reduced watch curve: about one per drawn pixel.
constexpr int RUN_PAGE_BUCKETS = 1200;
// The worst frames kept as they were, besides the buckets.
constexpr int RUN_PAGE_WORST_FRAMES = 24;

// The page's data: JSON in which no '<', '>' or '&' and no line or paragraph separator appear
// unescaped, so that it can stand inside a script element whatever the content's names and texts.
std::string RunPageDataJson(const RunRecorder& record, const RunSummary& summary, const WatchRecord* watches = nullptr);

// The whole page.
std::string RunPageHtml(const RunRecorder& record, const RunSummary& summary, const WatchRecord* watches = nullptr);

}  // namespace Velmora::App
