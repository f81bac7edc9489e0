// libFuzzer target for viewer scripts: whatever the bytes, reading them must neither crash nor
// throw, and a script that reads must drive the simulated headset through its frames (run clock and
// story clock) and to the end of its events. Build and run: see CMakeLists.txt here.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headset/HeadsetRuntime.h"
#include "platform/headset/ViewerScript.h"
#include "platform/headset/ViewerScriptDriver.h"
#include "platform/scene/World.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Engine;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<ViewerScriptError> errors;
    std::optional<ViewerScript> script = ViewerScript::Parse(text, "viewers/fuzz.viewer.json", errors);
    for (const ViewerScriptError& e : errors) (void)e.ToString();
    if (!script) return 0;
    (void)script->UsesStoryClock();
    HeadsetRuntimeScope headset;
    World world;
    ViewerScriptDriver driver(std::move(*script));
    driver.SetStoryClock([&world] { return world.GetClock().GameTime(); });
    driver.Attach(world);
    for (int i = 0; i < 150; ++i) {
        world.Step();
        HeadsetRuntime::Current().RefreshInput();
    }
    // Everything left fires at once, as after a long stall.
    driver.ApplyFrame(1.0e6);
    HeadsetRuntime::Current().RefreshInput();
    driver.Detach();
    return 0;
}
