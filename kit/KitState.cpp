/*
 * Drops the subscribers of the static events listed here; a static event added to the kit needs
 * its own Clear line, and code that still wants an event must subscribe again afterwards.
 */
#include "kit/KitState.h"

#include "kit/manager/GameEvent.h"
#include "kit/spread/SpreadManager.h"

namespace Tamber {

void ResetKitState() {
    using Manager::GameEvent;
    GameEvent::GameStarted.Clear();
    GameEvent::GamePaused.Clear();
    GameEvent::GameResumed.Clear();
    GameEvent::GameRestarted.Clear();
    GameEvent::GameWin.Clear();
    GameEvent::GameLose.Clear();
    GameEvent::CategorySelected.Clear();
    GameEvent::ListSelected.Clear();
    GameEvent::MessagePoped.Clear();
    Spread::SpreadManager::SpreadAppUpdated.Clear();
    Spread::SpreadManager::SpreadPictureCached.Clear();
}

}  // namespace Tamber
