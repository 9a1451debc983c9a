// Checks shared by the layers' registration tests: each named component type is registered and made by
// its name with its own type.
#pragma once

#include <gtest/gtest.h>

#include <span>

#include "engine/reflect/Registry.h"
#include "engine/scene/Component.h"

namespace registrytest {

inline void ExpectMadeByName(std::span<const char* const> names) {
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const engine::TypeInfo* info = engine::Registry::Find(name);
        ASSERT_NE(info, nullptr) << "not registered";
        ASSERT_TRUE(info->create);
        auto component = engine::Registry::Create(name);
        ASSERT_NE(component, nullptr);
        EXPECT_EQ(component->type(), info);
    }
}

}  // namespace registrytest
