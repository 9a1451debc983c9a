// Gathers a RenderFrame from the running scene: enabled cameras in drawing order, mesh renderers with their
// materials, line renderers as ribbons and particles as quads turned towards each camera, the main light,
// the sky and the camera wipes' covers.
#pragma once

#include <vector>

#include "engine/render/RenderFrame.h"

namespace engine {

class World;
class GameObject;
class Camera;
class MeshRenderer;
class LineRenderer;
class ParticleSystem;
class Light;
class CameraWipe;

class FrameBuilder {
public:
    // Refills the frame; its lists keep their memory from frame to frame.
    void Build(World& world, RenderFrame& frame);

private:
    void Collect(GameObject& object);
    void AddLine(const LineRenderer& line, const CameraView& view, const Vector3& cameraForward, bool ortho,
                 RenderFrame& frame);
    void AddParticles(const ParticleSystem& particles, const CameraView& view,
                      const Quaternion& cameraRotation, RenderFrame& frame);

    std::vector<Camera*> cameras_;
    std::vector<MeshRenderer*> meshes_;
    std::vector<LineRenderer*> lines_;
    std::vector<ParticleSystem*> particles_;
    std::vector<Light*> lights_;
    std::vector<CameraWipe*> wipes_;
    std::vector<size_t> order_;  // particle sorting
};

}  // namespace engine
