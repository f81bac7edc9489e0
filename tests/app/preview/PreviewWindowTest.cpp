// `velmora preview` run as a program under a virtual X server (Xvfb) with the software renderer:
// its screenshots are read back and checked at pixels the bundled episode makes certain, and its
// run is compared with `velmora play`'s. Its options and PNG files are checked in-process.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/preview/PreviewOptions.h"
#include "platform/window/PngImage.h"
#include "tests/support/TempFolder.h"

namespace Velmora::App {
namespace {

// ---------------------------------------------------------------- reading PNG files back

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    std::array<int, 3> At(int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
};

uint32_t BigEndian(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// A PNG as the preview writes them (8-bit RGB, filter 0): every chunk's CRC checked; nothing
// (with the reason) otherwise.
std::optional<Picture> DecodePng(const std::vector<uint8_t>& bytes, std::string& why) {
    static const uint8_t SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (bytes.size() < 8 || !std::equal(SIGNATURE, SIGNATURE + 8, bytes.begin())) {
        why = "no PNG signature";
        return std::nullopt;
    }
    Picture p;
    std::vector<uint8_t> packed;
    bool ended = false;
    for (size_t at = 8; at + 12 <= bytes.size() && !ended;) {
        const uint32_t length = BigEndian(&bytes[at]);
        if (at + 12 + length > bytes.size()) break;
        const uint8_t* type = &bytes[at + 4];
        const uint8_t* data = type + 4;
        if (crc32(0, type, length + 4) != BigEndian(data + length)) {
            why = "a chunk's CRC is wrong";
            return std::nullopt;
        }
        const std::string name(reinterpret_cast<const char*>(type), 4);
        if (name == "IHDR") {
            p.width = static_cast<int>(BigEndian(data));
            p.height = static_cast<int>(BigEndian(data + 4));
            if (data[8] != 8 || data[9] != 2) {
                why = "not 8-bit RGB";
                return std::nullopt;
            }
        } else if (name == "IDAT") {
            packed.insert(packed.end(), data, data + length);
        } else if (name == "IEND") {
            ended = true;
        }
        at += 12 + length;
    }
    if (!ended || p.width <= 0 || p.height <= 0) {
        why = "no IHDR or no IEND";
        return std::nullopt;
    }
    const size_t stride = static_cast<size_t>(p.width) * 3 + 1;
    std::vector<uint8_t> raw(stride * static_cast<size_t>(p.height));
    uLongf size = static_cast<uLongf>(raw.size());
    if (uncompress(raw.data(), &size, packed.data(), static_cast<uLong>(packed.size())) != Z_OK || size != raw.size()) {
        why = "the image data does not inflate to the image's size";
        return std::nullopt;
    }
    for (int y = 0; y < p.height; ++y) {
        const uint8_t* row = raw.data() + static_cast<size_t>(y) * stride;
        if (row[0] != 0) {
            why = "a row filter other than none";
            return std::nullopt;
        }
        p.rgb.insert(p.rgb.end(), row + 1, row + stride);
    }
    return p;
}

std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

Picture LoadPicture(const std::filesystem::path& path) {
    std::string why;
    std::optional<Picture> p = DecodePng(ReadBytes(path), why);
    EXPECT_TRUE(p) << path << ": " << why;
    return p.value_or(Picture{});
}

// ---------------------------------------------------------------- in-process: options and PNG

TEST(PreviewOptions, ReadsItsOwnAndPassesPlaysOn) {
    Testing::TempFolder folder("velmora-preview-options");
    const std::string shot = (folder.Path() / "a.png").string();
    PreviewOptions o;
    ASSERT_EQ(ParsePreviewOptions(
                  {"--screenshot", shot + "@12.5", "--screenshot=" + shot + "@run:3", "--until=20", "--unpaced",
                   "--camera", "1,2,3,90,-10", "--size", "640x360", "--seconds", "30", "--viewer", "jumps"},
                  o),
              std::nullopt);
    ASSERT_EQ(o.screenshots.size(), 2u);
    EXPECT_EQ(o.screenshots[0].file, shot);
    EXPECT_DOUBLE_EQ(o.screenshots[0].seconds, 12.5);
    EXPECT_FALSE(o.screenshots[0].runClock);
    EXPECT_DOUBLE_EQ(o.screenshots[1].seconds, 3.0);
    EXPECT_TRUE(o.screenshots[1].runClock);
    EXPECT_EQ(o.until, 20.0);
    EXPECT_TRUE(o.unpaced);
    ASSERT_TRUE(o.camera);
    EXPECT_FLOAT_EQ(o.camera->z, 3.0f);
    EXPECT_FLOAT_EQ(o.camera->yaw, 90.0f);
    EXPECT_FLOAT_EQ(o.camera->pitch, -10.0f);
    EXPECT_TRUE(o.freeCamera);
    EXPECT_EQ(o.width, 640);
    EXPECT_EQ(o.height, 360);
    EXPECT_EQ(o.play.seconds, 30.0);
    EXPECT_EQ(o.play.viewer, "jumps");
}

TEST(PreviewOptions, RefusesWhatItCannotUse) {
    Testing::TempFolder folder("velmora-preview-options");
    const std::string shot = (folder.Path() / "a.png").string();
    const struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--screenshot", shot}, "FILE@STORY_SECONDS"},
        {{"--screenshot", shot + "@-1"}, "FILE@STORY_SECONDS"},
        {{"--screenshot", shot + "@soon"}, "FILE@STORY_SECONDS"},
        {{"--screenshot", "@4"}, "FILE@STORY_SECONDS"},
        {{"--screenshot", (folder.Path() / "no/such/folder/a.png").string() + "@4"}, "there is no folder"},
        {{"--screenshot", folder.Path().string() + "@4"}, "it is a folder"},
        {{"--screenshot"}, "expects a value"},
        {{"--until", "x"}, "--until expects"},
        {{"--camera", "1,2"}, "--camera expects"},
        {{"--camera", "1,2,3,4"}, "--camera expects"},
        {{"--camera", "1,2,three"}, "--camera expects"},
        {{"--size", "10x10"}, "--size expects"},
        {{"--size", "800"}, "--size expects"},
        {{"--unpaced=yes"}, "takes no value"},
        {{"--frames", "many"}, "--frames"},  // play's options are play's
    };
    for (const auto& c : cases) {
        PreviewOptions o;
        const std::optional<std::string> error = ParsePreviewOptions(c.args, o);
        ASSERT_TRUE(error) << c.args[0];
        EXPECT_NE(error->find(c.says), std::string::npos) << *error;
    }
}

TEST(PngImage, ReadsBackAsWritten) {
    const int w = 37, h = 5;  // an odd width: rows are not word-aligned
    std::vector<uint8_t> rgb(static_cast<size_t>(w * h * 3));
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(i * 7 + i / 3);
    std::string why;
    std::optional<Picture> p = DecodePng(Engine::EncodePng(w, h, rgb), why);
    ASSERT_TRUE(p) << why;
    EXPECT_EQ(p->width, w);
    EXPECT_EQ(p->height, h);
    EXPECT_EQ(p->rgb, rgb);
    EXPECT_THROW(Engine::EncodePng(w, h + 1, rgb), std::invalid_argument);
}

// ---------------------------------------------------------------- the program under Xvfb

// A virtual X server for the suite: Xvfb picks a free display and tells it on a pipe.
class VirtualDisplay {
public:
    VirtualDisplay() {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGTERM);  // the server goes with the test, however the test ends
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            const int devNull = ::open("/dev/null", O_WRONLY);
            dup2(devNull, 1);
            dup2(devNull, 2);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x800x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (!number.empty()) display_ = ":" + number;
    }
    ~VirtualDisplay() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& Name() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

struct Ran {
    int exitCode = -1;
    std::string err;
    double wallSeconds = 0;
};

class PreviewWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() { display = new VirtualDisplay(); }
    static void TearDownTestSuite() {
        delete display;
        display = nullptr;
    }
    void SetUp() override {
        ASSERT_FALSE(display->Name().empty()) << "Xvfb did not start (tools/setup installs the xvfb package)";
    }

