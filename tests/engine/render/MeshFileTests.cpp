// Mesh files: OBJ text read into vertices and triangles (corner forms, quads fanned, negative indices,
// flat normals where none are given), broken text reported by line, loading through Assets with its
// cache, the shipped star, and a File renderer that draws its mesh or, when the file is bad, nothing.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/render/FrameBuilder.h"
#include "engine/render/Mesh.h"
#include "engine/render/ObjReader.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace engine {
namespace {

using rendertest::RenderWorldTest;

// Every triangle winds counter-clockwise around its vertices' normals.
void ExpectWoundOutwards(const MeshData& mesh) {
    // A fatal assertion here leaves only this helper, so the calling test carries on. The check
    // keeps `i + 2` inside the index list in the loop below.
    ASSERT_EQ(mesh.indices.size() % 3, 0u);
    for (size_t i = 0; i < mesh.indices.size(); i += 3) {
        // The largest of the three indices is checked before any is used, since `operator[]` on
        // the vertex vector does not check its range.
        ASSERT_LT(std::max({mesh.indices[i], mesh.indices[i + 1], mesh.indices[i + 2]}),
                  mesh.vertices.size());
        const MeshVertex& a = mesh.vertices[mesh.indices[i]];
        const MeshVertex& b = mesh.vertices[mesh.indices[i + 1]];
        const MeshVertex& c = mesh.vertices[mesh.indices[i + 2]];
        // For corners (0,0,0), (1,0,0), (1,1,0) the edges cross to (0,0,1). Against three +Z
        // normals the dot product is 3; swapping two corners makes it -3.
        const Vector3 face = glm::cross(b.position - a.position, c.position - a.position);
        // The comparison is strict, so a triangle with no area, whose cross product is zero, fails
        // too.
        EXPECT_GT(glm::dot(face, a.normal + b.normal + c.normal), 0) << "triangle " << i / 3;
    }
}

// A unit square facing +Z as a quad with uvs, and a triangle under it with no normals.
constexpr const char* kGoodObj = R"(# a test shape
o Square
v 0 0 0
v 1 0 0
v 1 1 0
v 0 1 0
vt 0 0
vt 1 0
vt 1 1
vt 0 1
vn 0 0 2
s off
usemtl none
f 1/1/1 2/2/1 3/3/1 4/4/1

v 0 0 -1
v 1 0 -1
v 0 -1 -1
f -3 -2 -1
)";

TEST(ObjReaderTest, ReadsQuadsTrianglesUvsAndFlatNormals) {
    const ObjReadResult read = ReadObj(kGoodObj);
    ASSERT_TRUE(read.mesh) << read.error;
    const MeshData& mesh = *read.mesh;
    EXPECT_EQ(mesh.indices.size(), 9u) << "the quad is two triangles, the triangle one";
    // The quad's two triangles share its four corners, and the triangle below adds three of its
    // own.
    EXPECT_EQ(mesh.vertices.size(), 7u);
    ExpectWoundOutwards(mesh);
    // Vertices are expected in the order the faces first name them, so index 2 is the quad's
    // corner `3/3/1`.
    EXPECT_TRUE(math::Near(mesh.vertices[2].position, {1, 1, 0}));
    EXPECT_TRUE(math::Near(mesh.vertices[2].normal, {0, 0, 1})) << "normals are made unit length";
    EXPECT_EQ(mesh.vertices[2].uv, Vector2(1, 1));
    // The last face counts back from the newest positions and, naming no normal, gets its own.
    EXPECT_TRUE(math::Near(mesh.vertices[6].position, {0, -1, -1}));
    // With seven positions read, -3 -2 -1 mean the fifth to the seventh. Their edges (1,0,0) and
    // (0,-1,0) cross to (0,0,-1), so the triangle faces away from the quad.
    EXPECT_TRUE(math::Near(mesh.vertices[6].normal, {0, 0, -1}));
    // A corner that names no uv gets zero.
    EXPECT_EQ(mesh.vertices[6].uv, Vector2(0, 0));
}

TEST(ObjReaderTest, SharesCornersThatRepeatAndAcceptsWindowsLineEnds) {
    const ObjReadResult read = ReadObj(
        "v 0 0 0\r\nv 1 0 0\r\nv 1 1 0\r\nv 0 1 0\r\nvn 0 0 1\r\nf 1//1 2//1 3//1\r\nf 1//1 3//1 4//1\r\n");
    ASSERT_TRUE(read.mesh) << read.error;
    EXPECT_EQ(read.mesh->vertices.size(), 4u);
    // Both faces name `1//1` and `3//1`, so six corners come down to four vertices, numbered by
    // first use. A different numbering would fail here even if it drew the same shape.
    EXPECT_EQ(read.mesh->indices, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));
}

