// The kit's facade for further platform services (links, leaderboards, quit confirmation); here every
// operation does nothing or gives a fixed answer.
#pragma once

#include <string>
#include <vector>

#include "kit/utils/Singleton.h"

namespace Tamber::Bridge {

class ServicesManager : public Utils::Singleton<ServicesManager> {
public:
    std::vector<std::string> iOSLeaderboardID;      // set in the scene, read by nothing
    std::vector<std::string> androidLeaderboardID;  // set in the scene, read by nothing

    void Initialize() {}
    void OpenURL(const std::string&) {}
    void OpenLeaderboard(int) {}
    void SubmitScore(int, int) {}
    void LogEvent(const std::string&, const std::string&, const std::string&) {}
    void SetupNetwork() {}
    bool ConfirmQuit() { return false; }
    bool IsBlack() { return false; }
    bool IsWeixinInstalled() { return true; }
};

}  // namespace Tamber::Bridge
