#include "game/GameTypes.h"

// To register a new component: write `void RegisterX()` next to the component in X.cpp (one function per
// source file, registering every type that file defines), declare it below and call it from this
// function. A type whose fields are private befriends its function.

void RegisterAdsTester();          // game/adstest/AdsTester.cpp
void RegisterInputControls();      // game/ball/InputControls.cpp
void RegisterPlayerControl();      // game/ball/PlayerControl.cpp
void RegisterRayCastReflection();  // game/ball/RayCastReflection.cpp
void RegisterAllLevelsDone();      // game/flow/AllLevelsDone.cpp
void RegisterCameraController();   // game/flow/CameraController.cpp
void RegisterGameMangaer();        // game/flow/GameMangaer.cpp
void RegisterGameStarter();        // game/flow/GameStarter.cpp
void RegisterLevelController();    // game/flow/LevelController.cpp
void RegisterLevelHints();         // game/flow/LevelHints.cpp
void RegisterLevelListPages();     // game/flow/LevelListPages.cpp
void RegisterLevelText();          // game/flow/LevelText.cpp
void RegisterLoseReason();         // game/flow/LoseReason.cpp
void RegisterRouteGhost();         // game/flow/RouteGhost.cpp
void RegisterStarRow();            // game/flow/StarRow.cpp
void RegisterStartScene();         // game/flow/StartScene.cpp
void RegisterAdsManager();         // game/outcome/AdsManager.cpp
void RegisterDetector();           // game/outcome/Detector.cpp
void RegisterGameUI();             // game/outcome/GameUI.cpp
void RegisterAimLegs();            // game/props/AimLegs.cpp
void RegisterAudiSource();         // game/props/AudiSource.cpp
void RegisterCrackedWall();        // game/props/CrackedWall.cpp
void RegisterGateSwitch();         // game/props/GateSwitch.cpp
void RegisterMouseFollow();        // game/props/MouseFollow.cpp
void RegisterMovingMirror();       // game/props/MovingMirror.cpp
void RegisterRandomSkyboxColor();  // game/props/RandomSkyboxColor.cpp
void RegisterShadowLifeTime();     // game/props/ShadowLifeTime.cpp
void RegisterObstacleMovement();   // game/props/obstacleMovement.cpp
void RegisterTakeScreenShot();     // game/props/takeScreenShot.cpp

namespace Domino {
void RegisterGradient();  // game/outcome/Gradient.cpp
}  // namespace Domino

void RegisterGameTypes() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    RegisterAdsTester();
    RegisterInputControls();
    RegisterPlayerControl();
    RegisterRayCastReflection();
    RegisterAllLevelsDone();
    RegisterCameraController();
    RegisterGameMangaer();
    RegisterGameStarter();
    RegisterLevelController();
    RegisterLevelHints();
    RegisterLevelListPages();
    RegisterLevelText();
    RegisterLoseReason();
    RegisterRouteGhost();
    RegisterStarRow();
    RegisterStartScene();
    RegisterAdsManager();
    RegisterDetector();
    RegisterGameUI();
    Domino::RegisterGradient();
    RegisterAimLegs();
    RegisterAudiSource();
    RegisterCrackedWall();
    RegisterGateSwitch();
    RegisterMouseFollow();
    RegisterMovingMirror();
    RegisterRandomSkyboxColor();
    RegisterShadowLifeTime();
    RegisterObstacleMovement();
    RegisterTakeScreenShot();
}