TEST(ObjReaderTest, BrokenTextNamesTheLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Lines count from 1. Several of these texts also have no face, yet the bad line is what must
    // be reported; "no faces" is for text whose lines are all readable. 1e39 is a proper number
    // but above a float's largest value, about 3.4e38. Index 0 names nothing, as positions count
    // from 1 and negative indices count back from the newest.
    const Case cases[] = {
        {"v 0 0 0\nv 1 0 zero\n", "line 2: \"zero\" is not a number"},
        {"v 0 0\n", "line 1: \"v\" needs 3 numbers"},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 4\n", "line 4: position index \"4\" is out of range"},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1/1 2/1 3/1\n", "line 4: uv index \"1\" is out of range"},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0 1\nf 1//1 2//2 3//1\n",
         "line 5: normal index \"2\" is out of range"},
        {"v 0 0 0\nv 1 0 0\nf 1 2\n", "line 3: a face needs at least three corners"},
        {"v 0 0 0\nvn 0 0 0\n", "line 2: a zero-length normal"},
        {"v 0 0 0\nvn 0 1e39 0\n", "line 2: \"1e39\" is out of range"},
        {"v nan 0 0\n", "line 1: \"nan\" is not a number"},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 0 1 2\n", "line 4: position index \"0\" is out of range"},
        {"# only a comment\nv 0 0 0\n", "no faces"},
        {"", "no faces"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ObjReadResult read = ReadObj(c.text);
        EXPECT_FALSE(read.mesh);
        EXPECT_EQ(read.error, c.error);
    }
}

