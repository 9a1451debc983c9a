// The static hub of the game's global notifications: outcome of a level, pause and resume, menu choices.
#pragma once

#include <string>

#include "kit/manager/Event.h"

namespace Tamber::Manager {

class GameEvent {
public:
    static inline Event<> GameStarted;
    static inline Event<> GamePaused;
    static inline Event<> GameResumed;
    static inline Event<> GameRestarted;
    static inline Event<> GameWin;
    static inline Event<> GameLose;
    static inline Event<int> CategorySelected;
    static inline Event<int> ListSelected;
    static inline Event<std::string, std::string> MessagePoped;
};

}  // namespace Tamber::Manager
