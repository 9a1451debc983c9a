// Shared pieces of the web tests: a running world with a web module and a local HTTP server, and a loop
// that runs frames until something happens.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>

#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "engine/web/WebModule.h"
#include "engine/web/WebRequest.h"
#include "tests/support/HttpTestServer.h"

namespace webtest {

class WebTest : public ::testing::Test {
protected:
    WebTest() {
        world.MakeCurrent();
        world.AddModule(web);
    }
    void SetUp() override { ASSERT_TRUE(server.running()) << "the local HTTP server did not start"; }

    // Runs frames, about a millisecond of real time apart, until `stop` answers true or `seconds` of real
    // time have passed; returns how many frames ran.
    int RunUntil(const std::function<bool()>& stop, double seconds = 10) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        int frames = 0;
        while (!stop() && std::chrono::steady_clock::now() < deadline) {
            world.Frame(1 / 60.0f);
            ++frames;
            usleep(1000);
        }
        return frames;
    }
    // Sends the request and runs frames until it is done.
    std::shared_ptr<engine::WebRequest> Fetch(std::shared_ptr<engine::WebRequest> request) {
        request->Send();
        RunUntil([&] { return request->done(); });
        EXPECT_TRUE(request->done()) << request->url();
        return request;
    }

    engine::World world;
    engine::WebModule web;
    testsupport::HttpTestServer server;
};

}  // namespace webtest
