// The page of `velmora play --html` opened in a real browser (headless Chromium, from tools/setup):
// after its script has drawn, the document holds one bar per scene stay with its name, a bar per
// pack stay, a mark per state, signal and note, the frame-cost band under the 72 Hz budget line,
// and a curve per watch. The browser is outside this build: only its exit status and its output
// count (its own leaks and sanitizer options stay out of it).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/PlayOptions.h"
#include "app/Player.h"
#include "app/RunPage.h"
#include "app/RunRecorder.h"
#include "platform/base/Log.h"
#include "platform/scene/Journal.h"
#include "platform/scene/World.h"
#include "tests/support/TempFolder.h"

using namespace Velmora;
using namespace Velmora::App;

namespace {

struct Browsed {
    int status = -1;
    std::string dom;
    std::string errors;
};

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The page's document once its script has run, as the browser serialises it.
Browsed OpenInBrowser(const std::filesystem::path& page, const Testing::TempFolder& folder,
                      const std::string& fragment = "") {
    Browsed out;
    if (std::system("command -v chromium >/dev/null 2>&1") != 0) {
        out.errors = "chromium is not installed (tools/setup installs it)";
        return out;
    }
    const std::filesystem::path errors = folder.Path() / "browser-errors.txt";
    const std::string command =
        "env -u ASAN_OPTIONS -u LSAN_OPTIONS -u UBSAN_OPTIONS timeout 120 chromium --headless --disable-gpu "
        "--no-sandbox --no-first-run --no-default-browser-check --disable-extensions --disable-sync "
        "--disable-background-networking --disable-component-update --disable-dev-shm-usage --mute-audio "
        "--enable-logging=stderr --v=0 "
        "--user-data-dir='" +
        (folder.Path() / "profile").string() + "' --virtual-time-budget=5000 --dump-dom 'file://" + page.string() +
        fragment + "' 2>'" + errors.string() + "'";
    if (std::FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[65536];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.dom.append(buffer, n);
        out.status = pclose(pipe);
    }
    out.errors = ReadFile(errors);
    return out;
}

std::string Unescaped(std::string text) {
    const std::pair<const char*, const char*> entities[] = {{"&lt;", "<"},  {"&gt;", ">"},          {"&quot;", "\""},
                                                            {"&#39;", "'"}, {"&nbsp;", "\xC2\xA0"}, {"&amp;", "&"}};
    for (const auto& [entity, text2] : entities)
        for (size_t at = 0; (at = text.find(entity, at)) != std::string::npos; at += std::strlen(text2))
            text.replace(at, std::strlen(entity), text2);
    return text;
}

// The serialised elements that start with head, each up to the end of its start tag, or, with an
// end given, up to that end.
std::vector<std::string> Elements(const std::string& dom, const std::string& head, const std::string& end = ">") {
    std::vector<std::string> out;
    for (size_t at = 0; (at = dom.find(head, at)) != std::string::npos; at += head.size()) {
        const size_t stop = dom.find(end, at + head.size());
        out.push_back(dom.substr(at, stop == std::string::npos ? std::string::npos : stop + end.size() - at));
    }
    return out;
}

std::string Attribute(const std::string& element, const std::string& name) {
    const std::string key = " " + name + "=\"";
    const size_t from = element.find(key);
    if (from == std::string::npos) return "";
    const size_t to = element.find('"', from + key.size());
    return Unescaped(element.substr(from + key.size(), to - from - key.size()));
}

// The text of the first text element inside an element (of the given class when one is given).
std::string TextOf(const std::string& element, const std::string& cls = "") {
    const size_t at = element.find(cls.empty() ? "<text" : "<text class=\"" + cls);
    if (at == std::string::npos) return "";
    const size_t from = element.find('>', at) + 1;
    return Unescaped(element.substr(from, element.find("</text>", from) - from));
}

double Number(const std::string& text) { return text.empty() ? NAN : std::stod(text); }

}  // namespace

