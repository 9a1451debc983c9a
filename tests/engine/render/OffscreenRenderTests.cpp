// The real renderer, end to end: the game binary draws tiny scenes offscreen with GL ES 3.0 and writes
// the frame as a PNG, which is checked pixel by pixel. Without a display the run goes under its own
// virtual display (xvfb-run); with neither the tests are skipped.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/Log.h"
#include "engine/render/Texture.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace engine {
namespace {

using rendertest::ScratchFolder;

bool HasDisplay() {
    const char* display = std::getenv("DISPLAY");
    return display && *display;
}

bool HasXvfbRun() {
    return std::system("command -v xvfb-run > /dev/null 2>&1") == 0;
}

struct RunResult {
    int exitCode = -1;
    std::string output;
};

// Runs the game binary with the arguments; with `display`, on the desktop's display or a private Xvfb.
RunResult RunChainshot(const ScratchFolder& folder, const std::string& arguments, bool display) {
    std::string command = std::string("'") + CHAINSHOT_BINARY + "' " + arguments;
    if (!display) {
        command = "env -u DISPLAY -u WAYLAND_DISPLAY " + command;
    } else if (!HasDisplay()) {
        // Each test process starts its search for a free display number elsewhere, so parallel runs rarely
        // meet.
        command = "xvfb-run -a -n " + std::to_string(100 + getpid() % 400) + " -s '-screen 0 640x480x24' " +
                  command;
    }
    const auto log = folder.path() / "run.log";
    const int status = std::system((command + " > '" + log.string() + "' 2>&1").c_str());
    RunResult result;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    result.output = text.str();
    return result;
}

// A scene's asset folder: the scene itself, and the sky and materials the scenes share.
class OffscreenRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!HasDisplay() && !HasXvfbRun()) GTEST_SKIP() << "no display and no xvfb-run: nothing to draw on";
        assets.Write("scenes/build.json", R"({"scenes": ["Shot"]})");
        assets.Write(
            "materials/Sky.json",
            R"({"shader": "Sky", "colors": {"_Color1": [0.2, 0.4, 1, 1], "_Color2": [1, 0.9, 0.3, 1]}})");
        assets.Write("materials/Red.json", R"({"colors": {"_Color": [1, 0, 0, 1]}})");
    }

    // Draws the scene and reads the PNG taken at `at` seconds; null (test failed) when it did not work.
    // `more` is added to the command line.
    std::shared_ptr<Texture> Shoot(const std::string& sceneJson, double at = 0.2,
                                   const std::string& more = "") {
        assets.Write("scenes/Shot.json", sceneJson);
        const auto png = output.path() / "shot.png";
        const RunResult run = RunChainshot(
            output,
            "--headless --assets '" + assets.path().string() + "' --data-dir '" + output.path().string() +
                "' --scene Shot --screenshot '" + png.string() + "' --at " + std::to_string(at) + " " + more,
            true);
        EXPECT_EQ(run.exitCode, 0) << run.output;
        if (run.exitCode != 0) return nullptr;
        LogCapture log;
        auto picture = Texture::Load(png);
        EXPECT_NE(picture, nullptr) << run.output;
        return picture;
    }

    static void ExpectNear(const Color& seen, const Color& wanted, float tolerance, const char* where) {
        EXPECT_NEAR(seen.r, wanted.r, tolerance) << where;
        EXPECT_NEAR(seen.g, wanted.g, tolerance) << where;
        EXPECT_NEAR(seen.b, wanted.b, tolerance) << where;
    }

    ScratchFolder assets;
    ScratchFolder output;
};

const char* const kCamera = R"({"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -5],
    "components": [{"type": "Camera", "fields": {"fieldOfView": 60, "clearFlags": "Skybox"}}]})";
const char* const kSettings = R"({"name": "Settings", "components": [{"type": "RenderSettings",
    "fields": {"skybox": {"asset": "materials/Sky.json"}, "ambientColor": [0.3, 0.3, 0.3, 1]}}]})";
const char* const kSun = R"({"name": "Sun", "rotation": [40, -30, 0], "components": [{"type": "Light",
    "fields": {"intensity": 1, "shadows": true}}]})";

