/*
 * Connects collider components to the running physics module and describes their shapes to it.
 * Enabling a collider attaches it, while disabling, destroying or deleting it detaches it; each
 * call looks up the current module and does nothing when there is none. Shape() builds a fresh
 * unscaled description from the public fields on every call, with the center as its offset. Mesh
 * colliders generate their triangles from a primitive's name or copy the given lists.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Log.h"
#include "engine/physics/PhysicsModule.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/GameObject.h"

namespace engine {

// Registers "Collider" and its shapes "BoxCollider", "SphereCollider", "CapsuleCollider" and "MeshCollider"
// (name, fields, methods); called by RegisterEngineTypes().
void RegisterCollider() {
    // The private isTrigger_ can be named here because Collider declares this function a friend.
    Register<Collider>("Collider")
        .Field("center", &Collider::center)
        .Field("isTrigger", &Collider::isTrigger_)
        .Field("friction", &Collider::friction)
        .Field("bounciness", &Collider::bounciness)
        .Method("SetTrigger", &Collider::SetTrigger)
        .Method("Rebuild", &Collider::Rebuild);
    Register<BoxCollider>("BoxCollider").Base<Collider>().Field("size", &BoxCollider::size);
    Register<SphereCollider>("SphereCollider").Base<Collider>().Field("radius", &SphereCollider::radius);
    Register<CapsuleCollider>("CapsuleCollider")
        .Base<Collider>()
        .Field("radius", &CapsuleCollider::radius)
        .Field("height", &CapsuleCollider::height);
    Register<MeshCollider>("MeshCollider")
        .Base<Collider>()
        .Field("mesh", &MeshCollider::mesh)
        .Field("vertices", &MeshCollider::vertices)
        .Field("indices", &MeshCollider::indices);
}

Collider::~Collider() {
    // Objects dropped without lifecycle calls (the world going away) still give their body back.
    if (key_ == 0) return;
    // The derived part is already destroyed here, so the pure virtual Shape() must not be called
    // on this object during the detach.
    if (PhysicsModule* module = PhysicsModule::Current()) module->Detach(*this, false);
}

void Collider::SetTrigger(bool trigger) {
    // Setting the same value again does not reach the module. On a real change the flag is stored
    // first, so the module sees the new value.
    if (isTrigger_ == trigger) return;
    isTrigger_ = trigger;
    if (PhysicsModule* module = PhysicsModule::Current()) module->TriggerChanged(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    // A Rigidbody that does not participate counts as absent, so callers get nullptr for it.
    Rigidbody* rigidbody = GetComponent<Rigidbody>();
    return rigidbody && PhysicsModule::Participates(*rigidbody) ? rigidbody : nullptr;
}

void Collider::OnEnable() {
    if (PhysicsModule* module = PhysicsModule::Current()) module->Attach(*this);
}

void Collider::OnDisable() {
    if (PhysicsModule* module = PhysicsModule::Current()) module->Detach(*this, true);
}

void Collider::OnDestroy() {
    if (PhysicsModule* module = PhysicsModule::Current()) module->Detach(*this, true);
}

void Collider::Rebuild() {
    // Nothing is rebuilt while the collider is inactive or disabled; OnEnable attaches it later.
    if (!isActiveAndEnabled()) return;
    if (PhysicsModule* module = PhysicsModule::Current()) module->Rebuild(*this);
}

ShapeDesc BoxCollider::Shape() const {
    // Half extents are passed, without sign: a size of (-2, 1, 1) gives (1, 0.5, 0.5).
    ShapeDesc shape = ShapeDesc::Box(glm::abs(size) * 0.5f);
    shape.center = center;
    return shape;
}

ShapeDesc SphereCollider::Shape() const {
    ShapeDesc shape = ShapeDesc::Sphere(radius);
    shape.center = center;
    return shape;
}

ShapeDesc CapsuleCollider::Shape() const {
    ShapeDesc shape = ShapeDesc::Capsule(radius, height);
    shape.center = center;
    return shape;
}

namespace {

// One rectangle of two triangles around `middle`, spanned by u and v; its front faces along u x v.
void AddQuad(std::vector<Vector3>& vertices, std::vector<uint32_t>& indices, const Vector3& middle,
             const Vector3& u, const Vector3& v) {
    const auto first = uint32_t(vertices.size());
    vertices.insert(vertices.end(), {middle - u - v, middle + u - v, middle + u + v, middle - u + v});
    // Both triangles share the diagonal from the first to the third corner and wind the same way,
    // so swapping u and v flips the whole quad.
    indices.insert(indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
}

}  // namespace

ShapeDesc MeshCollider::Shape() const {
    std::vector<Vector3> points;
    std::vector<uint32_t> triangles;
    // Half-length axes serve both as face centers and as spans: x + y + z is the cube corner (0.5,
    // 0.5, 0.5), and z * 10 reaches 5 to each side.
    const Vector3 x{0.5f, 0, 0}, y{0, 0.5f, 0}, z{0, 0, 0.5f};
    if (mesh == "Cube") {
        // A unit cube, faces outwards.
        AddQuad(points, triangles, x, y, z);
        // The order of the spans sets the facing: z x y points along -x, whereas y x z would turn
        // this face inwards.
        AddQuad(points, triangles, -x, z, y);
        AddQuad(points, triangles, y, z, x);
        AddQuad(points, triangles, -y, x, z);
        AddQuad(points, triangles, z, x, y);
        AddQuad(points, triangles, -z, y, x);
    } else if (mesh == "Plane") {
        // 10 x 10 on the XZ plane, facing up.
        AddQuad(points, triangles, Vector3(0.0f), z * 10.0f, x * 10.0f);
    } else if (mesh == "Quad") {
        // 1 x 1 on the XY plane, facing -Z (towards a camera looking along +Z).
        AddQuad(points, triangles, Vector3(0.0f), y, x);
    } else if (mesh == "Custom") {
        points = vertices;
        triangles.reserve(indices.size());
        for (int index : indices) {
            // The sign is tested before the cast, since -1 would become a huge size_t. With 4
            // vertices, 0 to 3 pass and 4 is refused.
            if (index < 0 || size_t(index) >= vertices.size()) {
                Log::Error("MeshCollider on \"" + gameObject().name() + "\": index " + std::to_string(index) +
                           " is outside the " + std::to_string(vertices.size()) + " vertices");
                // Both lists are emptied, so one bad index yields an empty shape and not the part
                // read so far.
                points.clear();
                triangles.clear();
                break;
            }
            triangles.push_back(uint32_t(index));
        }
    } else {
        Log::Error("MeshCollider on \"" + gameObject().name() + "\": unknown mesh \"" + mesh +
                   "\" (Cube, Plane, Quad or Custom)");
    }
    // An unknown mesh name also arrives here, with both lists still empty.
    ShapeDesc shape = ShapeDesc::Mesh(std::move(points), std::move(triangles));
    shape.center = center;
    return shape;
}

}  // namespace engine
