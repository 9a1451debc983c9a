// Every routine of the project awaits in a form gcc 12 compiles correctly. gcc 12 destroys a lambda that is
// written inside an awaited expression twice (freeing its captures early, a use-after-free where they hold
// a shared pointer); clang does not. Routines name such a condition first and await the named one.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The awaited expressions in a source text: from each "co_await" to the end of its statement.
std::vector<std::string> AwaitedExpressions(const std::string& text) {
    std::vector<std::string> found;
    const std::string keyword = std::string("co_") + "await";
    for (size_t at = text.find(keyword); at != std::string::npos; at = text.find(keyword, at + 1)) {
        const size_t end = text.find(';', at);
        found.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
    }
    return found;
}

// A lambda introducer followed by its parameters or its body: "[captures](" or "[captures] {".
bool HoldsALambda(const std::string& expression) {
    for (size_t at = expression.find(']'); at != std::string::npos; at = expression.find(']', at + 1)) {
        size_t next = at + 1;
        while (next < expression.size() && std::isspace(static_cast<unsigned char>(expression[next]))) ++next;
        const std::string_view rest = std::string_view(expression).substr(next);
        if (rest.starts_with('(') || rest.starts_with('{')) return true;
    }
    return false;
}

TEST(RoutinePatternTest, TheCheckSeesALambdaInAnAwaitedExpression) {
    const std::string keyword = std::string("co_") + "await";
    EXPECT_TRUE(HoldsALambda(keyword + " engine::WaitUntil([request] { return request->done(); })"));
    EXPECT_TRUE(HoldsALambda(keyword + " Wait([&](int) { return true; })"));
    EXPECT_FALSE(HoldsALambda(keyword + " engine::WaitUntil(done)"));
    EXPECT_FALSE(HoldsALambda(keyword + " requests[i]->Wait()"));
}

TEST(RoutinePatternTest, NoRoutineAwaitsAnExpressionThatHoldsALambda) {
    const std::filesystem::path root = std::filesystem::path(CHAINSHOT_TEST_DIR).parent_path();
    int files = 0;
    for (const char* folder : {"engine", "kit", "game", "app", "tests"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder)) {
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h")) continue;
            std::ifstream in(entry.path());
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            ++files;
            for (const std::string& expression : AwaitedExpressions(text)) {
                EXPECT_FALSE(HoldsALambda(expression))
                    << entry.path().lexically_relative(root).string() << ": " << expression
                    << "\n  name the lambda first and await the named one";
            }
        }
    }
    EXPECT_GT(files, 100);
}

}  // namespace