TEST_F(OffscreenRenderTest, ARedCubeOnTheSkyGradient) {
    auto shot = Shoot(std::string(R"({"objects": [)") + kCamera + "," + kSettings + "," + kSun + R"(,
      {"name": "Cube", "rotation": [0, 30, 0], "components": [{"type": "MeshRenderer",
        "fields": {"mesh": "Cube", "material": {"asset": "materials/Red.json"}}}]}]})");
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->width(), 720) << "the frame is the screen's size";
    EXPECT_EQ(shot->height(), 1280);
    const Color centre = shot->GetPixel(360, 640);
    EXPECT_GT(centre.r, 0.45f);
    EXPECT_LT(centre.g, 0.25f);
    EXPECT_LT(centre.b, 0.25f);
    ExpectNear(shot->GetPixel(360, 0), {0.2f, 0.4f, 1, 1}, 0.03f, "the top is the sky's top colour");
    ExpectNear(shot->GetPixel(360, 1279), {1, 0.9f, 0.3f, 1}, 0.03f, "the bottom is the sky's bottom colour");
    ExpectNear(shot->GetPixel(10, 640), {0.6f, 0.65f, 0.65f, 1}, 0.03f, "halfway up, halfway between");
    // The cube's lit and unlit faces differ: it is shaded, not flat.
    const Color left = shot->GetPixel(280, 640);
    const Color right = shot->GetPixel(460, 640);
    EXPECT_GT(std::abs(left.r - right.r), 0.05f);
}

// Cubes of two materials in a row, drawn as two instanced calls: each cube stands where it should in its
// own colour, the mirrored one included (its triangles wind the other way).
TEST_F(OffscreenRenderTest, RepeatedCubesAreEachDrawnInPlaceInTheirOwnMaterial) {
    assets.Write("materials/Blue.json", R"({"colors": {"_Color": [0, 0, 1, 1]}})");
    std::string objects = std::string(kSettings) + "," + kSun + R"(,
      {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera",
        "fields": {"fieldOfView": 60, "clearFlags": "SolidColor", "backgroundColor": [0, 0, 0, 1]}}]})";
    // Red at x = -3, -1 (mirrored), 3; blue at x = -2, 0, 2 (alternating, so one material's cubes are not
    // neighbours in the scene).
    const char* const materials[] = {"Red", "Blue", "Red", "Blue", "Blue", "Red"};
    const int xs[] = {-3, -2, -1, 0, 2, 3};
    for (int i = 0; i < 6; ++i) {
        const char* scale = xs[i] == -1 ? "[-0.6, 0.6, 0.6]" : "[0.6, 0.6, 0.6]";
        objects += R"(, {"name": "Cube )" + std::to_string(i) + R"(", "position": [)" +
                   std::to_string(xs[i]) + R"(, 0, 0], "scale": )" + scale +
                   R"(, "components": [{"type": "MeshRenderer", "fields": {"mesh": "Cube", "material":
                   {"asset": "materials/)" +
                   materials[i] + R"(.json"}}}]})";
    }
    auto shot = Shoot(R"({"objects": [)" + objects + "]}");
    ASSERT_NE(shot, nullptr);
    // 60 degrees of view over 1280 pixels at 10 units: one unit is about 111 pixels.
    const float pixelsPerUnit = 640 / (10 * std::tan(glm::radians(30.0f)));
    for (int i = 0; i < 6; ++i) {
        const int x = static_cast<int>(std::lround(360 + xs[i] * pixelsPerUnit));
        const Color seen = shot->GetPixel(x, 640);
        const bool red = std::string(materials[i]) == "Red";
        SCOPED_TRACE("cube at x = " + std::to_string(xs[i]));
        EXPECT_GT(red ? seen.r : seen.b, 0.3f);
        EXPECT_LT(red ? seen.b : seen.r, 0.1f);
        EXPECT_LT(seen.g, 0.1f);
    }
    // Between the cubes, the black background; where no cube stands (x = 1), too.
    for (float gap : {-2.5f, 1.0f}) {
        const Color seen = shot->GetPixel(static_cast<int>(std::lround(360 + gap * pixelsPerUnit)), 640);
        EXPECT_LT(seen.r + seen.g + seen.b, 0.05f) << "x = " << gap;
    }
}

