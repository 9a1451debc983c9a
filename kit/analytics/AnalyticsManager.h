// Forwards the game's analytics to the Android side: mission (level) marks and custom events with text
// pairs. Off Android the calls are dropped; each is still written to the trace ("analytics").
#pragma once

#include <string>
#include <string_view>

#include "kit/analytics/EventData.h"
#include "kit/utils/Singleton.h"

namespace Tamber::Analytics {

class AnalyticsManager : public Utils::Singleton<AnalyticsManager> {
public:
    void MissionBegin(const std::string& missionId);
    void MissionComplete(const std::string& missionId);
    void MissionFail(const std::string& missionId, const std::string& reason);
    // Sends "customEvent"(eventId, JSON of the pairs), e.g.
    // {"eventData":[{"key":"adType","value":"Banner"}]}.
    void CustomEvent(const std::string& eventId, const EventData::Dictionary& eventData);

    // The JSON text a custom event carries.
    static std::string EventJson(const EventData::Dictionary& eventData);
};

}  // namespace Tamber::Analytics
