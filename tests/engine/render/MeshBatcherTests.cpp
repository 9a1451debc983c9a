// Grouping a pass's mesh draws into instanced calls: what may share a call, in which order the calls and
// their instances come, and how a depth pass groups by shape alone.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Mesh.h"
#include "engine/render/MeshBatcher.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {

using Match = MeshBatcher::Match;
using Order = MeshBatcher::Order;

// The batches as text: each call lists the indexes of its draws, "|" between calls, "~" marks a mirrored one.
std::string Calls(const std::vector<MeshDraw>& draws, Match match, Order order) {
    std::vector<const MeshDraw*> pointers;
    for (const MeshDraw& draw : draws) pointers.push_back(&draw);
    MeshBatcher batcher;
    batcher.Batch(pointers, match, order);
    std::string text;
    for (const MeshBatch& batch : batcher.batches()) {
        if (!text.empty()) text += "|";
        if (batch.mirrored) text += "~";
        for (size_t i = 0; i < batch.count; ++i) {
            if (i > 0) text += ",";
            text += std::to_string(batcher.draws()[batch.firstDraw + i] - draws.data());
        }
        EXPECT_EQ(batcher.draws()[batch.firstDraw], batch.first);
    }
    return text;
}

MeshDraw Draw(MeshShape mesh = MeshShape::Cube, float x = 0) {
    MeshDraw draw;
    draw.mesh = mesh;
    draw.model = glm::translate(Matrix4(1.0f), Vector3(x, 0, 0));
    return draw;
}

TEST(MeshBatcher, OneCallPerShapeAndMaterialInTheOrderTheyFirstCome) {
    using P = MeshShape;
    MeshDraw red = Draw();
    red.color = {1, 0, 0, 1};
    const std::vector<MeshDraw> draws = {Draw(P::Cube, 0),   Draw(P::Sphere, 1), Draw(P::Cube, 2), red,
                                         Draw(P::Sphere, 4), Draw(P::Cube, 5)};
    EXPECT_EQ(Calls(draws, Match::Look, Order::FirstCome), "0,2,5|1,4|3");
    // See-through draws keep their far-to-near order: only neighbours join.
    EXPECT_EQ(Calls(draws, Match::Look, Order::Kept), "0|1|2|3|4|5");
    const std::vector<MeshDraw> runs = {Draw(), Draw(), red, red, Draw()};
    EXPECT_EQ(Calls(runs, Match::Look, Order::Kept), "0,1|2,3|4");
    // Depth alone: the material does not matter.
    EXPECT_EQ(Calls(draws, Match::Shape, Order::FirstCome), "0,2,3,5|1,4");
    EXPECT_EQ(Calls({}, Match::Look, Order::FirstCome), "");
}

TEST(MeshBatcher, EveryPartOfTheLookAndTheHandednessSplitsACall) {
    const auto texture = std::make_shared<Texture>();
    struct Case {
        const char* what;
        void (*change)(MeshDraw&, const std::shared_ptr<Texture>&);
    };
    const Case cases[] = {
        {"colour", [](MeshDraw& d, const auto&) { d.color.r = 0.5f; }},
        {"texture", [](MeshDraw& d, const auto& t) { d.texture = t; }},
        {"tiling", [](MeshDraw& d, const auto&) { d.tiling = 2; }},
        {"unlit", [](MeshDraw& d, const auto&) { d.lit = false; }},
        {"metallic", [](MeshDraw& d, const auto&) { d.metallic = 0.5f; }},
        {"glossiness", [](MeshDraw& d, const auto&) { d.glossiness = 0.5f; }},
        {"shadows received", [](MeshDraw& d, const auto&) { d.receiveShadows = false; }},
    };
    for (const Case& c : cases) {
        std::vector<MeshDraw> draws = {Draw(), Draw(), Draw()};
        c.change(draws[1], texture);
        EXPECT_EQ(Calls(draws, Match::Look, Order::FirstCome), "0,2|1") << c.what;
        EXPECT_EQ(Calls(draws, Match::Shape, Order::FirstCome), "0,1,2") << c.what;
    }
    // Casting shadows is the pass's choice of draws, not a look.
    std::vector<MeshDraw> casts = {Draw(), Draw()};
    casts[1].castShadows = false;
    EXPECT_EQ(Calls(casts, Match::Look, Order::FirstCome), "0,1");

    // A mirrored scale winds the triangles the other way; a depth pass draws both sides anyway.
    std::vector<MeshDraw> mirrored = {Draw(), Draw(), Draw()};
    mirrored[1].model = glm::scale(mirrored[1].model, Vector3(-1, 1, 1));
    EXPECT_EQ(Calls(mirrored, Match::Look, Order::FirstCome), "0,2|~1");
    EXPECT_EQ(Calls(mirrored, Match::Shape, Order::FirstCome), "0,1,2");
}

// Opaque draws nearest first, so hidden fragments fail the depth test before they are shaded: each call
// opens at its nearest draw and lists its instances near to far; draws as far keep the scene's order.
TEST(MeshBatcher, DrawsSortedByDistanceFromTheEye) {
    using P = MeshShape;
    MeshDraw red = Draw(P::Cube, 1);
    red.color = {1, 0, 0, 1};
    const std::vector<MeshDraw> draws = {Draw(P::Cube, 9), Draw(P::Sphere, 4), red, Draw(P::Cube, 2),
                                         Draw(P::Cube, -2)};
    const auto sorted = [&](Distance order) {
        std::vector<const MeshDraw*> pointers;
        for (const MeshDraw& draw : draws) pointers.push_back(&draw);
        SortByDistance(pointers, Vector3(0, 0, 0), order);
        std::string text;
        for (const MeshDraw* draw : pointers) text += std::to_string(draw - draws.data());
        return text;
    };
    EXPECT_EQ(sorted(Distance::NearestFirst), "23410") << "3 and 4 are as far: scene order";
    EXPECT_EQ(sorted(Distance::FarthestFirst), "01342");

    std::vector<const MeshDraw*> pointers;
    for (const MeshDraw& draw : draws) pointers.push_back(&draw);
    SortByDistance(pointers, Vector3(0, 0, 0), Distance::NearestFirst);
    MeshBatcher batcher;
    batcher.Batch(pointers, Match::Look, Order::FirstCome);
    std::string calls;
    for (const MeshBatch& batch : batcher.batches()) {
        if (!calls.empty()) calls += "|";
        for (size_t i = 0; i < batch.count; ++i)
            calls += std::to_string(batcher.draws()[batch.firstDraw + i] - draws.data());
    }
    EXPECT_EQ(calls, "2|340|1");
}

TEST(MeshBatcher, MeshFilesShareACallOnlyWithTheSameFile) {
    const auto star = std::make_shared<Mesh>();
    const auto arrow = std::make_shared<Mesh>();
    std::vector<MeshDraw> draws(4, Draw(MeshShape::File));
    draws[0].file = star;
    draws[1].file = arrow;
    draws[2].file = star;
    draws[3] = Draw(MeshShape::Cube);
    EXPECT_EQ(Calls(draws, Match::Look, Order::FirstCome), "0,2|1|3");
    EXPECT_EQ(Calls(draws, Match::Shape, Order::FirstCome), "0,2|1|3");
}

}  // namespace
}  // namespace engine
