// The JNI tests' Java VM (one for the whole executable, over the classes compiled from java/), what it
// prints, and the controls of its stand-in Android activity (FakeActivity).
#pragma once

#include <jni.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/JniActivity.h"

namespace jnitest {

// Made on first use with -Xcheck:jni; never destroyed.
JavaVM* Vm();
// The calling thread's environment (the thread that made the VM stays attached).
JNIEnv* Env();

// What the VM has printed (its -Xcheck:jni warnings among it) since the last take.
std::string TakeVmOutput();

// FakeActivity's controls.
void ResetFake();
void Answer(std::string_view method, bool value);
void ThrowOn(std::string_view method);
// After `method` runs, a Java thread sends `message` to `object`.`target` through the native entry point.
void CallbackOn(std::string_view method, std::string_view object, std::string_view target,
                std::string_view message);
// `threads` Java threads at once, each sending `perThread` messages "t<thread>:<i>".
void Flood(int threads, int perThread, std::string_view object, std::string_view target);
// The calls recorded since the last take, as "name(String:text, int:0)".
std::vector<std::string> TakeCalls();

// Every trace line while it lives, as "kind: text".
class TraceRecorder {
public:
    TraceRecorder();
    ~TraceRecorder();
    TraceRecorder(const TraceRecorder&) = delete;
    TraceRecorder& operator=(const TraceRecorder&) = delete;
    std::vector<std::string> Take();

private:
    std::vector<std::string> lines_;
};

// A clean stand-in activity, no activity installed and no message queued at the start; at the end, nothing
// the VM complained about (its -Xcheck:jni warnings) and no Java exception left pending.
class JniTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // The activity of the default player class (FakeActivity).
    static std::unique_ptr<engine::JniActivity> MakeActivity();
};

}  // namespace jnitest
