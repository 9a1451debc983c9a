// The kit's component types as the tests' main registers them through RegisterKitTypes() (this program
// links the kit and the engine): every type by name, and a second registration that changes nothing.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/Component.h"
#include "kit/KitTypes.h"
#include "tests/support/RegisteredTypes.h"

namespace {

const char* const kKitTypes[] = {
    "Tamber.Analytics.AnalyticsManager",
    "Tamber.Audio.AudioController",
    "Tamber.Audio.AudioManager",
    "Tamber.Audio.AudioPlayer",
    "Tamber.Bridge.AdsManager",
    "Tamber.Bridge.ServicesManager",
    "Tamber.Loading.LoadingController",
    "Tamber.Localization.LocalizationManager",
    "Tamber.Localization.LocalizedObject",
    "Tamber.Localization.LocalizedText",
    "Tamber.Manager.GameConfig",
    "Tamber.Manager.TamberManager",
    "Tamber.Spread.SpreadController",
    "Tamber.Spread.SpreadManager",
    "Tamber.Spread.SpreadViewController",
    "Tamber.UI.GameCanvasController",
    "Tamber.UI.MainCanvasController",
    "Tamber.UI.TweeningCanvas",
    "Tamber.UI.TweeningCanvasController",
    "Tamber.Utils.BlackSwitcher",
    "Tamber.Utils.FileReader",
    "Tamber.Utils.RenderTextureConsumer",
    "Tamber.Utils.StoredSettingsManager",
    "Tamber.Utils.TamberWebRequest",
};

TEST(RegisteredTypes, EveryKitComponentIsRegisteredAndMadeByName) {
    ASSERT_NE(engine::Registry::Find("Transform"), nullptr);  // the engine's types come first
    registrytest::ExpectMadeByName(kKitTypes);
}

TEST(RegisteredTypes, RegisteringTheKitAgainChangesNothing) {
    const auto before = engine::Registry::All();
    engine::LogCapture log;
    Tamber::RegisterKitTypes();
    EXPECT_EQ(log.ErrorCount(), 0);
    EXPECT_EQ(engine::Registry::All(), before);
}

}  // namespace
