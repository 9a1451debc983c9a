/*
 * Forwards a component's requests to its object and to that object's world, which holds the
 * routines and delayed calls. All of this except typeName goes through the object pointer, which
 * is null until the component joins an object, so a constructor must not use it.
 */
#include "engine/scene/Component.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"

namespace engine {

Component::~Component() = default;

Transform& Component::transform() const {
    return gameObject_->transform();
}
World& Component::world() const {
    return gameObject_->world();
}

void Component::SetEnabled(bool enabled) {
    gameObject_->world().SetComponentEnabled(*this, enabled);
}

std::string_view Component::typeName() const {
    return type_ ? std::string_view(type_->name) : "Component";
}

RoutineId Component::StartRoutine(Routine routine) {
    return world().routines().Start(*this, std::move(routine));
}
void Component::StopRoutine(RoutineId id) {
    world().routines().Stop(id);
}
void Component::StopAllRoutines() {
    world().routines().StopAll(*this);
}

void Component::Invoke(std::string_view method, float delay) {
    // Methods are looked up in the registered type, so a component without one ends in the error
    // below.
    const MethodInfo* info = type_ ? type_->FindMethod(method) : nullptr;
    // A delayed call carries no argument, so a method that takes one is refused now, not when the
    // delay is over.
    if (!info || info->argument != ArgumentKind::None) {
        Log::Error("Invoke: \"" + std::string(typeName()) + "\" on \"" + gameObject_->name() +
                   "\" has no method \"" + std::string(method) + "\" without arguments");
        return;
    }
    world().routines().Invoke(*this, *info, delay);
}

void Component::CancelInvoke() {
    world().routines().CancelInvokes(*this);
}
bool Component::IsInvoking() const {
    return world().routines().IsInvoking(*this);
}

}  // namespace engine
