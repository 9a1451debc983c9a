// Raises a scene-bound list of calls a while after it is asked to: scene wiring for "do this in a moment".
#pragma once

#include "engine/events/EventList.h"
#include "engine/scene/Component.h"

namespace engine {

class DelayedEvent : public Component {
public:
    float delay = 1;  // seconds of game time
    EventList onElapsed;

    // Starts the wait; asking again while waiting starts it over.
    void Begin();
    void Cancel() { CancelInvoke(); }

private:
    friend void RegisterDelayedEvent();
    void Elapse() { onElapsed.Invoke(); }
};

}  // namespace engine
