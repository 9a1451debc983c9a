// Reading a GL context's version from its GL_VERSION text, as drivers on phones and desktops write it.
#include "engine/render/GlVersion.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Every driver text is parsed once, and that result is then given to DrawsGlEs3, so a misread
// number can also show up as a wrong verdict on drawing.
TEST(GlVersion, ReadsWhatDriversWrite) {
    struct Case {
        const char* text;
        int major, minor;
        bool es, draws;
    };
    // The last column pins the cut-offs: ES draws from 3.0 but desktop GL only from 4.3, so 4.2 is
    // refused while ES 3.0 passes. "10.12" must give 10 and 12, so neither number may be read as a
    // single digit.
    const Case cases[] = {
        {"OpenGL ES 3.2 Mesa 22.3.6", 3, 2, true, true},
        {"OpenGL ES 3.0 V@415.0 (GIT@663be55, I724753c5e3, 1573037262) (Date:11/06/19)", 3, 0, true, true},
        {"OpenGL ES 3.1 v1.r26p0-01rel0", 3, 1, true, true},
        {"OpenGL ES 2.0 build 1.13@5776728", 2, 0, true, false},
        {"OpenGL ES-CM 1.1 Mesa 22.3.6", 1, 1, true, false},
        {"4.6 (Core Profile) Mesa 22.3.6", 4, 6, false, true},
        {"4.5 (Compatibility Profile) Mesa 22.3.6", 4, 5, false, true},
        {"4.3.0 NVIDIA 390.157", 4, 3, false, true},
        {"4.2.0 NVIDIA", 4, 2, false, false},
        {"3.3 (Core Profile) Mesa 20.0.8", 3, 3, false, false},
        {"10.12 future", 10, 12, false, true},
    };
    for (const Case& c : cases) {
        const auto version = engine::ParseGlVersion(c.text);
        // Stops the test here on an empty result, since the lines below dereference it.
        ASSERT_TRUE(version) << c.text;
        EXPECT_EQ(version->major, c.major) << c.text;
        EXPECT_EQ(version->minor, c.minor) << c.text;
        EXPECT_EQ(version->es, c.es) << c.text;
        EXPECT_EQ(engine::DrawsGlEs3(*version), c.draws) << c.text;
    }
    EXPECT_EQ(engine::Describe(*engine::ParseGlVersion("OpenGL ES 2.0 build")), "GL ES 2.0");
    EXPECT_EQ(engine::Describe(*engine::ParseGlVersion("4.2.0 NVIDIA")), "desktop GL 4.2");
}

TEST(GlVersion, TextWithoutAVersionIsRefused) {
    // Both numbers are required: "3." and "OpenGL ES 3" lack the minor, "OpenGL ES .2" the major,
    // and neither is filled in as 0.
    for (const char* text : {"", "OpenGL ES", "OpenGL ES 3", "garbage", "3.", "OpenGL ES .2"})
        EXPECT_FALSE(engine::ParseGlVersion(text)) << '"' << text << '"';
}

}  // namespace