    // Runs `velmora COMMAND ARGS` on the virtual display, the log and the summary kept in files.
    Ran Run(const std::string& args, bool withDisplay = true) const {
        const std::filesystem::path out = folder.Path() / "stdout.txt", err = folder.Path() / "stderr.txt";
        // SDL and Mesa keep allocations until exit: leak checking of a sanitised build stays with our tests.
        const char* asan = std::getenv("ASAN_OPTIONS");
        const std::string env = std::string(withDisplay ? "DISPLAY=" + display->Name() : "env -u DISPLAY") +
                                " SDL_VIDEODRIVER=x11 LIBGL_ALWAYS_SOFTWARE=1 ASAN_OPTIONS='" +
                                (asan ? std::string(asan) + ":" : "") + "detect_leaks=0' ";
        const std::string command =
            env + VELMORA_BINARY + " " + args + " >" + out.string() + " 2>" + err.string() + " </dev/null";
        const auto start = std::chrono::steady_clock::now();
        const int status = std::system(command.c_str());
        Ran r;
        r.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.err = ReadText(err);
        return r;
    }
    std::string File(const std::string& name) const { return (folder.Path() / name).string(); }

    static inline VirtualDisplay* display = nullptr;
    Testing::TempFolder folder{"velmora-preview"};
};

bool Near(const std::array<int, 3>& c, std::array<int, 3> expected, int tolerance) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(c[static_cast<size_t>(i)] - expected[static_cast<size_t>(i)]) > tolerance) return false;
    return true;
}

