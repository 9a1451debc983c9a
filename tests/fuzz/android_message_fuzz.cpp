// Messages from the Android side: "object\nmethod\ntext" queued and delivered on the frame loop to a world
// with the ads bridge, as the phone sends them. Nothing may crash whatever the names and the text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/platform/AndroidActivity.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "kit/analytics/AnalyticsManager.h"
#include "kit/bridge/AdsManager.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (fuzz::Quiet(), true);
    (void)quiet;
    const std::string input(fuzz::Text(data, size));
    const size_t first = input.find('\n');
    const size_t second = first == std::string::npos ? std::string::npos : input.find('\n', first + 1);
    if (second == std::string::npos) return 0;
    engine::Time::Reset();
    {
        engine::AndroidBridgeModule bridge;  // outlives the world that uses it
        engine::World world;
        world.MakeCurrent();
        world.AddModule(bridge);
        world.CreateObject("AdsManager").AddComponent<Tamber::Bridge::AdsManager>();
        world.CreateObject("AnalyticsManager").AddComponent<Tamber::Analytics::AnalyticsManager>();
        engine::AndroidMessages::Send(input.substr(0, first), input.substr(first + 1, second - first - 1),
                                      input.substr(second + 1));
        world.Frame(1 / 60.0f);
        engine::AndroidMessages::Clear();
    }
    engine::Time::Reset();
    return 0;
}
