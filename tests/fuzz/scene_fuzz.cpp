// Scene and prefab files: read as a scene (which then runs a few frames) and as a prefab template. A file
// that is refused must say why; nothing may crash, overflow or hang.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/json/JsonCheck.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/SceneReader.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (fuzz::Quiet(), true);
    (void)quiet;
    const std::string text(fuzz::Text(data, size));
    engine::Time::Reset();
    {
        engine::World world;
        world.MakeCurrent();
        engine::LogCapture log;
        const bool loaded = world.scenes().LoadText(text, "fuzz.json", "fuzz");
        fuzz::Check(loaded || log.ErrorCount() > 0, "a refused scene was not logged");
        if (loaded) {
            for (int i = 0; i < 3; ++i) world.Frame(1 / 60.0f);
        }
        std::string error;
        if (const auto document = engine::ParseJson(text, error)) {
            engine::SceneReader reader(world, "fuzz prefab", true);
            if (!reader.ReadPrefab(*document))
                fuzz::Check(!reader.error().empty(), "a refused prefab has no error");
            auto objects = reader.TakeObjects();
        }
    }
    engine::Time::Reset();
    return 0;
}