// Seen from straight above: a tall cube's shadow on the floor behind it, a polished metal cube's bright
// frame along its top face's edges, and the sky beyond the floor's far and near edges (drawn after the
// meshes, only where they leave the view open).
TEST_F(OffscreenRenderTest, ShadowsMirrorFramesAndTheSkyBeyondTheFloor) {
    assets.Write("materials/Floor.json", R"({"colors": {"_Color": [0.8, 0.8, 0.8, 1]}})");
    assets.Write(
        "materials/Metal.json",
        R"({"colors": {"_Color": [0.5, 0.5, 0.5, 1]}, "floats": {"_Metallic": 1, "_Glossiness": 1}})");
    auto shot = Shoot(std::string(R"({"objects": [)") + kSettings + R"(,
      {"name": "Main Camera", "tag": "MainCamera", "position": [0, 10, 0], "rotation": [90, 0, 0],
        "components": [{"type": "Camera", "fields": {"fieldOfView": 60, "clearFlags": "Skybox"}}]},
      {"name": "Sun", "rotation": [60, 0, 0], "components": [{"type": "Light",
        "fields": {"intensity": 1, "shadows": true}}]},
      {"name": "Floor", "position": [0, -0.1, 0], "scale": [10, 0.2, 10], "components": [{"type": "MeshRenderer",
        "fields": {"mesh": "Cube", "material": {"asset": "materials/Floor.json"}}}]},
      {"name": "Tower", "position": [0, 1, 0], "scale": [1, 2, 1], "components": [{"type": "MeshRenderer",
        "fields": {"mesh": "Cube", "material": {"asset": "materials/Red.json"}}}]},
      {"name": "Mirror", "position": [-1.8, 0.5, -1.8], "components": [{"type": "MeshRenderer",
        "fields": {"mesh": "Cube", "material": {"asset": "materials/Metal.json"}}}]}]})");
    ASSERT_NE(shot, nullptr);
    // Looking down, +x is to the right and +z up the picture; on the floor one unit is about 111 pixels,
    // on the mirror's top, a unit nearer, about 123.
    const auto floor = [&](float x, float z) {
        const float unit = 640 / (10 * std::tan(glm::radians(30.0f)));
        return shot->GetPixel(static_cast<int>(std::lround(360 + x * unit)),
                              static_cast<int>(std::lround(640 - z * unit)));
    };
    const auto mirrorTop = [&](float x, float z) {
        const float unit = 640 / (9 * std::tan(glm::radians(30.0f)));
        return shot->GetPixel(static_cast<int>(std::lround(360 + x * unit)),
                              static_cast<int>(std::lround(640 - z * unit)));
    };
    // The sun shines down and forward (+z): the tower's shadow lies on the floor just behind it.
    const Color sunny = floor(0, -1.2f);
    const Color shaded = floor(0, 1.0f);
    EXPECT_GT(sunny.r, 0.5f);
    EXPECT_LT(shaded.r, sunny.r * 0.7f) << "behind the tower the floor is in its shadow";
    EXPECT_GT(floor(1.2f, 1.0f).r, shaded.r + 0.15f) << "beside the shadow the sun shines again";
    const Color middle = mirrorTop(-1.8f, -1.8f);
    const Color edge = mirrorTop(-1.32f, -1.8f);
    EXPECT_GT(edge.r, middle.r + 0.2f) << "the metal face's frame is bright";
    const Color sky = shot->GetPixel(360, 20);
    EXPECT_GT(sky.b, sky.r + 0.3f) << "beyond the floor's far edge the sky's top colour";
    EXPECT_GT(shot->GetPixel(360, 1270).r, 0.8f) << "beyond its near edge the sky's bottom colour";
}

