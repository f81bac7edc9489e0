/*
 * Turns a run's record, summary and watched values into one HTML page that needs nothing beside
 * it. RunPageDataJson gathers the figures as JSON, using helpers that give scenes and packs their
 * lanes and thin long series down to a fixed number of buckets over the run's length. Embeddable
 * then rewrites that JSON so it can stand inside a script element, and RunPageHtml puts it between
 * the fixed markup, the style and the script. In the browser the script parses the JSON and draws
 * the chart from it, so field names, array positions and element ids are an agreement between the
 * C++ half and the script half. The functions only read their inputs and keep nothing between
 * calls.
 */
#include "app/RunPage.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <type_traits>
#include <variant>

#include <nlohmann/json.hpp>

#include "app/RunRecordJson.h"

namespace Velmora::App {

namespace {

using namespace RecordJson;

// The page's style and script, at the end of the file.
extern const char* const PAGE_STYLE;
// The script runs once as the page loads: it parses the data, writes the summary line, picks the
// stretch to show from the address and draws it. A zoom, a resize or a changed address hash
// rebuilds the whole SVG for the view V0 to V1. The functions that draw a section take the y where
// it starts and return the y below it, so sections stack in call order. The legend is filled after
// the first draw, because drawing is what gives state and subsystem names their colours.
extern const char* const PAGE_SCRIPT;

// Lanes in the order names were first met: a scene played twice has both stays on one lane.
template <class Records, class NameOf>
std::vector<int> Lanes(const Records& records, NameOf nameOf) {
    // The map is sorted by name, but a lane is the number stored with the name, so alphabetical
    // order has no effect on where a lane is drawn.
    std::map<std::string, int> lanes;
    // One entry per record, in the records' order; callers rely on this to index the result with
    // the same i as the record.
    std::vector<int> out;
    // The map's size is read before try_emplace runs, so a new name gets the count of names
    // already known, and a known name keeps its first number because try_emplace leaves an
    // existing entry alone. For the names A, B, A the lanes are 0, 1, 0.
    for (const auto& r : records)
        out.push_back(lanes.try_emplace(nameOf(r), static_cast<int>(lanes.size())).first->second);
    return out;
}

// The record's scenes and packs, each with the lane the page draws it on.
json SceneLanes(const RunRecorder& r, bool timed) {
    // The loop below pairs JSON entry i with scene i of the record, so RecordJson::Scenes has to
    // give one entry per scene in the record's order. Leaving out or reordering scenes there would
    // put bars on the wrong lanes and attach costs to the wrong scene.
    json out = RecordJson::Scenes(r);
    const std::vector<int> lanes = Lanes(r.Scenes(), [](const auto& s) { return s.name; });
    for (size_t i = 0; i < out.size(); ++i) {
        // The script labels a lane with the name of the first scene it finds on it, and takes the
        // number of rows from the highest lane, so lanes must count up from 0 without gaps.
        out[i]["lane"] = lanes[i];
        // Left out altogether for an untimed run. The script tests for the field, and for a frame
        // count other than zero, before it adds the cost line to a scene's tooltip.
        if (timed) out[i]["frameCost"] = Cost(r.FrameCostOfScene(i));
    }
    return out;
}

// Works as SceneLanes does, but keyed by the pack's id, so a pack that was loaded, dropped and
// loaded again shows its stays side by side on one row. Packs carry no frame cost, so there is no
// timed flag to pass.
json PackLanes(const RunRecorder& r) {
    json out = RecordJson::Packs(r);
    const std::vector<int> lanes = Lanes(r.Packs(), [](const auto& p) { return p.id; });
    // As with scenes, entry i of the JSON must be pack i of the record.
    for (size_t i = 0; i < out.size(); ++i) out[i]["lane"] = lanes[i];
    return out;
}

// Notes keep the record's order and get no lane here: the script gives each subsystem a row when
// it first meets its name, so the order of the notes decides the order of the rows.
json Notes(const RunRecorder& r) {
    json out = json::array();
    for (const auto& n : r.Notes()) {
        // Made an object from the start, because a default json value is null until a key is set;
        // a note without values is then written as {} and the field has one type throughout.
        json values = json::object();
        for (const auto& entry : n.values)
            std::visit(
                [&values, &entry](const auto& v) {
                    // A value is a variant, and only its double case goes through Rounded; the
                    // other cases are stored unchanged. v is a const reference, so its type must
                    // be decayed before it is compared with double, or the test would never match.
                    // If a key occurs twice in one note, the later value replaces the earlier one.
                    if constexpr (std::is_same_v<std::decay_t<decltype(v)>, double>) values[entry.first] = Rounded(v);
                    else values[entry.first] = v;
                },
                entry.second);
        // The script leaves the scene line out of the tooltip when this field is null, which is
        // why a missing scene is passed through TextOrNull.
        out.push_back({{"time", Time(n.time)},
                       {"scene", TextOrNull(n.scene)},
                       {"subsystem", n.subsystem},
                       {"what", n.what},
                       {"values", std::move(values)}});
    }
    return out;
}

// The level's text is more than a label: the script uses it as a CSS class and compares it with
// 'error' to pick the colour, so any other text is drawn in the warning colour. Changing what
// ToString returns for an error would change the picture without failing anywhere.
json Messages(const RunRecorder& r) {
    json out = json::array();
    for (const auto& m : r.Messages())
        out.push_back({{"level", Engine::ToString(m.level)},
                       {"time", Time(m.time)},
                       {"frame", m.frame},
                       {"text", m.text},
                       {"context", TextOrNull(m.context)}});
    return out;
}

// Gives the bucket a time falls in, always within 0 to RUN_PAGE_BUCKETS - 1, so callers can index
// a vector of that size with the result unchecked.
size_t BucketOf(double time, double bucketSeconds) {
    // With buckets 0.5 s wide, a time of 1.2 s gives 2.4 and so bucket 2, which covers 1.0 s up to
    // but not including 1.5 s.
    const double b = std::floor(time / bucketSeconds);
    // Written as a negated comparison so that NaN, which compares false with everything, lands in
    // bucket 0 along with zero and negative times. Writing b <= 0 instead would let NaN through to
    // the cast below.
    if (!(b > 0)) return 0;
    // A time exactly at the run's end divides to RUN_PAGE_BUCKETS, one past the last bucket, and
    // is pulled back into it. The limit is applied before the cast because converting a double too
    // large for size_t is undefined behaviour; this covers infinity too.
    return b >= RUN_PAGE_BUCKETS - 1 ? RUN_PAGE_BUCKETS - 1 : static_cast<size_t>(b);
}

// A watch's samples, or, when there are more than the page can draw, the first, lowest, highest
// and last sample of each bucket, in time order.
json WatchSamples(const WatchRecord::Watch& w, double runSeconds) {
    const auto& samples = w.samples;
    // Holds indices into samples rather than copies, so the thinning and the full list share the
    // output loop at the end.
    std::vector<size_t> kept;
    // Thinning keeps at most four samples per bucket, so a list no longer than four times the
    // bucket count is already within that bound and goes out whole. A run without length takes
    // this branch as well, since its buckets would have a width of zero.
    if (samples.size() <= 4 * static_cast<size_t>(RUN_PAGE_BUCKETS) || runSeconds <= 0) {
        for (size_t i = 0; i < samples.size(); ++i) kept.push_back(i);
    } else {
        // Buckets divide the run's time, not the story's, because the chart is laid out along the
        // run.
        const double width = runSeconds / RUN_PAGE_BUCKETS;
        // The header has no increment: the inner loop moves i on. It takes at least one sample
        // each time round, because sample i itself is in the bucket just computed from it, so the
        // outer loop cannot stall.
        for (size_t i = 0; i < samples.size();) {
            // Samples of one bucket are gathered as a run of neighbours, which relies on their
            // being in time order. Out of order, a bucket would be met more than once and the
            // bound of four per bucket would no longer hold.
            const size_t bucket = BucketOf(samples[i].time, width);
            // All four start at the bucket's first sample, so a bucket with a single sample needs
            // no special case.
            size_t first = i, lowest = i, highest = i, last = i;
            for (; i < samples.size() && BucketOf(samples[i].time, width) == bucket; ++i) {
                // Strict comparisons keep the earliest of equal values, here and for the highest.
                if (samples[i].value < samples[lowest].value) lowest = i;
                if (samples[i].value > samples[highest].value) highest = i;
                // Moves with each sample taken, so it ends on the bucket's final one; the curve
                // then leaves the bucket at the value the watch really had there.
                last = i;
            }
            // The lowest may come before or after the highest, so the indices are sorted back into
            // time order. If samples 10 to 13 hold 3, 5, 1, 1, the first is 10, the lowest 12, the
            // highest 11 and the last 13, and the kept order is 10, 11, 12, 13.
            std::vector<size_t> four = {first, lowest, highest, last};
            std::sort(four.begin(), four.end());
            // Drops repeats, such as a first sample that is also the lowest. std::unique only
            // removes neighbours that are equal, so this has to follow the sort.
            four.erase(std::unique(four.begin(), four.end()), four.end());
            kept.insert(kept.end(), four.begin(), four.end());
        }
    }
    json out = json::array();
    // Rows are arrays without names to keep a long list small: run time, story time, value. The
    // script reads the time from position 0 and the value from position 2, so a new column belongs
    // at the end.
    for (size_t i : kept) out.push_back({Time(samples[i].time), Time(samples[i].storyTime), Rounded(samples[i].value)});
    return out;
}

// Builds one entry per watch, in the record's order, which also fixes the colour and the place of
// its panel on the page. runSeconds is only needed to size the buckets when samples are thinned.
json Watches(const WatchRecord& record, double runSeconds) {
    json out = json::array();
    // Used for the two extremes, which have named fields because the page reads just one of each
    // per watch, unlike the sample rows.
    auto point = [](const WatchRecord::Point& p) {
        return json{{"time", Time(p.time)}, {"storyTime", Time(p.storyTime)}, {"value", Rounded(p.value)}};
    };
    for (const WatchRecord::Watch& w : record.Watches()) {
        // The flag lets the page tell apart two kinds of empty panel: the watched object never
        // existed, or it existed but no number was seen.
        json entry = {{"watch", w.target.argument}, {"existed", w.Existed()}, {"frames", w.frames}};
        json present = json::array();
        // Stretches in which the object was there. The script shades them and ends the curve at
        // the end of the stretch instead of holding the last value on; it reads a null end as the
        // end of the run.
        for (const WatchRecord::Span& span : w.present) present.push_back({Time(span.from), Time(span.to)});
        entry["present"] = std::move(present);
        // Without a sample there is no lowest or highest point to show, so null is written for
        // both, and the script draws no marker for a null. The extremes come from the watch
        // itself, not from the thinned samples, so thinning cannot change them.
        entry["min"] = w.Sampled() ? point(w.lowest) : json(nullptr);
        entry["max"] = w.Sampled() ? point(w.highest) : json(nullptr);
        // Counts the samples before thinning, so it can be larger than the length of the samples
        // array written next.
        entry["changes"] = w.samples.size();
        entry["samples"] = WatchSamples(w, runSeconds);
        out.push_back(std::move(entry));
    }
    return out;
}

// The lowest and highest cost of each bucket (null for a bucket without frames), the worst frames
// in time order, and the run's figures.
json FrameCosts(const RunRecorder& r, const RunSummary& s) {
    // Must be above zero, or the bucket width would be zero and bucketSeconds useless to the
    // script; RunPageDataJson calls this only when it is.
    const double runSeconds = s.simulatedSeconds;
    const double width = runSeconds / RUN_PAGE_BUCKETS;
    // The starting values are the wrong way round on purpose: the first cost in a bucket is below
    // +infinity and above -infinity, so it replaces both. A bucket still holding infinity at the
    // end had no frame.
    std::vector<float> lowest(RUN_PAGE_BUCKETS, INFINITY), highest(RUN_PAGE_BUCKETS, -INFINITY);
    for (const RunRecorder::FrameSample& f : r.Frames()) {
        // Both arrays are updated for the same bucket in the same step. For costs of 900, 1500 and
        // 700 in one bucket, the lowest ends at 700 and the highest at 1500.
        const size_t b = BucketOf(f.time, width);
        lowest[b] = std::min(lowest[b], f.micros);
        highest[b] = std::max(highest[b], f.micros);
    }
    json low = json::array(), high = json::array();
    for (int b = 0; b < RUN_PAGE_BUCKETS; ++b) {
        // Testing the lowest is enough for both arrays, because they are filled together. An empty
        // bucket gets null instead of 0, so the page leaves a gap there rather than showing a
        // frame that cost nothing.
        const bool empty = !std::isfinite(lowest[b]);
        low.push_back(empty ? json(nullptr) : Micros(lowest[b]));
        high.push_back(empty ? json(nullptr) : Micros(highest[b]));
    }
    // Pointers are sorted in place of the samples, so the record stays untouched and a scene index
    // can still be read from the original sample.
    std::vector<const RunRecorder::FrameSample*> worst;
    for (const RunRecorder::FrameSample& f : r.Frames()) worst.push_back(&f);
    // A run may have fewer frames than the page wants to mark; without this limit the middle
    // iterator of partial_sort would lie past the end.
    const size_t keep = std::min(worst.size(), static_cast<size_t>(RUN_PAGE_WORST_FRAMES));
    // Only the first keep places need ordering, which is cheaper than sorting the frames of a long
    // run in full.
    std::partial_sort(worst.begin(), worst.begin() + static_cast<std::ptrdiff_t>(keep), worst.end(),
                      [](const auto* a, const auto* b) {
                          // The dearest frame comes first, and of equal costs the earlier one, so
                          // the choice does not depend on how the sort happens to move equal
                          // elements. With costs 9, 12, 12, 7 at 1, 2, 3 and 4 s and two to keep,
                          // the frames at 2 s and 3 s are chosen.
                          return a->micros > b->micros || (a->micros == b->micros && a->time < b->time);
                      });
    worst.resize(keep);
    // The choice by cost is done, so what is left can be put in time order. This must come after
    // the resize, or frames that were not chosen would be sorted in among the worst.
    std::sort(worst.begin(), worst.end(), [](const auto* a, const auto* b) { return a->time < b->time; });
    json worstFrames = json::array();
    // A frame stores its scene as an index into the record's scenes, with a negative number for
    // none. The sign is checked before the cast to size_t, which would turn -1 into a huge index.
    for (const RunRecorder::FrameSample* f : worst)
        worstFrames.push_back(
            {{"time", Time(f->time)},
             {"micros", Micros(f->micros)},
             {"scene", f->scene >= 0 ? json(r.Scenes()[static_cast<size_t>(f->scene)].name) : json(nullptr)}});
    // The speed-up is rounded to a whole number, so 120 s of run played in 1.6 s of wall time is
    // shown as 75; it is 0 when no wall time was measured, to avoid dividing by zero. The script
    // places bucket i at (i + 0.5) * bucketSeconds, so lowest and highest must keep their empty
    // buckets in place.
    return {{"wallSeconds", Rounded(s.wallSeconds)},
            {"speedUp", s.wallSeconds > 0 ? std::round(s.simulatedSeconds / s.wallSeconds) : 0.0},
            {"run", Cost(s.frameCost)},
            {"bucketSeconds", Rounded(width)},
            {"lowest", std::move(low)},
            {"highest", std::move(high)},
            {"worst", std::move(worstFrames)}};
}

// JSON that can stand inside a script element: '<', '>' and '&' only occur inside strings, where
// their escapes mean the same, as do those of the two separators JavaScript once took as line ends.
std::string Embeddable(const json& data) {
    // Compact output, with characters outside ASCII left as UTF-8. The replace handler matters for
    // texts such as log messages that may not be valid UTF-8: the default handler throws on a bad
    // byte, which would cost the whole page, while this one writes the replacement character.
    const std::string text = data.dump(-1, ' ', false, json::error_handler_t::replace);
    std::string out;
    // A little room for escapes, since one character becomes six. It only saves reallocation; the
    // string still grows if a run's texts need more.
    out.reserve(text.size() + text.size() / 16);
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '<') out += "\\u003c";
        else if (c == '>') out += "\\u003e";
        else if (c == '&') out += "\\u0026";
        else if (c == '\xE2' && i + 2 < text.size() && text[i + 1] == '\x80' &&
                 (text[i + 2] == '\xA8' || text[i + 2] == '\xA9')) {
            // U+2028 and U+2029 are the UTF-8 bytes E2 80 A8 and E2 80 A9, so the third byte tells
            // them apart. The check on i + 2 above keeps the look-ahead inside the string.
            out += text[i + 2] == '\xA8' ? "\\u2028" : "\\u2029";
            // Skips the second and third byte of the sequence; the loop's own step accounts for
            // the first.
            i += 2;
        } else out += c;
    }
    return out;
}

