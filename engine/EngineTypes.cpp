#include "engine/EngineTypes.h"

namespace engine {

// To register a new component: write `void RegisterX()` next to the component in X.cpp (one function per
// source file, registering every type that file defines), declare it below and call it from this
// function. A type whose fields are private befriends its function.

void RegisterDebugLog();         // engine/events/DebugLog.cpp
void RegisterDelayedEvent();     // engine/events/DelayedEvent.cpp
void RegisterTransform();        // engine/reflect/SceneTypes.cpp
void RegisterTweenAnimation();   // engine/tween/TweenAnimation.cpp
void RegisterCamera();           // engine/render/Camera.cpp
void RegisterCameraWipe();       // engine/render/CameraWipe.cpp
void RegisterLight();            // engine/render/Light.cpp
void RegisterLineRenderer();     // engine/render/LineRenderer.cpp
void RegisterMeshRenderer();     // engine/render/MeshRenderer.cpp
void RegisterParticleSystem();   // engine/render/ParticleSystem.cpp
void RegisterRenderSettings();   // engine/render/RenderSettings.cpp
void RegisterCollider();         // engine/physics/Collider.cpp
void RegisterRigidbody();        // engine/physics/Rigidbody.cpp
void RegisterAudioSource();      // engine/audio/AudioSource.cpp
void RegisterRectTransform();    // engine/ui/RectTransform.cpp
void RegisterCanvas();           // engine/ui/Canvas.cpp
void RegisterCanvasScaler();     // engine/ui/CanvasScaler.cpp
void RegisterCanvasGroup();      // engine/ui/CanvasGroup.cpp
void RegisterGridLayoutGroup();  // engine/ui/GridLayoutGroup.cpp
void RegisterGraphic();          // engine/ui/Graphic.cpp
void RegisterImage();            // engine/ui/Image.cpp
void RegisterRawImage();         // engine/ui/RawImage.cpp
void RegisterText();             // engine/ui/Text.cpp
void RegisterSelectable();       // engine/ui/Selectable.cpp
void RegisterButton();           // engine/ui/Button.cpp
void RegisterSlider();           // engine/ui/Slider.cpp
void RegisterToggle();           // engine/ui/Toggle.cpp

void RegisterEngineTypes() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    RegisterDebugLog();
    RegisterDelayedEvent();
    RegisterTransform();
    RegisterTweenAnimation();
    RegisterCamera();
    RegisterCameraWipe();
    RegisterLight();
    RegisterLineRenderer();
    RegisterMeshRenderer();
    RegisterParticleSystem();
    RegisterRenderSettings();
    RegisterCollider();
    RegisterRigidbody();
    RegisterAudioSource();
    RegisterRectTransform();
    RegisterCanvas();
    RegisterCanvasScaler();
    RegisterCanvasGroup();
    RegisterGridLayoutGroup();
    RegisterGraphic();
    RegisterImage();
    RegisterRawImage();
    RegisterText();
    RegisterSelectable();
    RegisterButton();
    RegisterSlider();
    RegisterToggle();
}

}  // namespace engine