// The sample count is a setting: with 4 samples a pixel a slanted edge is smoothed by colours between
// the cube's and the background's; with none every pixel is one or the other.
TEST_F(OffscreenRenderTest, MultisamplingSmoothsEdgesOnlyWhenAskedFor) {
    assets.Write("materials/Flat.json", R"({"shader": "Unlit", "colors": {"_Color": [1, 0, 0, 1]}})");
    const std::string scene = R"({"objects": [
      {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -5], "components": [{"type": "Camera",
        "fields": {"clearFlags": "SolidColor", "backgroundColor": [0, 0, 1, 1]}}]},
      {"name": "Cube", "rotation": [0, 0, 30], "components": [{"type": "MeshRenderer",
        "fields": {"mesh": "Cube", "material": {"asset": "materials/Flat.json"}}}]}]})";
    for (int samples : {0, 4}) {
        SCOPED_TRACE("samples " + std::to_string(samples));
        auto shot = Shoot(scene, 0.2, "--samples " + std::to_string(samples));
        ASSERT_NE(shot, nullptr);
        int between = 0;
        for (int y = 440; y < 840; ++y) {
            for (int x = 160; x < 560; ++x) {
                const Color c = shot->GetPixel(x, y);
                if (c.r > 0.1f && c.r < 0.9f) ++between;
            }
        }
        if (samples == 0) {
            EXPECT_EQ(between, 0);
        } else {
            EXPECT_GT(between, 100);
        }
    }
}

TEST_F(OffscreenRenderTest, ACameraDrawsIntoARenderTextureThatAQuadShows) {
    assets.Write("textures/Screen.json", R"({"renderTexture": {"width": 64, "height": 64}})");
    assets.Write("materials/Screen.json", R"({"shader": "Unlit", "colors": {"_Color": [1, 1, 1, 1]},
        "textures": {"_MainTex": {"asset": "textures/Screen.json"}}})");
    const std::string scene = R"({"objects": [
      {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -5], "components": [{"type": "Camera",
        "fields": {"clearFlags": "SolidColor", "backgroundColor": [0, 0, 1, 1]}}]},
      {"name": "Screen Camera", "position": [0, 100, 0], "components": [{"type": "Camera",
        "fields": {"clearFlags": "SolidColor", "backgroundColor": [0, 1, 0, 1], "depth": 10,
                   "targetTexture": {"asset": "textures/Screen.json"}}}]},
      {"name": "Screen", "scale": [2, 2, 1], "components": [{"type": "MeshRenderer",
        "fields": {"mesh": "Quad", "material": {"asset": "materials/Screen.json"}}}]}]})";
    // The second time the GL context is lost midway: the render target is made again on the new one.
    for (const char* more : {"", "--context-loss-at 0.1"}) {
        SCOPED_TRACE(more);
        auto shot = Shoot(scene, 0.2, more);
        ASSERT_NE(shot, nullptr);
        ExpectNear(shot->GetPixel(360, 640), {0, 1, 0, 1}, 0.02f,
                   "the quad shows the texture camera's green");
        ExpectNear(shot->GetPixel(20, 20), {0, 0, 1, 1}, 0.02f, "around it the main camera's blue");
    }
}

TEST_F(OffscreenRenderTest, TheWipeCoversEverything) {
    auto shot = Shoot(std::string(R"({"objects": [)") + kCamera + "," + kSettings + R"(,
      {"name": "Cube", "components": [{"type": "MeshRenderer", "fields": {"material": {"asset": "materials/Red.json"}}}]},
      {"name": "Wipe", "components": [{"type": "CameraWipe", "fields": {"inDuration": 1000,
        "inColor": [1, 1, 1, 1]}}]}]})");
    ASSERT_NE(shot, nullptr);
    ExpectNear(shot->GetPixel(360, 640), {1, 1, 1, 1}, 0.02f, "the cover is drawn over the cube");
    ExpectNear(shot->GetPixel(360, 0), {1, 1, 1, 1}, 0.02f, "and over the sky");
}

