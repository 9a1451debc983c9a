// The win screen's word after the last level: each time the screen shows, it says that every level is done
// and that random levels follow, in place of its usual title, when the level just won was the last one.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

class CameraController;

class AllLevelsDone : public engine::Component {
public:
    engine::Ref<CameraController> cameraController;
    engine::Ref<engine::GameObject> notice;  // "Every level done!" and what comes next
    engine::Ref<engine::GameObject> title;   // the usual title, hidden while the notice shows

    void OnEnable() override;

    bool showing() const { return showing_; }

private:
    bool showing_ = false;
};
