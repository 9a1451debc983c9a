// The static hub of the game's global notifications: outcome of a level, pause and resume, menu choices.
#pragma once

#include <string>

#include "kit/manager/Event.h"

namespace Tamber::Manager {

class GameEvent {
public:
    static inline Event<> GameStarted{"GameEvent.GameStarted"};
    static inline Event<> GamePaused{"GameEvent.GamePaused"};
    static inline Event<> GameResumed{"GameEvent.GameResumed"};
    static inline Event<> GameRestarted{"GameEvent.GameRestarted"};
    static inline Event<> GameWin{"GameEvent.GameWin"};
    static inline Event<> GameLose{"GameEvent.GameLose"};
    static inline Event<int> CategorySelected{"GameEvent.CategorySelected"};
    static inline Event<int> ListSelected{"GameEvent.ListSelected"};
    static inline Event<std::string, std::string> MessagePoped{"GameEvent.MessagePoped"};
};

}  // namespace Tamber::Manager