// The bundled episode, timed, with three watches.
TEST(RunPageBrowser, DrawsEverySceneStayPackMarkTheBudgetLineAndACurvePerWatch) {
    Testing::TempFolder folder("velmora-page");
    PlayOptions options;
    options.console = false;
    options.progress = false;
    options.printSummary = false;
    options.html = folder.Path() / "run.html";
    options.watches = {"Story_010_TownSchool/TownWindows:Windows[12]", "Story_090_Crime/Lamp:Light.intensity",
                       "XR:eyeTextureScale"};
    Player player(options);
    ASSERT_EQ(player.Run(), 0);
    const RunRecorder& record = *player.Record();

    // The story's clock, which the story axis is drawn from: a few points (the story waits for its
    // first scene, then plays, then stands at its end), through every signal's story time.
    const std::vector<RunRecorder::ClockPoint> clock = record.StoryClock();
    EXPECT_LT(clock.size(), 16u);
    auto storyAt = [&clock](double t) {
        for (size_t i = 1; i < clock.size(); ++i)
            if (clock[i].time >= t)
                return clock[i - 1].storyTime + (clock[i].storyTime - clock[i - 1].storyTime) *
                                                    (t - clock[i - 1].time) / (clock[i].time - clock[i - 1].time);
        return clock.back().storyTime;
    };
    for (const RunRecorder::SignalRecord& s : record.Signals())
        EXPECT_NEAR(storyAt(s.time), s.storyTime, 1.0 / 72.0 + 1e-6) << s.name << " at " << s.time;

    const Browsed page = OpenInBrowser(options.html, folder);
    ASSERT_EQ(page.status, 0) << page.errors;
    // The page's console: no error of its script, nothing it asked to fetch.
    EXPECT_EQ(page.errors.find("Uncaught"), std::string::npos) << page.errors;
    EXPECT_EQ(page.errors.find("Refused to"), std::string::npos) << page.errors;
    ASSERT_NE(page.dom.find("<svg id=\"run\""), std::string::npos) << "the script drew nothing:\n" << page.errors;

    // A bar per scene stay, in the record's order, each with its name drawn and its phases.
    const std::vector<std::string> bars = Elements(page.dom, "<g class=\"scene-bar\"", "</g>");
    ASSERT_EQ(bars.size(), record.Scenes().size());
    for (size_t i = 0; i < bars.size(); ++i) {
        const RunRecorder::SceneRecord& scene = record.Scenes()[i];
        EXPECT_EQ(Attribute(bars[i], "data-scene"), scene.name);
        EXPECT_EQ(TextOf(bars[i], "bar-label scene-name"), scene.name);
        EXPECT_EQ(bars[i].find("class=\"playing\"") != std::string::npos, scene.started != RunRecorder::NONE)
            << scene.name;
        EXPECT_NE(Attribute(bars[i], "data-tip").find("slack"), std::string::npos) << "hover details";
    }
    EXPECT_EQ(Elements(page.dom, "<g class=\"pack-bar\"").size(), record.Packs().size());
    EXPECT_EQ(Elements(page.dom, "<rect class=\"state\"").size(), record.States().size());
    EXPECT_EQ(Elements(page.dom, "<path class=\"signal\"").size(), record.Signals().size());
    EXPECT_EQ(Elements(page.dom, "<circle class=\"note\"").size(), record.Notes().size());

    // The budget line on the frame-cost scale: between its 10 ms and 100 ms lines (log scale).
    const std::vector<std::string> budget = Elements(page.dom, "<line id=\"budget-line\"");
    ASSERT_EQ(budget.size(), 1u);
    EXPECT_EQ(Attribute(budget[0], "data-micros"), "13888.9");
    double tenMs = NAN, hundredMs = NAN;
    for (const std::string& axis : Elements(page.dom, "<g class=\"axis cost-axis\"", "</g>"))
        for (const std::string& label : Elements(axis, "<text", "</text>")) {
            const double y = Number(Attribute(label, "y"));
            if (label.find(">10 ms<") != std::string::npos) tenMs = y;
            if (label.find(">100 ms<") != std::string::npos) hundredMs = y;
        }
    const double budgetY = Number(Attribute(budget[0], "y1"));
    EXPECT_LT(budgetY, tenMs);
    EXPECT_GT(budgetY, hundredMs);
    EXPECT_GT(budgetY, tenMs - 0.5 * (tenMs - hundredMs)) << "log10(13.9) is nearer 10 than 100";
    const std::vector<std::string> band = Elements(page.dom, "<path class=\"frame-band\"");
    ASSERT_EQ(band.size(), 1u);
    EXPECT_GT(Attribute(band[0], "d").size(), 1000u) << "a stroke per bucket of frames";
    EXPECT_EQ(Elements(page.dom, "<circle class=\"worst-frame\"").size(), static_cast<size_t>(RUN_PAGE_WORST_FRAMES));

    // A curve per watch, in the order given, drawn through its changes.
    const std::vector<std::string> curves = Elements(page.dom, "<path class=\"watch-curve\"");
    ASSERT_EQ(curves.size(), options.watches.size());
    for (size_t i = 0; i < curves.size(); ++i) {
        EXPECT_EQ(Attribute(curves[i], "data-watch"), options.watches[i]);
        const std::string d = Attribute(curves[i], "d");
        EXPECT_EQ(d.rfind("M", 0), 0u) << d;
        EXPECT_GE(std::count(d.begin(), d.end(), 'H'), 3) << options.watches[i] << ": " << d;
    }
    // The story's axis is labelled in story seconds, its run axis in run seconds.
    EXPECT_NE(page.dom.find(">story seconds</text>"), std::string::npos);
    EXPECT_NE(page.dom.find(">run seconds</text>"), std::string::npos);

    // The address can name a stretch of the run: its run axis is then that stretch, and the scene
    // playing then still has its bar and name.
    const Browsed closer = OpenInBrowser(options.html, folder, "#60-100");
    ASSERT_EQ(closer.status, 0) << closer.errors;
    const std::vector<std::string> runAxis = Elements(closer.dom, "<g class=\"axis run-axis\"", "</g>");
    ASSERT_EQ(runAxis.size(), 1u);
    std::vector<double> ticks;
    for (const std::string& label : Elements(runAxis[0], "<text", "</text>"))
        if (label.find("run seconds") == std::string::npos) ticks.push_back(std::stod(TextOf(label)));
    ASSERT_GE(ticks.size(), 3u);
    EXPECT_GE(ticks.front(), 60.0);
    EXPECT_LE(ticks.back(), 100.0);
    EXPECT_NE(closer.dom.find("Showing run 60.000 s to 100.000 s"), std::string::npos);
    bool lake = false;
    for (const std::string& bar : Elements(closer.dom, "<g class=\"scene-bar\"", "</g>"))
        lake =
            lake || (Attribute(bar, "data-scene") == "Story_020_Lake" && TextOf(bar, "bar-label") == "Story_020_Lake");
    EXPECT_TRUE(lake);

    // Hover details and looking closer, from the mouse events a viewer's mouse would send: a script
    // added to a copy of the page moves over the first scene's bar and then over the frame costs,
    // drags across a tenth of the chart, and writes what the page showed into the document.
    std::string probing = ReadFile(options.html);
    probing.insert(probing.rfind("</body>"), R"(<script>
(function () {
  var svg = document.getElementById('run'), tip = document.getElementById('tip');
  function note(id, text) { var p = document.createElement('pre'); p.id = id; p.textContent = text; document.body.appendChild(p); }
  function send(target, type, x, y) { target.dispatchEvent(new MouseEvent(type, { bubbles: true, button: 0, clientX: x, clientY: y })); }
  var bar = document.querySelector('.scene-bar rect.playing').getBoundingClientRect();
  send(document.querySelector('.scene-bar rect.playing'), 'mousemove', bar.left + bar.width / 2, bar.top + bar.height / 2);
  note('hover-scene', (tip.hidden ? 'hidden\n' : '') + tip.textContent);
  var band = document.querySelector('.frame-band').getBoundingClientRect();
  send(svg, 'mousemove', band.left + band.width * 0.3, band.top + band.height / 2);
  note('hover-cost', tip.textContent);
  send(svg, 'mousedown', band.left + band.width * 0.2, band.top + 4);
  send(svg, 'mousemove', band.left + band.width * 0.3, band.top + 4);
  send(svg, 'mouseup', band.left + band.width * 0.3, band.top + 4);
  note('view', document.getElementById('view').textContent);
})();
</script>)");
    const std::filesystem::path probed = folder.Path() / "probed.html";
    std::ofstream(probed, std::ios::binary) << probing;
    const Browsed hovered = OpenInBrowser(probed, folder);
    ASSERT_EQ(hovered.status, 0) << hovered.errors;
    EXPECT_EQ(hovered.errors.find("Uncaught"), std::string::npos) << hovered.errors;
    auto noted = [&hovered](const std::string& id) {
        const std::vector<std::string> pre = Elements(hovered.dom, "<pre id=\"" + id + "\"", "</pre>");
        if (pre.empty()) return std::string("(nothing noted)");
        const size_t from = pre[0].find('>') + 1;
        return Unescaped(pre[0].substr(from, pre[0].size() - from - 6));
    };
    const std::string scene = noted("hover-scene");
    EXPECT_EQ(scene.rfind("run ", 0), 0u) << "the run and story time under the mouse first:\n" << scene;
    EXPECT_NE(scene.find("\n" + record.Scenes()[0].name + "\nload started run "), std::string::npos) << scene;
    EXPECT_NE(scene.find("\nslack "), std::string::npos) << scene;
    EXPECT_NE(scene.find("\nframe cost: median "), std::string::npos) << scene;
    EXPECT_NE(noted("hover-cost").find("\nframes from "), std::string::npos) << noted("hover-cost");
    EXPECT_EQ(noted("view").rfind("Showing run ", 0), 0u) << noted("view");
}