// A window of another shape than the game's: the camera's picture and the interface both stay in the
// centred portrait screen, and the picture of the window shows black bars around it.
TEST_F(OffscreenRenderTest, AWindowOfAnotherShapeShowsThePortraitScreenBetweenBars) {
    const std::string scene = R"({"objects": [
      {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera",
        "fields": {"clearFlags": "SolidColor", "backgroundColor": [0, 0, 1, 1]}}]},
      {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"},
        {"type": "CanvasScaler", "fields": {"referenceResolution": [720, 1280]}}],
       "children": [{"name": "Strip", "components": [
         {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0],
                                             "sizeDelta": [0, 100]}},
         {"type": "Image", "fields": {"color": [1, 0, 0, 1]}}]}]}]})";
    struct Case {
        const char* window;
        int w, h;
        int screenX, screenY, screenW, screenH;
    };
    // 400x200: a 113x200 screen from x 143; 200x600: a 200x467 screen from y 66 (rows from the top: 67).
    for (const Case& c :
         {Case{"400x200", 400, 200, 143, 0, 113, 200}, Case{"200x600", 200, 600, 0, 67, 200, 467}}) {
        SCOPED_TRACE(c.window);
        auto shot = Shoot(scene, 0.2, std::string("--window-size ") + c.window);
        ASSERT_NE(shot, nullptr);
        EXPECT_EQ(shot->width(), c.w) << "the picture is the window's";
        EXPECT_EQ(shot->height(), c.h);
        const int midX = c.screenX + c.screenW / 2;
        const int midY = c.screenY + c.screenH / 2;
        ExpectNear(shot->GetPixel(midX, midY), {0, 0, 1, 1}, 0.02f, "the camera fills the screen");
        ExpectNear(shot->GetPixel(midX, c.screenY + c.screenH - 2), {1, 0, 0, 1}, 0.02f,
                   "the strip lies along the screen's bottom edge");
        ExpectNear(shot->GetPixel(c.screenX + 1, midY), {0, 0, 1, 1}, 0.02f, "up to the screen's left edge");
        if (c.screenX > 0) {
            ExpectNear(shot->GetPixel(c.screenX - 2, midY), {0, 0, 0, 1}, 0.02f, "a bar on the left");
            ExpectNear(shot->GetPixel(c.screenX - 2, c.screenY + c.screenH - 2), {0, 0, 0, 1}, 0.02f,
                       "the strip stops at the bar");
            ExpectNear(shot->GetPixel(c.w - 2, midY), {0, 0, 0, 1}, 0.02f, "and one on the right");
        } else {
            ExpectNear(shot->GetPixel(midX, c.screenY - 2), {0, 0, 0, 1}, 0.02f, "a bar above");
            ExpectNear(shot->GetPixel(midX, c.screenY + c.screenH + 2), {0, 0, 0, 1}, 0.02f, "and below");
        }
    }
}

TEST(OffscreenRenderFailureTest, WithoutADisplayTheScreenshotFailsWithAClearMessage) {
    ScratchFolder folder;
    const RunResult run =
        RunChainshot(folder,
                     "--headless --data-dir '" + folder.path().string() + "' --screenshot '" +
                         (folder.path() / "x.png").string() + "' --at 0.1",
                     false);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.output.find("needs a display"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("xvfb-run"), std::string::npos) << run.output;
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "x.png"));
}

// The shipped test level while the player aims: the sky above, the white aim line between the ball and
// the mirror, the orange dominoes where the line ends. Looked for in small windows, so that rasterising a
// pixel either way does not matter.
TEST_F(OffscreenRenderTest, TheTestLevelShowsTheAimLineAndTheDominoes) {
    const std::filesystem::path root = std::filesystem::path(CHAINSHOT_TEST_DIR).parent_path();
    const auto png = output.path() / "aim.png";
    const RunResult run = RunChainshot(output,
                                       "--headless --data-dir '" + output.path().string() + "' --scenario '" +
                                           (root / "tools/render/level_aim.json").string() +
                                           "' --screenshot '" + png.string() + "' --at 1.4",
                                       true);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    LogCapture log;
    auto shot = Texture::Load(png);
    ASSERT_NE(shot, nullptr) << run.output;
    auto anyIn = [&](int x0, int x1, int y0, int y1, auto&& wanted) {
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                if (wanted(shot->GetPixel(x, y))) return true;
            }
        }
        return false;
    };
    const Color sky = shot->GetPixel(360, 40);
    EXPECT_GT(sky.b, sky.r + 0.2f) << "the top of the view is blue sky";
    EXPECT_TRUE(anyIn(345, 375, 750, 770, [](Color c) { return c.r > 0.9f && c.g > 0.9f && c.b > 0.9f; }))
        << "the aim line runs up from the ball";
    EXPECT_FALSE(anyIn(500, 520, 750, 770, [](Color c) { return c.r > 0.9f && c.g > 0.9f && c.b > 0.9f; }))
        << "and nowhere else on that row";
    EXPECT_TRUE(anyIn(115, 150, 600, 645, [](Color c) {
        return c.r > 0.7f && c.g > 0.3f && c.g < 0.7f && c.b < 0.35f;
    })) << "an orange domino stands where the line ends";
}

