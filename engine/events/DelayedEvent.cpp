/*
 * Runs the component's timer: Begin schedules Elapse, which raises onElapsed after the delay.
 */
#include "engine/events/DelayedEvent.h"

#include "engine/reflect/Registry.h"

namespace engine {
// Registers "DelayedEvent" (name, fields, methods); called by RegisterEngineTypes().
void RegisterDelayedEvent() {
    Register<DelayedEvent>("DelayedEvent")
        .Field("delay", &DelayedEvent::delay)
        .Field("onElapsed", &DelayedEvent::onElapsed)
        .Method("Begin", &DelayedEvent::Begin)
        .Method("Cancel", &DelayedEvent::Cancel)
        .Method("Elapse", &DelayedEvent::Elapse);
}

void DelayedEvent::Begin() {
    // Drops a wait still pending, so two quick Begins end in one Elapse.
    CancelInvoke();
    Invoke("Elapse", delay);
}

}  // namespace engine
