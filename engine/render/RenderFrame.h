// What one frame draws, gathered from the scene: the cameras in drawing order, the meshes, the camera-facing
// sprites (line ribbons and particles) each camera sees, the main light and the transition covers. Plain
// data, so a backend only draws it and tests can read it.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/CameraClearFlags.h"
#include "engine/render/MeshShape.h"

namespace engine {

class Texture;
struct Mesh;

struct MeshDraw {
    MeshShape mesh = MeshShape::Cube;
    std::shared_ptr<const Mesh> file;  // the loaded shape when mesh is File
    Matrix4 model{1.0f};
    Color color{1, 1, 1, 1};
    std::shared_ptr<Texture> texture;  // "_MainTex", or null for plain colour
    float tiling = 1;                  // "_Tiling": repeats of the texture across each face
    bool lit = true;                   // false: the "Unlit" shader
    float metallic = 0;                // "_Metallic"
    float glossiness = 0;              // "_Glossiness"
    bool castShadows = true;
    bool receiveShadows = true;
};

struct SpriteVertex {
    Vector3 position;
    Vector2 uv;
    Color color;
};

// A run of triangles (three vertices each) of one texture and blend, drawn unlit without writing depth.
struct SpriteBatch {
    enum class Blend { Alpha, Additive };
    size_t firstVertex = 0;
    size_t vertexCount = 0;
    std::shared_ptr<Texture> texture;  // null: plain white (lines) or, with `softDot`, a round soft spot
    bool softDot = false;
    Blend blend = Blend::Alpha;
};

struct CameraView {
    Matrix4 view{1.0f};
    Matrix4 projection{1.0f};
    Vector3 position{0, 0, 0};
    Vector4 pixelRect{0, 0, 1, 1};  // x, y, width, height in pixels of its target
    CameraClearFlags clear = CameraClearFlags::Skybox;
    Color background{0, 0, 0, 1};
    std::shared_ptr<Texture> target;  // null: the screen
    size_t firstBatch = 0;            // its sprites: batches [firstBatch, firstBatch + batchCount)
    size_t batchCount = 0;
};

struct LightDraw {
    Vector3 direction{0, -1, 0};  // where the light travels
    Color color{1, 1, 1, 1};
    float intensity = 1;
    bool shadows = false;
    float shadowStrength = 1;
};

// A transition cover: a rectangle of the screen (0..1, origin bottom left) in a colour with alpha.
struct CoverDraw {
    Vector4 rect{0, 0, 1, 1};
    Color color{0, 0, 0, 1};
};

struct RenderFrame {
    int width = 1;  // the game's screen, pixels
    int height = 1;
    // The window around it and where the screen sits in it (pixels from the bottom left); the rest is bars.
    int windowWidth = 1;
    int windowHeight = 1;
    int screenX = 0;
    int screenY = 0;
    std::vector<CameraView> cameras;  // in drawing order
    std::vector<MeshDraw> meshes;
    std::vector<SpriteVertex> spriteVertices;
    std::vector<SpriteBatch> batches;
    LightDraw light;
    Color ambient{0.35f, 0.35f, 0.4f, 1};
    Color skyTop{0.55f, 0.7f, 0.9f, 1};  // the sky gradient, also what shiny surfaces reflect
    Color skyBottom{0.2f, 0.3f, 0.45f, 1};
    bool hasSky = false;  // a sky material is set: Skybox cameras draw the gradient, else their background
    std::vector<CoverDraw> covers;

    // Empties every list and keeps their memory, so steady frames allocate nothing.
    void Clear() {
        cameras.clear();
        meshes.clear();
        spriteVertices.clear();
        batches.clear();
        covers.clear();
        hasSky = false;
    }
};

}  // namespace engine
