/*
 * Keeps one call log that recorders and tests share, and builds the fixture folder paths from
 * CHAINSHOT_TEST_DIR.
 */
#include "tests/engine/scene/SceneTestSupport.h"

#include "engine/reflect/Registry.h"

namespace scenetest {
namespace {
const bool registered = engine::Register<Recorder>("Recorder").Field("label", &Recorder::label);
}  // namespace

std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

void Note(std::string_view label, std::string_view what) {
    Calls().push_back(std::string(label) + "." + std::string(what));
}

// The qualified name is needed, since an unqualified Note here would find this member instead of
// the two-argument function.
void Recorder::Note(std::string_view what) const {
    scenetest::Note(label.empty() ? std::string_view(gameObject().name()) : std::string_view(label), what);
}

std::filesystem::path DataDir() {
    return std::filesystem::path(CHAINSHOT_TEST_DIR) / "engine/scene/data";
}
std::filesystem::path AssetDir() {
    return DataDir() / "assets";
}

}  // namespace scenetest
