// Tells the player on the lose screen why the shot failed: the ball caught in a dark square, a ball that
// toppled no domino, or the chain that stopped with how many of its dominoes fell.
#pragma once

#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace engine {
class Text;
}  // namespace engine

class LoseReason : public engine::Component {
public:
    engine::Ref<engine::Text> reason;          // the line that says why; hidden until a loss
    engine::Ref<engine::GameObject> fallback;  // the plain "Try again", shown when the reason is unknown

    void OnEnable() override;
    void OnDisable() override;

    // The text key of the last loss's reason; empty before one.
    const std::string& reasonKey() const { return key_; }

private:
    void OnGameLose();

    std::string key_;
};
