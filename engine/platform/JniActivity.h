// The Android activity reached over JNI: the object in the player class's static field "currentActivity",
// whose methods are called by name with signatures built from the argument kinds.
#pragma once

#include <jni.h>

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/platform/AndroidActivity.h"

namespace engine {

class JniActivity final : public AndroidActivity {
public:
    // The engine's player class on the Java side, in JNI's slash form.
    static constexpr std::string_view kDefaultPlayerClass = "com/chainshot/engine/ChainshotPlayer";
    static constexpr std::string_view kActivityField = "currentActivity";
    // Local references one call may hold at once (its text arguments and an exception's description).
    static constexpr int kLocalFrameCapacity = 16;

    // The activity held by `playerClass`'s static field, or nullptr (logged) when the class or the field
    // cannot be found or the field holds no object: then there is no activity.
    [[nodiscard]] static std::unique_ptr<JniActivity> Create(
        JavaVM* vm, std::string_view playerClass = kDefaultPlayerClass);
    // Binds the player class's native "nativeSendMessage(String, String, String)" to this engine, for VMs
    // that do not find the exported entry point by its name (one created by the program itself); false
    // (logged) when the class or the method is missing.
    [[nodiscard]] static bool RegisterNatives(JavaVM* vm, std::string_view playerClass = kDefaultPlayerClass);

    // Made by Create.
    struct Token {
    private:
        Token() = default;
        friend class JniActivity;
    };
    JniActivity(Token, JavaVM* vm, jobject activity, jclass activityClass);
    ~JniActivity() override;
    JniActivity(const JniActivity&) = delete;
    JniActivity& operator=(const JniActivity&) = delete;

    // Either may be called from any thread: one not yet known to the VM is attached for the call.
    bool Call(std::string_view method, const std::vector<JavaArgument>& arguments) override;
    [[nodiscard]] bool CallBool(std::string_view method, const std::vector<JavaArgument>& arguments,
                                bool fallback) override;

    // "(Ljava/lang/String;I)V" for a text and an int returning nothing; `result` is 'V' or 'Z'.
    static std::string Signature(const std::vector<JavaArgument>& arguments, char result);

private:
    // The call's boolean answer (true for a void method), or false in `made` when it could not be made.
    bool Invoke(std::string_view method, const std::vector<JavaArgument>& arguments, char result, bool& made);
    jmethodID FindMethod(JNIEnv* env, const std::string& name, const std::string& signature);

    JavaVM* vm_;
    jobject activity_;      // global reference
    jclass activityClass_;  // global reference
    std::mutex methodsMutex_;
    std::unordered_map<std::string, jmethodID> methods_;  // by name + signature
};

// Text between the engine's UTF-8 and Java's strings, whole (JNI's "modified UTF-8" is not used): a new
// local reference, or nullptr with an exception pending (out of memory); FromJavaString(nullptr) is "".
jstring ToJavaString(JNIEnv* env, std::string_view text);
std::string FromJavaString(JNIEnv* env, jstring text);

}  // namespace engine

// The player class's native method: the Java side's messages to a named object and method, from any thread.
extern "C" JNIEXPORT void JNICALL Java_com_chainshot_engine_ChainshotPlayer_nativeSendMessage(
    JNIEnv* env, jclass, jstring object, jstring method, jstring message);