TEST(ObjReaderTest, HugeAndTinyNumbersKeepUnitNormals) {
    struct Case {
        const char* text;
        Vector3 normal;
    };
    // Squaring 1e30 overflows a float and squaring 1e-30 gives zero, so a plain float normalise
    // would lose these directions. In the quad, even the edge from -3e38 to 3e38 is too long for a
    // float, before anything is multiplied.
    const Case cases[] = {
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0 1e30\nf 1//1 2//1 3//1\n", {0, 0, 1}},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nvn 3e38 3e38 0\nf 1//1 2//1 3//1\n", {0.70710678f, 0.70710678f, 0}},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nvn 1e-30 0 0\nf 1//1 2//1 3//1\n", {1, 0, 0}},
        // Flat normals of faces whose edges' products overflow a float.
        {"v 0 0 0\nv 1e30 0 0\nv 0 1e30 0\nf 1 2 3\n", {0, 0, 1}},
        {"v -3e38 -3e38 0\nv 3e38 -3e38 0\nv 3e38 3e38 0\nv -3e38 3e38 0\nf 1 2 3 4\n", {0, 0, 1}},
        {"v 0 0 0\nv 1e-30 0 0\nv 0 0 1e-30\nf 1 2 3\n", {0, -1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ObjReadResult read = ReadObj(c.text);
        ASSERT_TRUE(read.mesh) << read.error;
        for (const MeshVertex& v : read.mesh->vertices) EXPECT_TRUE(math::Near(v.normal, c.normal));
    }
}

class MeshFileTest : public RenderWorldTest {};

TEST_F(MeshFileTest, AssetsLoadAGoodFileOnceAndLogBrokenOrMissingOnes) {
    // The cache outlives a single test, so it is emptied first, lest a mesh loaded earlier under
    // the same path be returned instead of the file written here.
    Assets::ClearCache();
    assets.Write("meshes/square.obj", kGoodObj);
    assets.Write("meshes/broken.obj", "v 0 0 0\nf 1 1 9\n");
    // The content is the good shape, so only the file's extension can make this load fail.
    assets.Write("meshes/square.txt", kGoodObj);
    LogCapture log;
    const std::shared_ptr<Mesh> mesh = Assets::Load<Mesh>("meshes/square.obj");
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->name, "square");
    // The extent is measured from the origin, not from the middle of the shape: x runs from 0 to 1
    // and z from -1 to 0, yet both give 1, where half the box's size would be 0.5.
    EXPECT_TRUE(math::Near(mesh->halfExtent, {1, 1, 1}));
    // This compares pointers, so an equal mesh read a second time would not pass.
    EXPECT_EQ(Assets::Load<Mesh>("meshes/square.obj"), mesh) << "loaded once, then cached";
    // This has to come before the loads below, which log errors on purpose.
    EXPECT_EQ(log.ErrorCount(), 0);

    EXPECT_EQ(Assets::Load<Mesh>("meshes/broken.obj"), nullptr);
    EXPECT_TRUE(log.Contains("\"meshes/broken.obj\" is broken: line 2: position index \"9\" is out of range",
                             LogLevel::Error));
    EXPECT_EQ(Assets::Load<Mesh>("meshes/none.obj"), nullptr);
    EXPECT_TRUE(log.Contains("no asset \"meshes/none.obj\"", LogLevel::Error));
    EXPECT_EQ(Assets::Load<Mesh>("meshes/square.txt"), nullptr);
    EXPECT_TRUE(log.Contains("only Wavefront .obj files", LogLevel::Error));
    Assets::ClearCache();
}

TEST_F(MeshFileTest, TheShippedStarIsClosedAndWoundOutwards) {
    // Points loading at the repository's own assets rather than the test's scratch files.
    Assets::SetRoot(std::filesystem::path(CHAINSHOT_TEST_DIR) / ".." / "assets");
    Assets::ClearCache();
    const std::shared_ptr<Mesh> star = Assets::Load<Mesh>("meshes/star.obj");
    ASSERT_NE(star, nullptr);
    EXPECT_NEAR(star->halfExtent.y, 0.5f, 1e-4f);
    EXPECT_NEAR(star->halfExtent.z, 0.1f, 1e-4f);
    ExpectWoundOutwards(star->data);
    Assets::ClearCache();
}

TEST_F(MeshFileTest, FileRenderersDrawTheirMeshOrNothing) {
    Assets::ClearCache();
    assets.Write("meshes/square.obj", kGoodObj);
    assets.Write("meshes/broken.obj", "v 0 0 0\n");
    LogCapture log;
    ASSERT_TRUE(LoadScene(R"({"objects": [
      {"name": "Camera", "components": [{"type": "Camera"}]},
      {"name": "Good", "position": [0, 1, 0], "components": [{"type": "MeshRenderer",
        "fields": {"mesh": "File", "meshFile": "meshes/square.obj"}}]},
      {"name": "Broken", "components": [{"type": "MeshRenderer",
        "fields": {"mesh": "File", "meshFile": "meshes/broken.obj"}}]},
      {"name": "Unnamed", "components": [{"type": "MeshRenderer", "fields": {"mesh": "File"}}]}
    ]})"));
    FrameBuilder builder;
    RenderFrame frame;
    // Three builds go into the same frame. The single mesh expected below shows that each build
    // replaces the last one's list, and the report count that errors are not repeated.
    for (int i = 0; i < 3; ++i) builder.Build(world, frame);
    ASSERT_EQ(frame.meshes.size(), 1u);
    EXPECT_EQ(frame.meshes[0].mesh, MeshShape::File);
    ASSERT_NE(frame.meshes[0].file, nullptr);
    EXPECT_EQ(frame.meshes[0].file->name, "square");
    // glm matrices are stored by column, so `model[3]` holds the translation, here the object's
    // position.
    EXPECT_TRUE(math::Near(Vector3(frame.meshes[0].model[3]), {0, 1, 0}));
    EXPECT_TRUE(log.Contains("\"meshes/broken.obj\" is broken: no faces", LogLevel::Error));
    EXPECT_TRUE(log.Contains("MeshRenderer on \"Broken\": draws nothing", LogLevel::Error));
    EXPECT_TRUE(
        log.Contains("MeshRenderer on \"Unnamed\": mesh is File but meshFile is empty", LogLevel::Error));
    // Three lines are expected: one about each of the two bad renderers and one from loading the
    // broken mesh. Repeated on every build they would come to nine.
    int reports = 0;
    for (const LogCapture::Line& line : log.lines()) {
        if (line.text.find("MeshRenderer on") != std::string::npos ||
            line.text.find("Mesh:") != std::string::npos)
            ++reports;
    }
    EXPECT_EQ(reports, 3) << "each bad renderer is reported once, not every frame";
    Assets::ClearCache();
}

}  // namespace
}  // namespace engine