// The town's windows (the houses' renderer: bounds 12 × 6 × 2 centred at (-5, 3, 14), windows on
// its front face at z 13 in a 16 × 16 grid) seen straight on from (-5, 3, 6): where window i's
// middle falls in a picture of width × height with a 60° vertical field of view.
void WindowPixel(int i, int width, int height, int& x, int& y) {
    const double wx = -11.0 + (i % 16 + 0.5) * 12.0 / 16, wy = 6.0 - (i / 16 + 0.5) * 6.0 / 16;
    const double f = 1.0 / std::tan(30.0 * M_PI / 180.0), distance = 7.0, aspect = double(width) / height;
    x = static_cast<int>(((wx + 5.0) * f / aspect / distance * 0.5 + 0.5) * width);
    y = static_cast<int>((0.5 - (wy - 3.0) * f / distance * 0.5) * height);
}

TEST_F(PreviewWindow, TheTownsLitWindowsShowTheirColourWhereTheyStand) {
    // Ten seconds of the first scene. Its timeline darkens every window from 0.5 s to 1.5 s, and
    // lights windows 3, 4, 5 and 12 from 4 s; window 100 stays dark. Their material's colour is #FFD98C.
    const Ran r = Run("preview --unpaced --no-timing --quiet --size 640x360 --camera -5,3,6 --screenshot " +
                      File("dark.png") + "@1.0 --screenshot " + File("lit.png") + "@9.5 --until 10");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("preview: wrote " + File("lit.png") + " at story time 9.5"), std::string::npos) << r.err;
    const Picture lit = LoadPicture(File("lit.png")), dark = LoadPicture(File("dark.png"));
    ASSERT_EQ(lit.width, 640);
    ASSERT_EQ(lit.height, 360);
    for (int window : {3, 4, 5, 12}) {
        int x, y;
        WindowPixel(window, 640, 360, x, y);
        EXPECT_TRUE(Near(lit.At(x, y), {0xFF, 0xD9, 0x8C}, 12))
            << "window " << window << " at " << x << "," << y << ": " << lit.At(x, y)[0] << " " << lit.At(x, y)[1]
            << " " << lit.At(x, y)[2];
        const auto d = dark.At(x, y);
        EXPECT_LT(d[0] + d[1] + d[2], 60) << "window " << window << " before it is lit";
    }
    int x, y;
    WindowPixel(100, 640, 360, x, y);
    const auto unlit = lit.At(x, y);
    EXPECT_LT(unlit[0] + unlit[1] + unlit[2], 60);
}