// For text placed in ordinary markup, where entities are decoded. It reads the input once,
// character by character, so the & of an entity it has just written is not escaped again. Bytes of
// multi-byte characters match none of the cases and pass through unchanged.
std::string HtmlEscaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else if (c == '"') out += "&quot;";
        else if (c == '\'') out += "&#39;";
        else out += c;
    }
    return out;
}

}  // namespace

// Returns the page's data as JSON text already escaped for a script element, and still valid JSON
// for any other reader. The summary has to be filled in first, since the lengths, the log counts
// and the words for how the run ended are taken from it. watches may be null.
std::string RunPageDataJson(const RunRecorder& record, const RunSummary& summary, const WatchRecord* watches) {
    // Costs are shown only when both the summary and the record say the run was timed. The same
    // flag governs the costs per scene and those of the whole run.
    const bool timed = summary.timed && record.Timed();
    json data;
    data["format"] = "velmora-run-page";
    data["version"] = RUN_PAGE_VERSION;
    data["episode"] = summary.episode;
    data["seed"] = summary.seed;
    // The sentence meant for people, not the key; the script puts it first in the line under the
    // title.
    data["end"] = EndOf(summary).words;
    data["frames"] = summary.frames;
    // The length of the chart's axis. For a run of zero length the script uses 1 s instead, so
    // that its conversion from time to pixels does not divide by zero.
    data["runSeconds"] = Time(summary.simulatedSeconds);
    data["storySeconds"] = Time(summary.storySeconds);
    data["log"] = {{"warnings", summary.warnings}, {"errors", summary.errors}};
    // Taken from the recorder so that the line on the chart matches the limit used there. The
    // script's label and legend say 72 Hz in fixed text, so a different budget needs those words
    // changed as well.
    data["frameBudgetMicros"] = Micros(RunRecorder::FRAME_BUDGET_MICROS);
    // Pairs of run time and story time. The script searches them by halving and interpolates
    // between neighbours, so they must be in order of run time: between [0, 0] and [10, 8], run
    // second 5 is shown as story second 4. It marks a step as a leap when the story goes back or
    // gains more than 1.5 times the run time.
    json clock = json::array();
    for (const RunRecorder::ClockPoint& p : record.StoryClock()) clock.push_back({Time(p.time), Time(p.storyTime)});
    data["storyClock"] = std::move(clock);
    data["states"] = States(record);
    data["scenes"] = SceneLanes(record, timed);
    data["packs"] = PackLanes(record);
    // Rows hold the time, the story scenes resident, the packs loading and the packs resident, and
    // the script reads them by position, so swapping two columns would swap two curves without an
    // error. It also stops looking at the first row later than the pointer, which needs the rows
    // in time order.
    json counters = json::array();
    for (const RunRecorder::CounterSample& c : record.Counters())
        counters.push_back({Time(c.time), c.storyScenes, c.packsLoading, c.packsResident});
    data["counters"] = std::move(counters);
    // A signal carries the story time recorded with it, and its tooltip shows that instead of a
    // time worked out from the story clock. Around a leap, interpolation could give a different
    // value.
    json signals = json::array();
    for (const auto& s : record.Signals())
        signals.push_back({{"name", s.name}, {"time", Time(s.time)}, {"storyTime", Time(s.storyTime)}});
    data["signals"] = std::move(signals);
    data["notes"] = Notes(record);
    data["messages"] = Messages(record);
    // An empty array stands in for a null pointer, because the script asks for the array's length
    // without checking it first.
    data["watches"] = watches ? Watches(*watches, summary.simulatedSeconds) : json::array();
    // Null when there are no timings or the run has no length to divide into buckets. The script
    // tests for null before it reads any cost, so the field must stay null in that case rather
    // than become an empty object.
    data["frameCost"] = timed && summary.simulatedSeconds > 0 ? FrameCosts(record, summary) : json(nullptr);
    // Escaping is the last step, done once on the finished text; escaping single fields earlier
    // would have their backslashes escaped again by the dump.
    return Embeddable(data);
}