// Texts from content drawn as text: an untimed page of a small record with a note whose text is
// markup runs no script of the note's, shows the text in the note's hover details, and says that
// frame costs were not measured.
TEST(RunPageBrowser, ANoteWrittenAsMarkupIsShownAsTextAndAnUntimedPageSaysSo) {
    Testing::TempFolder folder("velmora-page");
    Engine::World world;
    RunRecorder recorder(world);
    const std::string markup = "</script><img id=\"injected\" src=x onerror=\"document.title='x'\"><!--";
    world.Step();
    Engine::Journal::Note("Story_010_TownSchool", "Subtitles", "Shown", {{"text", markup.c_str()}});
    world.Step();
    recorder.OnFrameEnd();
    recorder.Detach();
    RunSummary summary;
    summary.episode = "<i class=\"shout\">Episode</i>";
    summary.frames = 2;
    summary.simulatedSeconds = world.GetClock().UnscaledTime();
    summary.timed = false;
    const std::filesystem::path file = folder.Path() / "small.html";
    std::ofstream(file, std::ios::binary) << RunPageHtml(recorder, summary);

    const Browsed page = OpenInBrowser(file, folder);
    ASSERT_EQ(page.status, 0) << page.errors;
    EXPECT_EQ(page.errors.find("Uncaught"), std::string::npos) << page.errors;
    EXPECT_EQ(page.dom.find("id=\"injected"), std::string::npos) << page.dom;
    const std::vector<std::string> notes = Elements(page.dom, "<circle class=\"note\"");
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_NE(Attribute(notes[0], "data-tip").find("text: " + markup), std::string::npos) << notes[0];
    EXPECT_NE(page.dom.find("<title>Velmora run: &lt;i class=\"shout\"&gt;Episode&lt;/i&gt;</title>"),
              std::string::npos);
    EXPECT_EQ(page.dom.find("<i class=\"shout\">"), std::string::npos);
    EXPECT_NE(page.dom.find("Not measured: the run was played with --no-timing."), std::string::npos);
    EXPECT_EQ(page.dom.find("<line id=\"budget-line\""), std::string::npos);
}