TEST_F(PreviewWindow, TheLoadingOverlayIsBlackDuringALoad) {
    // From the main menu the jumps viewer picks the school transition: the overlay hides its load.
    std::string shots;
    for (int i = 0; i <= 120; ++i)
        shots += fmt::format(" --screenshot {}@run:{}", File(fmt::format("o{}.png", i)), 14 + i * 0.25);
    const Ran r =
        Run("preview --unpaced --no-timing --quiet --menu --viewer jumps --size 320x180 --seconds 45" + shots);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    int covered = 0;
    for (int i = 0; i <= 120; ++i) {
        const std::string name = File(fmt::format("o{}.png", i));
        const size_t line = r.err.find("preview: wrote " + name + " ");
        ASSERT_NE(line, std::string::npos) << name;
        if (r.err.substr(line, r.err.find('\n', line) - line).find("the loading overlay shown") == std::string::npos)
            continue;
        ++covered;
        const Picture p = LoadPicture(name);
        // Black all round; the logo panel (0.8 × 0.2 m, its text at its left) where it stands, 2 m
        // ahead of the eye: its right part.
        for (auto [x, y] :
             {std::pair{5, 175}, std::pair{315, 175}, std::pair{5, 50}, std::pair{315, 50}, std::pair{160, 160}})
            EXPECT_EQ(p.At(x, y), (std::array<int, 3>{0, 0, 0})) << name << " at " << x << "," << y;
        EXPECT_TRUE(Near(p.At(185, 90), {46, 46, 56}, 3))
            << name << ": " << p.At(185, 90)[0] << " " << p.At(185, 90)[1] << " " << p.At(185, 90)[2];
    }
    EXPECT_GT(covered, 0) << "the overlay was never shown between 14 s and 44 s of the run";
}

TEST_F(PreviewWindow, TheRunIsTheSameWithOrWithoutTheWindow) {
    // Menus, pointing and a scene switch: the report (the journal, states, scenes, signals) and the
    // trace are byte for byte those of `velmora play`.
    const std::string common = " --no-timing --quiet --menu --viewer jumps --seconds 30 ";
    const Ran played = Run("play" + common + "--report " + File("play.json") + " --trace " + File("play.trace.json"));
    ASSERT_EQ(played.exitCode, 0) << played.err;
    const Ran shown = Run("preview --unpaced --size 320x180" + common + "--report " + File("preview.json") +
                          " --trace " + File("preview.trace.json"));
    ASSERT_EQ(shown.exitCode, 0) << shown.err;
    const std::string report = ReadText(File("play.json"));
    EXPECT_GT(report.size(), 1000u);
    EXPECT_NE(report.find("\"notes\""), std::string::npos);
    EXPECT_EQ(ReadText(File("preview.json")), report);
    EXPECT_EQ(ReadText(File("preview.trace.json")), ReadText(File("play.trace.json")));
}

TEST_F(PreviewWindow, PlaysInRealTime) {
    const Ran r = Run("preview --no-timing --quiet --size 320x180 --seconds 1.5");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_GE(r.wallSeconds, 1.4);
    // 1.5 s at the episode's 72 frames a second (the first frame at 0, the last at 1.5 s).
    EXPECT_NE(r.err.find("preview: 109 frames shown"), std::string::npos) << r.err;
}

TEST_F(PreviewWindow, WithoutADisplayItSaysSo) {
    const Ran r = Run("preview --seconds 1", /*withDisplay=*/false);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("no window could be opened"), std::string::npos) << r.err;
}

TEST_F(PreviewWindow, AScreenshotNeverReachedFailsTheRun) {
    const Ran r = Run("preview --unpaced --quiet --size 320x180 --seconds 1 --screenshot " + File("late.png") + "@30");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("the run ended before its time"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(File("late.png")));
}

}  // namespace
}  // namespace Velmora::App
