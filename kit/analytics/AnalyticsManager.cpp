/*
 * Passes mission marks and custom events on to the Android side, each written to the trace before
 * the Android call is made. The mission calls hand over their ids as they are, while a custom
 * event's pairs are first turned into JSON text. No call keeps state, so they may come in any
 * order.
 */
#include "kit/analytics/AnalyticsManager.h"

#include "engine/core/Trace.h"
#include "engine/json/JsonRecord.h"
#include "engine/reflect/Registry.h"
#include "kit/bridge/AndroidCalls.h"

namespace Tamber::Analytics {
// Registers "Tamber.Analytics.AnalyticsManager" (name, fields, methods); called by RegisterKitTypes().
void RegisterAnalyticsManager() {
    // MissionFail and CustomEvent are left out, so this registration makes just the two
    // one-argument calls available by name.
    engine::Register<AnalyticsManager>("Tamber.Analytics.AnalyticsManager")
        .Method("MissionBegin", &AnalyticsManager::MissionBegin)
        .Method("MissionComplete", &AnalyticsManager::MissionComplete);
}

std::string AnalyticsManager::EventJson(const EventData::Dictionary& eventData) {
    return engine::ToJson(EventData(eventData));
}

void AnalyticsManager::MissionBegin(const std::string& missionId) {
    engine::Trace::Write("analytics", "missionBegin " + missionId);
    Bridge::AndroidCalls::MissionBegin(missionId);
}

void AnalyticsManager::MissionComplete(const std::string& missionId) {
    engine::Trace::Write("analytics", "missionComplete " + missionId);
    Bridge::AndroidCalls::MissionComplete(missionId);
}

void AnalyticsManager::MissionFail(const std::string& missionId, const std::string& reason) {
    engine::Trace::Write("analytics", "missionFail " + missionId + " " + reason);
    Bridge::AndroidCalls::MissionFail(missionId, reason);
}

void AnalyticsManager::CustomEvent(const std::string& eventId, const EventData::Dictionary& eventData) {
    // Built once, so the trace line and the Android side carry the same text.
    const std::string json = EventJson(eventData);
    engine::Trace::Write("analytics", "customEvent " + eventId + " " + json);
    Bridge::AndroidCalls::CustomEvent(eventId, json);
}

}  // namespace Tamber::Analytics