// Builds the page as one string, in the order a browser reads it: head with the style, the
// elements to be filled, the data, then the script. The same arguments go on to RunPageDataJson,
// so its conditions hold here too.
std::string RunPageHtml(const RunRecorder& record, const RunSummary& summary, const WatchRecord* watches) {
    // Escaped once and used both in the head and in the heading. The script sets both again from
    // the data with the same leading words, so a change of wording has to be made in both places.
    const std::string title = HtmlEscaped("Velmora run: " + summary.episode);
    std::string page;
    // The encoding is declared ahead of the title, so that an episode name outside ASCII is read
    // correctly even when the page is opened straight from disk.
    page += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
    // Nothing may be fetched: the page is whole as written, and a browser holds it to that.
    page +=
        "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'; "
        "script-src 'unsafe-inline'\">\n";
    // Lets a small screen use its real width. The script then picks a drawing width between 960
    // and 2400 pixels from the width it finds.
    page += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
    page += "<title>" + title + "</title>\n<style>\n";
    // Inserted as it is, with no escaping, so the style must not contain a closing style tag. It
    // has to be inline, because the policy above forbids loading a style sheet.
    page += PAGE_STYLE;
    page += "</style>\n</head>\n<body>\n";
    // The script looks these elements up by id and fills the two paragraphs: summary with the
    // run's figures, view with the stretch shown or a hint on how to zoom. Without scripts only
    // the title is seen here.
    page += "<header><h1 id=\"title\">" + title + "</h1><p id=\"summary\"></p><p id=\"view\"></p></header>\n";
    page += "<noscript>The picture of the run is drawn by the page's script.</noscript>\n";
    // Empty places for the script, also found by id. The tip starts hidden and stays so until the
    // mouse moves over the plot.
    page += "<div id=\"legend\"></div>\n<div id=\"chart\"></div>\n<div id=\"tip\" hidden></div>\n";
    // The JSON type keeps the browser from running the content; the script reads it back as plain
    // text through the id run-data.
    page += "<script type=\"application/json\" id=\"run-data\">";
    // This must not go through HtmlEscaped: entities are not decoded inside a script element, so
    // &quot; would reach JSON.parse as it stands and the parse would fail. The escapes from
    // Embeddable are part of JSON itself.
    page += RunPageDataJson(record, summary, watches);
    // The script comes last because it looks up the data and the empty elements as soon as it is
    // read; placed before them it would find nothing.
    page += "</script>\n<script>\n";
    // Also inserted unescaped, so the script's source must not contain a closing script tag, not
    // even in a string or a comment.
    page += PAGE_SCRIPT;
    page += "</script>\n</body>\n</html>\n";
    return page;
}

