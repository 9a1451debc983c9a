// Test entry point: keeps the engine log quiet unless a test asks for it.
#include <gtest/gtest.h>

#include "engine/core/Log.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    engine::Log::SetEchoToStderr(false);
    return RUN_ALL_TESTS();
}