// A phone destroys the GL context when the app pauses. The game's home screen (meshes, sky, pictures, text
// from the glyph atlas, the camera wipe's covers) drawn after its context was destroyed and made again
// matches, pixel for pixel, the same moment drawn without the loss.
TEST_F(OffscreenRenderTest, ALostContextIsRebuiltAndTheFrameIsTheSame) {
    std::shared_ptr<Texture> shots[2];
    for (int lose = 0; lose < 2; ++lose) {
        const ScratchFolder data;
        const auto png = output.path() / (lose ? "lost.png" : "kept.png");
        const RunResult run = RunChainshot(output,
                                           "--headless --seed 5 --data-dir '" + data.path().string() +
                                               "' --scene Start --screenshot '" + png.string() +
                                               "' --at 1.5" + (lose ? " --context-loss-at 0.75" : ""),
                                           true);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(run.output.find("GL context lost and made again") != std::string::npos, lose == 1)
            << run.output;
        LogCapture log;
        shots[lose] = Texture::Load(png);
        ASSERT_NE(shots[lose], nullptr) << run.output;
    }
    ASSERT_EQ(shots[0]->width(), shots[1]->width());
    ASSERT_EQ(shots[0]->height(), shots[1]->height());
    const auto& kept = shots[0]->pixels();
    const auto& lost = shots[1]->pixels();
    size_t differing = 0;
    std::set<uint32_t> colours;
    for (size_t i = 0; i + 3 < kept.size(); i += 4) {
        for (size_t c = 0; c < 3; ++c) {
            if (std::abs(int(kept[i + c]) - int(lost[i + c])) > 2) {
                ++differing;
                break;
            }
        }
        colours.insert(uint32_t(kept[i]) << 16 | uint32_t(kept[i + 1]) << 8 | kept[i + 2]);
    }
    EXPECT_EQ(differing, 0u) << "pixels that differ after the context was made again";
    EXPECT_GT(colours.size(), 50u) << "the frame shows the game, not one flat colour";
}

TEST_F(OffscreenRenderTest, InterfacePicturesDoNotBleedAcrossTheirEdges) {
    // Opaque at the top, clear at the bottom: a picture that repeats would show its top row along the
    // bottom edge of the image.
    Texture fade;
    std::vector<uint8_t> rgba(4 * 64 * 4, 255);
    for (int y = 32; y < 64; ++y) {
        for (int x = 0; x < 4; ++x) rgba[static_cast<size_t>((y * 4 + x) * 4 + 3)] = 0;
    }
    fade.SetPixels(4, 64, std::move(rgba));
    ASSERT_TRUE(fade.WritePng(assets.path() / "pictures/fade.png"));
    auto shot = Shoot(R"({"objects": [
      {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera",
        "fields": {"clearFlags": "SolidColor", "backgroundColor": [0, 0, 1, 1]}}]},
      {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
        {"name": "Fade", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [400, 640]}},
          {"type": "Image", "fields": {"color": [1, 0, 0, 1], "sprite": {"asset": "pictures/fade.png"}}}]}]}]})");
    ASSERT_NE(shot, nullptr);
    ExpectNear(shot->GetPixel(360, 400), {1, 0, 0, 1}, 0.02f, "the opaque half");
    ExpectNear(shot->GetPixel(360, 958), {0, 0, 1, 1}, 0.02f, "just inside the clear bottom edge");
}

}  // namespace
}  // namespace engine