namespace {

// The class names and ids here are those the script and the markup set, so they have to be renamed
// together. Turning off pointer events on the tip, the crosshair and the bar labels matters for
// hovering: the script asks which element is under the mouse, and would otherwise hit one of these
// instead of the bar beneath. The tip keeps line breaks through pre-wrap, because its text is
// lines joined by newlines.
const char* const PAGE_STYLE = R"CSS(
:root { --bg: #f7f7f5; --fg: #1f2328; --muted: #667085; --grid: #ebebe7; --panel: #ffffff; }
* { box-sizing: border-box; }
body { margin: 0; padding: 16px 20px 32px; background: var(--bg); color: var(--fg);
       font: 13px/1.45 system-ui, -apple-system, "Segoe UI", Roboto, sans-serif; }
header h1 { font-size: 18px; font-weight: 600; margin: 0 0 2px; }
#summary { margin: 0 0 2px; color: var(--muted); }
#view { margin: 0 0 10px; color: var(--muted); font-size: 12px; }
#legend { display: flex; flex-wrap: wrap; gap: 4px 16px; margin: 0 0 10px; font-size: 12px; }
#legend .group { display: inline-flex; flex-wrap: wrap; gap: 4px 12px; align-items: center; }
#legend .group b { font-weight: 600; color: var(--muted); }
#legend .key { display: inline-flex; align-items: center; gap: 5px; }
#legend .swatch { display: inline-block; width: 16px; height: 10px; border-radius: 2px; }
#chart svg { display: block; background: var(--panel); border: 1px solid #dedcd6; border-radius: 6px; }
#tip { position: fixed; z-index: 10; pointer-events: none; max-width: 560px; padding: 6px 9px;
       border-radius: 5px; background: rgba(24, 28, 33, 0.95); color: #f3f4f6; font-size: 12px;
       white-space: pre-wrap; box-shadow: 0 2px 10px rgba(0, 0, 0, 0.25); }
svg text { font: 11px system-ui, -apple-system, "Segoe UI", Roboto, sans-serif; fill: var(--fg); }
svg .section { font-size: 12px; font-weight: 600; }
svg .lane-label { fill: #3f4753; }
svg .axis text, svg .scale { fill: var(--muted); font-size: 10px; }
svg .grid line { stroke: var(--grid); }
svg .bar-label { font-size: 10.5px; pointer-events: none; }
svg .bar-label.inside { fill: #ffffff; }
svg [data-tip] { cursor: default; }
svg [data-tip]:hover { stroke: #111827; stroke-width: 1.2; }
svg .crosshair { stroke: #6b7280; stroke-width: 1; stroke-dasharray: 3 3; pointer-events: none; }
)CSS";

// Draws the page from the data: SVG, so that what is drawn can be read back. Texts from the run
// are only ever set as text, never parsed as markup.
const char* const PAGE_SCRIPT = R"JS(
(function () {
  'use strict';
  var data = JSON.parse(document.getElementById('run-data').textContent);
  var NS = 'http://www.w3.org/2000/svg';
  var END = data.runSeconds > 0 ? data.runSeconds : 1;
  var LEFT = 230, RIGHT = 28, LANE = 20, SMALL = 11;
  var PALETTE = ['#4e79a7', '#f28e2b', '#59a14f', '#e15759', '#76b7b2', '#edc948', '#b07aa1', '#ff9da7',
                 '#9c755f', '#8cd17d', '#d37295', '#86bcb6', '#f1ce63', '#a0cbe8', '#bab0ac', '#499894'];
  var COLOURS = { loading: '#b9c8dc', resident: '#9db5d5', playing: '#2f6db3', due: '#111827',
                  packLoading: '#f2b45b', packResident: '#7fb77e', interrupted: '#e15759',
                  packsLine: '#3b8a3a', loadingLine: '#d9822b', scenesLine: '#2f6db3',
                  warning: '#e69500', error: '#d62d20', band: '#5b7fb0', worst: '#c2410c', budget: '#d62d20' };
  var W, PW, svg, plot, tipRegions;
  // The stretch of the run in view: all of it, or what a drag across the chart chose.
  var V0 = 0, V1 = END;

  function x(t) { return LEFT + (Math.max(V0 - (V1 - V0), Math.min(V1 + (V1 - V0), t)) - V0) / (V1 - V0) * PW; }
  function timeAt(px) { return V0 + (px - LEFT) / PW * (V1 - V0); }
  function inView(t0, t1) { return t1 >= V0 && t0 <= V1; }
  function until(t) { return t === null || t === undefined ? data.runSeconds : t; }
  function seconds(t) { return t === null || t === undefined ? '\u2013' : t.toFixed(3) + ' s'; }
  function micros(us) {
    if (us >= 10000) return (us / 1000).toFixed(1) + ' ms';
    return us >= 1000 ? (us / 1000).toFixed(2) + ' ms' : us.toFixed(1) + ' \u00b5s';
  }
  function number(v) { return typeof v === 'number' ? String(Math.round(v * 1e4) / 1e4) : String(v); }

  function el(name, attrs, parent) {
    var e = document.createElementNS(NS, name);
    for (var k in attrs) if (Object.prototype.hasOwnProperty.call(attrs, k)) e.setAttribute(k, attrs[k]);
    if (parent) parent.appendChild(e);
    return e;
  }
  function label(parent, str, attrs) { var t = el('text', attrs, parent); t.textContent = str; return t; }
  function group(cls, parent) { return el('g', { 'class': cls }, parent || plot); }

  // The story's clock at a run time, between the points the run recorded.
  function storyAt(t) {
    var c = data.storyClock;
    if (!c.length) return 0;
    if (t <= c[0][0]) return c[0][1];
    var lo = 0, hi = c.length - 1;
    if (t >= c[hi][0]) return c[hi][1];
    while (hi - lo > 1) { var mid = (lo + hi) >> 1; if (c[mid][0] <= t) lo = mid; else hi = mid; }
    var a = c[lo], b = c[hi];
    return a[1] + (b[1] - a[1]) * (t - a[0]) / (b[0] - a[0]);
  }
  function when(t) { return 'run ' + seconds(t) + ', story ' + seconds(storyAt(t)); }

  // Colours by name, in the order names are first met.
  function Colours() { this.names = []; }
  Colours.prototype.of = function (name) {
    var i = this.names.indexOf(name);
    if (i < 0) { i = this.names.length; this.names.push(name); }
    return PALETTE[i % PALETTE.length];
  };
  var stateColours = new Colours(), subsystemColours = new Colours(), signalColours = new Colours();

  function niceStep(span, most) {
    var raw = span / Math.max(1, most), p = Math.pow(10, Math.floor(Math.log10(raw)));
    var steps = [1, 2, 5, 10];
    for (var i = 0; i < steps.length; ++i) if (steps[i] * p >= raw) return steps[i] * p;
    return 10 * p;
  }

  function section(y, title) {
    label(svg, title, { 'class': 'section', x: 10, y: y + 14 });
    el('line', { x1: 8, x2: W - 8, y1: y + 19.5, y2: y + 19.5, stroke: '#e2e0da' }, svg);
    return y + 24;
  }
  function laneLabel(y, h, str, cls) {
    var t = label(svg, str, { 'class': 'lane-label' + (cls ? ' ' + cls : ''), x: LEFT - 8, y: y + h / 2 + 4,
                              'text-anchor': 'end' });
    if (h < 14) t.setAttribute('font-size', '9.5');
    return t;
  }
  function bar(parent, t0, t1, y, h, attrs) {
    var x0 = x(t0), x1 = x(t1);
    attrs.x = x0.toFixed(2); attrs.y = y; attrs.width = Math.max(1, x1 - x0).toFixed(2); attrs.height = h;
    return el('rect', attrs, parent);
  }

  function drawRunAxis(y) {
    var g = group('axis run-axis', svg);
    var step = niceStep(V1 - V0, PW / 70);
    el('line', { x1: LEFT, x2: LEFT + PW, y1: y + 0.5, y2: y + 0.5, stroke: '#9ca3af' }, g);
    for (var t = Math.ceil(V0 / step - 1e-9) * step; t <= V1 + 1e-9; t += step) {
      el('line', { x1: x(t), x2: x(t), y1: y, y2: y + 4, stroke: '#9ca3af' }, g);
      label(g, number(t), { x: x(t), y: y + 15, 'text-anchor': 'middle' });
    }
    label(g, 'run seconds', { x: LEFT - 8, y: y + 15, 'text-anchor': 'end' });
    return step;
  }

  // Ticks of the story's seconds where the story played; a leap (a jump, a seek) is a dashed mark.
  function drawStoryAxis(y) {
    var g = group('axis story-axis', svg);
    var c = data.storyClock, lowest = Math.min(storyAt(V0), storyAt(V1)), highest = Math.max(storyAt(V0), storyAt(V1));
    for (var i = 0; i < c.length; ++i) {
      if (c[i][0] < V0 || c[i][0] > V1) continue;
      lowest = Math.min(lowest, c[i][1]); highest = Math.max(highest, c[i][1]);
    }
    var step = niceStep(Math.max(highest - lowest, 1), PW / 70), lastX = -1e9;
    el('line', { x1: LEFT, x2: LEFT + PW, y1: y + 18.5, y2: y + 18.5, stroke: '#9ca3af' }, g);
    label(g, 'story seconds', { x: LEFT - 8, y: y + 12, 'text-anchor': 'end' });
    for (i = 0; i + 1 < c.length; ++i) {
      var a = c[i], b = c[i + 1], dt = b[0] - a[0], ds = b[1] - a[1];
      if (ds === 0 || !inView(a[0], b[0])) continue;
      if (ds < 0 || ds > dt * 1.5) {
        var lx = x(b[0]);
        el('line', { 'class': 'story-leap', x1: lx, x2: lx, y1: y + 4, y2: y + 18, stroke: '#6b7280',
                     'stroke-dasharray': '2 2', 'data-tip': 'the story leapt from ' + seconds(a[1]) + ' to ' +
                     seconds(b[1]) + '\nat run ' + seconds(b[0]) }, g);
        continue;
      }
      for (var s = Math.ceil(a[1] / step) * step; s <= b[1] + 1e-9; s += step) {
        if (s < a[1] - 1e-9) continue;
        var st = a[0] + (s - a[1]) / ds * dt;
        if (st < V0 || st > V1) continue;
        var sx = x(st);
        if (sx - lastX < 44) continue;
        lastX = sx;
        el('line', { x1: sx, x2: sx, y1: y + 14, y2: y + 18, stroke: '#9ca3af' }, g);
        label(g, number(s), { x: sx, y: y + 11, 'text-anchor': 'middle' });
      }
    }
    return y + 26;
  }

  function drawStates(y) {
    y = section(y, 'States');
    var machines = [['application', 'Application'], ['chapter', 'Chapter']];
    machines.forEach(function (m) {
      laneLabel(y, LANE - 4, m[1]);
      var g = group('states ' + m[0]);
      data.states.forEach(function (s) {
        if (s.machine !== m[0]) return;
        var colour = stateColours.of(s.name);
        var tip = s.name + ' (' + m[1].toLowerCase() + ')\nentered ' + when(s.entered) + '\nexited  ' +
                  (s.exited === null ? 'still in it at the end' : when(s.exited)) +
                  (s.scene ? '\nscene ' + s.scene : '');
        var r = bar(g, s.entered, until(s.exited), y, LANE - 4, { 'class': 'state', fill: colour, rx: 2,
                    'data-state': s.name, 'data-tip': tip });
        var x0 = Math.max(LEFT, x(s.entered)), w = Math.min(LEFT + PW, x(until(s.exited))) - x0;
        if (w > s.name.length * 6 + 8)
          label(g, s.name, { 'class': 'bar-label inside', x: x0 + 4, y: y + LANE / 2 + 2 });
      });
      y += LANE;
    });
    return y + 4;
  }

  function drawScenes(y) {
    y = section(y, 'Scenes (loading, resident, playing; the tick is the start signal)');
    var lanes = [];
    data.scenes.forEach(function (s) { if (lanes[s.lane] === undefined) lanes[s.lane] = s.name; });
    lanes.forEach(function (name, i) {
      if (i % 2) el('rect', { x: LEFT, y: y + i * LANE, width: PW, height: LANE, fill: '#fafaf8' }, svg);
      laneLabel(y + i * LANE, LANE, name);
    });
    data.scenes.forEach(function (s) {
      var ly = y + s.lane * LANE + 3, h = LANE - 6;
      var tip = s.name + '\nload started ' + when(s.loadStarted) + '\nloaded       ' + when(s.loaded) +
                '\nstart signal ' + when(s.due) + '\nslack        ' + seconds(s.slack) +
                '\nstarted      ' + when(s.started) + '\nfinished     ' + when(s.finished) +
                '\nunloaded     ' + when(s.unloaded);
      if (s.frameCost && s.frameCost.frames)
        tip += '\nframe cost: median ' + micros(s.frameCost.medianMicros) + ', p99 ' + micros(s.frameCost.p99Micros) +
               ', max ' + micros(s.frameCost.maxMicros) + ', ' + s.frameCost.overBudget + ' over budget';
      var g = el('g', { 'class': 'scene-bar', 'data-scene': s.name, 'data-tip': tip }, plot);
      var first = null, last = null;
      function span(t0, t1, cls, fill, top, height) {
        if (t0 === null) return;
        bar(g, t0, t1, top, height, { 'class': cls, fill: fill, rx: 2 });
        first = first === null ? t0 : Math.min(first, t0);
        last = last === null ? t1 : Math.max(last, t1);
      }
      if (s.loadStarted !== null)
        span(s.loadStarted, s.loaded !== null ? s.loaded : until(s.unloaded), 'loading', 'url(#hatch-scene)', ly + 3, h - 6);
      if (s.loaded !== null) span(s.loaded, until(s.unloaded), 'resident', COLOURS.resident, ly, h);
      if (s.started !== null) span(s.started, until(s.finished), 'playing', COLOURS.playing, ly, h);
      if (s.due !== null)
        el('line', { 'class': 'due', x1: x(s.due), x2: x(s.due), y1: ly - 2, y2: ly + h + 2, stroke: COLOURS.due,
                     'stroke-width': 1.5 }, g);
      if (first === null) return;
      var textWidth = s.name.length * 6.1;
      var from = s.started !== null ? s.started : first, to = s.started !== null ? until(s.finished) : last;
      var fromX = Math.max(LEFT, x(from)), toX = Math.min(LEFT + PW, x(to));
      var inside = toX - fromX > textWidth + 8;
      var tx = inside ? fromX + 4 : x(last) + 4;
      if (!inside && tx + textWidth > LEFT + PW) tx = x(first) - 4 - textWidth;
      label(g, s.name, { 'class': 'bar-label scene-name' + (inside && s.started !== null ? ' inside' : ''), x: tx.toFixed(2),
                         y: ly + h / 2 + 3.5 });
    });
    return y + lanes.length * LANE + 6;
  }

  // A step line through [time, value] points, held to the end of the run.
  function stepPath(points, yOf) {
    var d = '';
    for (var i = 0; i < points.length; ++i) {
      var px = x(points[i][0]).toFixed(2), py = yOf(points[i][1]).toFixed(2);
      d += (i ? 'H' + px + 'V' + py : 'M' + px + ' ' + py);
    }
    if (points.length) d += 'H' + x(data.runSeconds).toFixed(2);
    return d;
  }

  function valueAt(points, t, column) {
    var v = null;
    for (var i = 0; i < points.length && points[i][0] <= t; ++i) v = points[i][column];
    return v;
  }

  function drawPacks(y) {
    y = section(y, 'Packs');
    var H = 46, most = 1;
    data.counters.forEach(function (c) { most = Math.max(most, c[3], c[2], c[1]); });
    function yOf(v) { return y + H - v / most * (H - 4); }
    laneLabel(y, H, 'resident / loading / story scenes');
    label(svg, String(most), { 'class': 'scale', x: LEFT + PW + 4, y: y + 8 });
    label(svg, '0', { 'class': 'scale', x: LEFT + PW + 4, y: y + H });
    el('line', { x1: LEFT, x2: LEFT + PW, y1: y + H + 0.5, y2: y + H + 0.5, stroke: '#d1d5db' }, svg);
    var resident = data.counters.map(function (c) { return [c[0], c[3]]; });
    var loading = data.counters.map(function (c) { return [c[0], c[2]]; });
    var scenes = data.counters.map(function (c) { return [c[0], c[1]]; });
    if (resident.length) {
      var area = stepPath(resident, yOf) + 'V' + (y + H) + 'H' + x(resident[0][0]).toFixed(2) + 'Z';
      el('path', { 'class': 'packs-resident', d: area, fill: COLOURS.packResident, 'fill-opacity': 0.45,
                   stroke: COLOURS.packsLine, 'stroke-width': 1 }, plot);
      el('path', { 'class': 'packs-loading', d: stepPath(loading, yOf), fill: 'none', stroke: COLOURS.loadingLine,
                   'stroke-width': 1.5 }, plot);
      el('path', { 'class': 'story-scenes', d: stepPath(scenes, yOf), fill: 'none', stroke: COLOURS.scenesLine,
                   'stroke-width': 1.5, 'stroke-dasharray': '4 2' }, plot);
    }
    tipRegions.push({ y0: y, y1: y + H, text: function (t) {
      var c = null;
      for (var i = 0; i < data.counters.length && data.counters[i][0] <= t; ++i) c = data.counters[i];
      return c ? 'packs resident ' + c[3] + ', loading ' + c[2] + '\nstory scenes resident ' + c[1] : '';
    } });
    y += H + 6;
    var lanes = [];
    data.packs.forEach(function (p) { if (lanes[p.lane] === undefined) lanes[p.lane] = p.id; });
    lanes.forEach(function (id, i) { laneLabel(y + i * SMALL, SMALL, id); });
    data.packs.forEach(function (p) {
      var ly = y + p.lane * SMALL + 1, h = SMALL - 2;
      var tip = p.id + '\nload started ' + when(p.loadStarted) + '\nloaded       ' + when(p.loaded) +
                '\nunloaded     ' + when(p.unloaded) + (p.interrupted !== null ? '\ninterrupted  ' + when(p.interrupted) : '');
      var g = el('g', { 'class': 'pack-bar', 'data-pack': p.id, 'data-tip': tip }, plot);
      if (p.loadStarted !== null) {
        var loadEnd = p.loaded !== null ? p.loaded : p.interrupted !== null ? p.interrupted : until(p.unloaded);
        bar(g, p.loadStarted, loadEnd, ly, h, { 'class': p.interrupted !== null ? 'interrupted' : 'loading',
            fill: p.interrupted !== null ? COLOURS.interrupted : COLOURS.packLoading });
      }
      if (p.loaded !== null) bar(g, p.loaded, until(p.unloaded), ly, h, { 'class': 'resident', fill: COLOURS.packResident });
    });
    return y + lanes.length * SMALL + 6;
  }

  function noteTip(n) {
    var lines = [n.subsystem + ' ' + n.what, when(n.time)];
    if (n.scene) lines.push('scene ' + n.scene);
    for (var k in n.values)
      if (Object.prototype.hasOwnProperty.call(n.values, k)) lines.push(k + ': ' + number(n.values[k]));
    return lines.join('\n');
  }

  function drawMarks(y) {
    y = section(y, 'Signals, journal notes and log');
    var h = 16;
    laneLabel(y, h, 'Signals');
    var g = group('signals');
    data.signals.forEach(function (s) {
      var sx = x(s.time);
      el('path', { 'class': 'signal', 'data-signal': s.name, d: 'M' + (sx - 4.5).toFixed(2) + ' ' + (y + 3) + 'h9l-4.5 9z',
                   fill: signalColours.of(s.name), 'data-tip': s.name + '\n' + 'run ' + seconds(s.time) +
                   ', story ' + seconds(s.storyTime) }, g);
    });
    y += h;
    var subsystems = [];
    data.notes.forEach(function (n) { if (subsystems.indexOf(n.subsystem) < 0) subsystems.push(n.subsystem); });
    subsystems.forEach(function (name, i) {
      if (i % 2 === 0) el('rect', { x: LEFT, y: y + i * h, width: PW, height: h, fill: '#fafaf8' }, svg);
      laneLabel(y + i * h, h, name);
    });
    var notes = group('notes');
    data.notes.forEach(function (n) {
      var lane = subsystems.indexOf(n.subsystem);
      el('circle', { 'class': 'note', 'data-subsystem': n.subsystem, 'data-what': n.what, cx: x(n.time).toFixed(2),
                     cy: y + lane * h + h / 2, r: 3.5, fill: subsystemColours.of(n.subsystem), 'fill-opacity': 0.85,
                     'data-tip': noteTip(n) }, notes);
    });
    y += subsystems.length * h;
    if (data.messages.length) {
      laneLabel(y, h, 'Warnings and errors');
      var log = group('messages');
      data.messages.forEach(function (m) {
        var mx = x(m.time), my = y + h / 2;
        el('path', { 'class': 'message ' + m.level, d: 'M' + mx.toFixed(2) + ' ' + (my - 5) + 'l5 5l-5 5l-5 -5z',
                     fill: m.level === 'error' ? COLOURS.error : COLOURS.warning,
                     'data-tip': m.level + ' at ' + when(m.time) + ' (frame ' + m.frame + ')\n' + m.text +
                     (m.context ? '\non ' + m.context : '') }, log);
      });
      y += h;
    }
    return y + 6;
  }

  function drawFrameCost(y) {
    var f = data.frameCost;
    y = section(y, 'Frame cost (main thread, wall clock; lowest to highest of each bucket, worst frames as dots)');
    if (!f) {
      label(svg, 'Not measured: the run was played with --no-timing.', { 'class': 'lane-label untimed', x: LEFT, y: y + 12 });
      return y + 24;
    }
    var H = 170, budget = data.frameBudgetMicros, low = Infinity, high = budget;
    f.lowest.forEach(function (v) { if (v !== null && v > 0) low = Math.min(low, v); });
    f.highest.forEach(function (v) { if (v !== null) high = Math.max(high, v); });
    var d0 = Math.floor(Math.log10(isFinite(low) ? Math.max(low, 0.1) : 1)), d1 = Math.ceil(Math.log10(high * 1.5));
    if (d1 <= d0) d1 = d0 + 1;
    function yOf(v) { var l = Math.log10(Math.max(v, Math.pow(10, d0))); return y + H - (l - d0) / (d1 - d0) * H; }
    var axis = group('axis cost-axis', svg);
    for (var d = d0; d <= d1; ++d) {
      var v = Math.pow(10, d), gy = yOf(v);
      el('line', { x1: LEFT, x2: LEFT + PW, y1: gy, y2: gy, stroke: '#eeeeea' }, axis);
      label(axis, micros(v).replace('.0 ', ' ').replace('.00 ', ' '), { x: LEFT - 8, y: gy + 3, 'text-anchor': 'end' });
    }
    var w = f.bucketSeconds, path = '';
    for (var i = Math.max(0, Math.floor(V0 / w) - 1); i < f.lowest.length && i * w <= V1; ++i) {
      if (f.lowest[i] === null) continue;
      var bx = x((i + 0.5) * w).toFixed(2), top = yOf(f.highest[i]), bottom = yOf(f.lowest[i]);
      if (bottom - top < 1) { top -= 0.5; bottom += 0.5; }
      path += 'M' + bx + ' ' + top.toFixed(2) + 'V' + bottom.toFixed(2);
    }
    el('path', { 'class': 'frame-band', d: path, stroke: COLOURS.band, fill: 'none',
                 'stroke-width': Math.max(1, PW * w / (V1 - V0) - 0.5).toFixed(2) }, plot);
    var by = yOf(budget);
    el('line', { id: 'budget-line', 'class': 'budget-line', 'data-micros': budget, x1: LEFT, x2: LEFT + PW,
                 y1: by.toFixed(2), y2: by.toFixed(2), stroke: COLOURS.budget, 'stroke-width': 1.5,
                 'stroke-dasharray': '6 4' }, plot);
    label(svg, 'budget ' + micros(budget) + ' (72 Hz)', { 'class': 'budget-label', x: LEFT + PW - 4, y: by - 4,
          'text-anchor': 'end', fill: COLOURS.budget });
    var worst = group('worst-frames');
    f.worst.forEach(function (fr) {
      el('circle', { 'class': 'worst-frame', cx: x(fr.time).toFixed(2), cy: yOf(fr.micros).toFixed(2), r: 3,
                     fill: COLOURS.worst, 'data-tip': 'frame of ' + micros(fr.micros) + '\n' + when(fr.time) +
                     (fr.scene ? '\nscene ' + fr.scene : '') + (fr.micros > budget ? '\nover the budget' : '') }, worst);
    });
    tipRegions.push({ y0: y, y1: y + H, text: function (t) {
      var b = Math.min(f.lowest.length - 1, Math.max(0, Math.floor(t / w)));
      if (f.lowest[b] === null) return 'no frame in this bucket';
      return 'frames from ' + seconds(b * w) + ' to ' + seconds((b + 1) * w) + ':\n' + micros(f.lowest[b]) + ' to ' +
             micros(f.highest[b]);
    } });
    return y + H + 10;
  }

  function drawWatches(y) {
    if (!data.watches.length) return y;
    y = section(y, 'Watched values');
    var H = 60;
    data.watches.forEach(function (w, i) {
      label(svg, w.watch, { 'class': 'watch-name', x: LEFT, y: y + 10 });
      y += 16;
      var colour = PALETTE[i % PALETTE.length];
      el('rect', { x: LEFT, y: y, width: PW, height: H, fill: '#fbfbf9', stroke: '#ecebe6' }, svg);
      w.present.forEach(function (p) {
        bar(plot, p[0], until(p[1]), y, H, { 'class': 'watch-present', fill: '#f1f5fb' });
      });
      // Values that are no number (JSON has none for NaN or infinities) break the curve.
      var lo = Infinity, hi = -Infinity;
      w.samples.forEach(function (p) { if (typeof p[2] === 'number') { lo = Math.min(lo, p[2]); hi = Math.max(hi, p[2]); } });
      if (!isFinite(lo)) {
        label(svg, !w.existed ? 'its object never existed in the run' : w.samples.length
              ? 'no value that is a number' : 'its object existed, but nothing held the value',
              { 'class': 'lane-label watch-empty', x: LEFT + 8, y: y + H / 2 + 4 });
        y += H + 8;
        return;
      }
      var shownLo = lo, shownHi = hi;
      if (hi === lo) { var pad = Math.abs(lo) > 0 ? Math.abs(lo) * 0.5 : 1; lo -= pad; hi += pad; }
      var top = y + 4, span = H - 8;
      function yOf(v) { return top + span - (v - lo) / (hi - lo) * span; }
      laneLabel(y - 6 + 4, 12, number(shownHi));
      laneLabel(y + H - 12, 12, number(shownLo));
      // The value holds until the next change, or until its object goes.
      var spans = w.present.map(function (p) { return [p[0], until(p[1])]; });
      function spanEnd(t) {
        for (var k = 0; k < spans.length; ++k) if (t >= spans[k][0] - 1e-9 && t <= spans[k][1] + 1e-9) return spans[k][1];
        return t;
      }
      var d = '';
      for (var s = 0; s < w.samples.length; ++s) {
        var p = w.samples[s], next = s + 1 < w.samples.length ? w.samples[s + 1][0] : Infinity;
        if (typeof p[2] !== 'number') continue;
        var end = Math.min(next, spanEnd(p[0]));
        var px = x(p[0]).toFixed(2), py = yOf(p[2]).toFixed(2);
        var joined = s > 0 && d !== '' && typeof w.samples[s - 1][2] === 'number' &&
                     Math.abs(spanEnd(w.samples[s - 1][0]) - spanEnd(p[0])) < 1e-9;
        d += (joined ? 'V' + py : 'M' + px + ' ' + py) + 'H' + x(end).toFixed(2);
      }
      el('path', { 'class': 'watch-curve', 'data-watch': w.watch, d: d, fill: 'none', stroke: colour,
                   'stroke-width': 1.6, 'stroke-linejoin': 'round' }, plot);
      [['lowest', w.min], ['highest', w.max]].forEach(function (m) {
        if (!m[1] || typeof m[1].value !== 'number') return;
        el('circle', { 'class': 'watch-extreme', cx: x(m[1].time).toFixed(2), cy: yOf(m[1].value).toFixed(2), r: 3,
                       fill: colour, stroke: '#fff', 'data-tip': w.watch + '\n' + m[0] + ' ' + number(m[1].value) +
                       '\nrun ' + seconds(m[1].time) + ', story ' + seconds(m[1].storyTime) }, plot);
      });
      tipRegions.push({ y0: y, y1: y + H, text: function (t) {
        var v = null;
        for (var k = 0; k < w.samples.length && w.samples[k][0] <= t; ++k) v = w.samples[k][2];
        var there = spans.some(function (sp) { return t >= sp[0] && t <= sp[1]; });
        return w.watch + '\n' + (there && v !== null ? 'value ' + number(v) : 'its object is not in the world');
      } });
      y += H + 8;
    });
    return y;
  }

  function summary() {
    var parts = [data.end, data.frames + ' frames', seconds(data.runSeconds) + ' run', seconds(data.storySeconds) +
                 ' of story', 'seed ' + data.seed, data.log.warnings + ' warnings, ' + data.log.errors + ' errors'];
    var f = data.frameCost;
    if (f) {
      parts.push('wall ' + f.wallSeconds.toFixed(3) + ' s (' + f.speedUp + '\u00d7 real time)');
      parts.push('frame cost median ' + micros(f.run.medianMicros) + ', p99 ' + micros(f.run.p99Micros) + ', max ' +
                 micros(f.run.maxMicros) + ' at ' + seconds(f.run.maxAt) + ', ' + f.run.overBudget + ' of ' +
                 f.run.frames + ' over budget');
    }
    document.getElementById('summary').textContent = parts.join(' \u00b7 ');
  }

  function legend() {
    var box = document.getElementById('legend');
    box.textContent = '';
    function add(groupName, keys) {
      var g = document.createElement('span');
      g.className = 'group';
      var b = document.createElement('b');
      b.textContent = groupName;
      g.appendChild(b);
      keys.forEach(function (k) {
        var key = document.createElement('span'), sw = document.createElement('span');
        key.className = 'key';
        sw.className = 'swatch';
        sw.style.background = k[1];
        if (k[2]) sw.style.height = k[2];
        key.appendChild(sw);
        key.appendChild(document.createTextNode(k[0]));
        g.appendChild(key);
      });
      box.appendChild(g);
    }
    add('Scenes', [['loading', 'repeating-linear-gradient(135deg,' + COLOURS.loading + ' 0 3px,#e8eef6 3px 6px)'],
                   ['resident', COLOURS.resident], ['playing', COLOURS.playing], ['start signal', COLOURS.due, '3px']]);
    add('Packs', [['loading', COLOURS.packLoading], ['resident', COLOURS.packResident], ['interrupted', COLOURS.interrupted],
                  ['story scenes', COLOURS.scenesLine, '2px']]);
    add('States', stateColours.names.map(function (n) { return [n, stateColours.of(n)]; }));
    add('Marks', [['warning', COLOURS.warning], ['error', COLOURS.error]].concat(
        subsystemColours.names.map(function (n) { return [n, subsystemColours.of(n)]; })));
    if (data.frameCost)
      add('Frame cost', [['frames of a bucket', COLOURS.band], ['worst frames', COLOURS.worst],
                         ['budget of a 72 Hz frame', COLOURS.budget, '2px']]);
  }

  function draw() {
    var chart = document.getElementById('chart');
    chart.textContent = '';
    W = Math.max(960, Math.min(2400, (document.documentElement.clientWidth || 1280) - 40));
    PW = W - LEFT - RIGHT;
    tipRegions = [];
    svg = el('svg', { id: 'run', width: W, xmlns: NS, 'font-family': 'system-ui, sans-serif' }, chart);
    var defs = el('defs', {}, svg);
    var clip = el('rect', { x: LEFT, y: 0, width: PW, height: 0 }, el('clipPath', { id: 'plot-area' }, defs));
    var hatch = el('pattern', { id: 'hatch-scene', width: 6, height: 6, patternUnits: 'userSpaceOnUse',
                                patternTransform: 'rotate(45)' }, defs);
    el('rect', { width: 6, height: 6, fill: '#e8eef6' }, hatch);
    el('rect', { width: 3, height: 6, fill: COLOURS.loading }, hatch);
    var grid = group('grid', svg);
    plot = el('g', { 'class': 'plot', 'clip-path': 'url(#plot-area)' });
    var y = drawStoryAxis(6);
    y = drawStates(y);
    y = drawScenes(y);
    y = drawPacks(y);
    y = drawMarks(y);
    y = drawFrameCost(y);
    y = drawWatches(y);
    var step = drawRunAxis(y + 4);
    for (var t = Math.ceil(V0 / step - 1e-9) * step; t <= V1 + 1e-9; t += step)
      el('line', { x1: x(t), x2: x(t), y1: 30, y2: y + 4 }, grid);
    var height = y + 28;
    // Drawn into a group of its own, then put above the lanes' backgrounds and below the crosshair.
    svg.appendChild(plot);
    clip.setAttribute('height', height);
    svg.setAttribute('height', height);
    svg.setAttribute('viewBox', '0 0 ' + W + ' ' + height);
    var cross = el('line', { 'class': 'crosshair', x1: 0, x2: 0, y1: 26, y2: y + 4, visibility: 'hidden' }, svg);
    var tip = document.getElementById('tip');
    svg.addEventListener('mousemove', function (e) {
      var box = svg.getBoundingClientRect(), px = e.clientX - box.left, py = e.clientY - box.top;
      if (px < LEFT || px > LEFT + PW) { cross.setAttribute('visibility', 'hidden'); tip.hidden = true; return; }
      var t = timeAt(px);
      if (dragFrom !== null) {
        zoom.setAttribute('x', Math.min(dragFrom, px)); zoom.setAttribute('width', Math.abs(px - dragFrom));
        zoom.setAttribute('visibility', 'visible');
      }
      cross.setAttribute('x1', px); cross.setAttribute('x2', px); cross.setAttribute('visibility', 'visible');
      var lines = [when(t)];
      var target = e.target.closest ? e.target.closest('[data-tip]') : null;
      if (target) lines.push(target.getAttribute('data-tip'));
      else tipRegions.forEach(function (r) { if (py >= r.y0 && py <= r.y1) { var s = r.text(t); if (s) lines.push(s); } });
      tip.textContent = lines.join('\n');
      tip.hidden = false;
      var tx = e.clientX + 14, ty = e.clientY + 14;
      if (tx + tip.offsetWidth > window.innerWidth - 8) tx = e.clientX - 14 - tip.offsetWidth;
      if (ty + tip.offsetHeight > window.innerHeight - 8) ty = e.clientY - 14 - tip.offsetHeight;
      tip.style.left = Math.max(4, tx) + 'px';
      tip.style.top = Math.max(4, ty) + 'px';
    });
    svg.addEventListener('mouseleave', function () {
      cross.setAttribute('visibility', 'hidden'); tip.hidden = true;
      dragFrom = null; zoom.setAttribute('visibility', 'hidden');
    });
    // Dragging across the chart looks closer at that stretch; a double-click shows the whole run.
    var dragFrom = null;
    var zoom = el('rect', { 'class': 'zoom-band', x: 0, y: 26, width: 0, height: y - 22, fill: 'rgba(47, 109, 179, 0.12)',
                            stroke: '#2f6db3', visibility: 'hidden', 'pointer-events': 'none' }, svg);
    svg.addEventListener('mousedown', function (e) {
      var px = e.clientX - svg.getBoundingClientRect().left;
      if (e.button !== 0 || px < LEFT || px > LEFT + PW) return;
      dragFrom = px;
      e.preventDefault();
    });
    svg.addEventListener('mouseup', function (e) {
      if (dragFrom === null) return;
      var px = Math.max(LEFT, Math.min(LEFT + PW, e.clientX - svg.getBoundingClientRect().left));
      var a = timeAt(Math.min(dragFrom, px)), b = timeAt(Math.max(dragFrom, px));
      dragFrom = null;
      zoom.setAttribute('visibility', 'hidden');
      if (Math.abs(x(b) - x(a)) < 5) return;
      show(a, Math.max(b, a + 0.05));
    });
    svg.addEventListener('dblclick', function () { show(0, END); });
  }

  function show(from, to) {
    V0 = Math.max(0, from);
    V1 = Math.min(END, to);
    if (V1 - V0 < 0.05) { V0 = Math.max(0, V1 - 0.05); V1 = V0 + 0.05; }
    var whole = V0 <= 0 && V1 >= END;
    document.getElementById('view').textContent = whole
      ? 'Drag across the chart to look closer at a stretch of the run; hover for details.'
      : 'Showing run ' + seconds(V0) + ' to ' + seconds(V1) + ' (story ' + seconds(storyAt(V0)) + ' to ' +
        seconds(storyAt(V1)) + '); double-click the chart or press Escape to see the whole run.';
    draw();
  }

  document.title = 'Velmora run: ' + data.episode;
  document.getElementById('title').textContent = 'Velmora run: ' + data.episode;
  // The address may name the stretch to show in run seconds, as in run.html#60-100.
  function fromAddress() {
    var m = /^#(\d+(?:\.\d*)?)-(\d+(?:\.\d*)?)$/.exec(window.location.hash);
    if (m && +m[2] > +m[1]) show(+m[1], +m[2]);
    else show(0, END);
  }
  summary();
  fromAddress();
  legend();
  window.addEventListener('hashchange', fromAddress);
  var pending = 0;
  window.addEventListener('resize', function () {
    clearTimeout(pending);
    pending = setTimeout(draw, 150);
  });
  window.addEventListener('keydown', function (e) { if (e.key === 'Escape') show(0, END); });
})();
)JS";

}  // namespace

}  // namespace Velmora::App
