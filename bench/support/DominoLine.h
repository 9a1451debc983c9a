// A straight line of standing dominoes along +x on a ground box, as the physics benchmarks lay it out.
#pragma once

#include <vector>

#include "engine/physics/PhysicsWorld.h"

namespace bench {

// Dominoes 0.1 x 0.5 x 0.25 standing `spacing` apart from the origin; the ground reaches 2 past each end.
inline std::vector<engine::BodyId> LayDominoLine(engine::PhysicsWorld& world, int count, float spacing) {
    engine::BodyDesc ground;
    ground.shape = engine::ShapeDesc::Box({count * spacing / 2 + 2, 0.5f, 5});
    ground.position = {count * spacing / 2, -0.5f, 0};
    (void)world.CreateBody(ground);
    std::vector<engine::BodyId> dominoes;
    for (int i = 0; i < count; ++i) {
        engine::BodyDesc d;
        d.shape = engine::ShapeDesc::Box({0.05f, 0.25f, 0.125f});
        d.position = {i * spacing, 0.25f, 0};
        d.mass = 1.0f;
        dominoes.push_back(world.CreateBody(d));
    }
    return dominoes;
}

}  // namespace bench
