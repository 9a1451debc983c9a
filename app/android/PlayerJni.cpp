// libchainshot.so's entry points: JNI_OnLoad binds the native methods of the Java player class
// (com.chainshot.engine.ChainshotPlayer) to one NativePlayer, and the engine's log and trace lines and
// the addresses it opens go back to that class. On a phone every log line also goes straight to logcat.
#include <jni.h>

#if defined(__ANDROID__)
#include <android/asset_manager_jni.h>
#include <android/log.h>

#include "engine/assets/AndroidAssetSource.h"
#endif

#include <memory>
#include <string>

#include "app/NativePlayer.h"
#include "engine/assets/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/platform/AndroidActivity.h"
#include "engine/platform/Application.h"
#include "engine/platform/JniActivity.h"
#include "engine/time/Time.h"

namespace {

constexpr const char* kPlayerClass = "com/chainshot/engine/ChainshotPlayer";

struct PlayerState {
    JavaVM* vm = nullptr;
    jclass playerClass = nullptr;    // global reference
    jmethodID engineLine = nullptr;  // static void engineLine(double, String, byte[])
    jmethodID openUrl = nullptr;     // static boolean openUrl(String)
    std::unique_ptr<app::NativePlayer> player;
    int logSink = -1;
    int logcatSink = -1;
};

// A line is being handed to Java on this thread: lines that causes are not sent again.
thread_local bool inLine = false;

PlayerState& State() {
    static PlayerState state;
    return state;
}

#if defined(__ANDROID__)
// One log line to logcat, where a phone's developer reads it: __android_log_write is safe on any thread and
// needs no Java VM, so lines from threads the VM does not know arrive too.
void WriteLogcat(engine::LogLevel level, std::string_view text) {
    const std::string line(text);
    __android_log_write(level == engine::LogLevel::Error ? ANDROID_LOG_ERROR : ANDROID_LOG_INFO, "Chainshot",
                        line.c_str());
}
#endif

// A step of JNI_OnLoad failed and the library cannot be used: the log (logcat on a phone, stderr elsewhere)
// says which step.
jint LoadFailed(JNIEnv* env, const std::string& step) {
    if (env && env->ExceptionCheck()) env->ExceptionClear();
    engine::Log::Error("libchainshot cannot load: " + step);
    return JNI_ERR;
}

JNIEnv* CurrentEnv() {
    void* env = nullptr;
    if (!State().vm || State().vm->GetEnv(&env, JNI_VERSION_1_6) != JNI_OK) return nullptr;
    return static_cast<JNIEnv*>(env);
}

// Hands one line to ChainshotPlayer.engineLine on the calling thread (lines from threads the VM does not
// know are dropped). The text goes as UTF-8 bytes, so every character arrives whole.
void SendLine(std::string_view kind, std::string_view text) {
    PlayerState& state = State();
    JNIEnv* env = CurrentEnv();
    if (!env || !state.engineLine || inLine) return;
    inLine = true;
    if (env->PushLocalFrame(4) == 0) {
        jstring javaKind = engine::ToJavaString(env, kind);
        jbyteArray bytes = env->NewByteArray(static_cast<jsize>(text.size()));
        if (javaKind && bytes) {
            env->SetByteArrayRegion(bytes, 0, static_cast<jsize>(text.size()),
                                    reinterpret_cast<const jbyte*>(text.data()));
            env->CallStaticVoidMethod(state.playerClass, state.engineLine,
                                      static_cast<jdouble>(engine::Time::unscaledTime()), javaKind, bytes);
        }
        // A listener that throws must not leave the exception for the engine's next call.
        if (env->ExceptionCheck()) env->ExceptionClear();
        env->PopLocalFrame(nullptr);
    } else {
        env->ExceptionClear();
    }
    inLine = false;
}

bool OpenUrlInJava(std::string_view url) {
    PlayerState& state = State();
    JNIEnv* env = CurrentEnv();
    if (!env || !state.openUrl) return false;
    jstring javaUrl = engine::ToJavaString(env, url);
    if (!javaUrl) {
        env->ExceptionClear();
        return false;
    }
    const jboolean opened = env->CallStaticBooleanMethod(state.playerClass, state.openUrl, javaUrl);
    env->DeleteLocalRef(javaUrl);
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return false;
    }
    return opened == JNI_TRUE;
}

// Runs a native method's body; nothing may unwind into the VM.
template <class F>
auto Guarded(JNIEnv* env, const char* what, F&& body) -> decltype(body()) {
    try {
        return body();
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("ChainshotPlayer.") + what + " failed: " + e.what());
    } catch (...) {
        engine::Log::Error(std::string("ChainshotPlayer.") + what + " failed");
    }
    if (!env->ExceptionCheck())
        env->ThrowNew(env->FindClass("java/lang/IllegalStateException"), "the game failed; see its log");
    return decltype(body())();
}

// Every call but create and destroy needs a player; without one it is logged and ignored.
app::NativePlayer* Player(const char* what) {
    app::NativePlayer* player = State().player.get();
    if (!player) engine::Log::Error(std::string("ChainshotPlayer.") + what + ": the game is not created");
    return player;
}

void DestroyPlayer() {
    PlayerState& state = State();
    if (!state.player) return;
    state.player.reset();
    engine::AndroidActivity::Uninstall();
    engine::Application::SetUrlOpener(nullptr);
}

// On a phone the assets are the APK's, through its asset manager; elsewhere there is none.
bool UseAssetManager(JNIEnv* env, jobject assetManager) {
#if defined(__ANDROID__)
    AAssetManager* manager = AAssetManager_fromJava(env, assetManager);
    if (!manager) {
        engine::Log::Error(
            "ChainshotPlayer.create: the asset manager is not an android.content.res.AssetManager");
        return false;
    }
    engine::Assets::SetSource(std::make_unique<engine::AndroidAssetSource>(manager));
    return true;
#else
    (void)env;
    (void)assetManager;
    engine::Log::Error(
        "ChainshotPlayer.create: an asset manager is only read on Android; give an asset path");
    return false;
#endif
}

jboolean JNICALL NativeCreate(JNIEnv* env, jclass, jstring dataDir, jstring cacheDir, jstring language,
                              jstring assets, jobject assetManager, jboolean headless, jboolean trace) {
    return Guarded(env, "create", [&]() -> jboolean {
        PlayerState& state = State();
        if (state.player) {
            engine::Log::Error("ChainshotPlayer.create: the game was running; it is destroyed first");
            DestroyPlayer();
        }
        engine::Trace::SetSink(trace ? engine::Trace::Sink(SendLine) : nullptr);
        app::PlayerOptions options;
        options.dataDir = engine::FromJavaString(env, dataDir);
        options.cacheDir = engine::FromJavaString(env, cacheDir);
        options.language = engine::FromJavaString(env, language);
        options.assets = engine::FromJavaString(env, assets);
        options.headless = headless == JNI_TRUE;
        if (assetManager && !UseAssetManager(env, assetManager)) {
            engine::Trace::SetSink(nullptr);
            return JNI_FALSE;
        }
        // The activity is in the player class's "currentActivity" before create: the bridge's 18 calls go
        // to it. Without one the game runs as off Android, with every query at its default.
        engine::AndroidActivity::Install(engine::JniActivity::Create(state.vm, kPlayerClass));
        engine::Application::SetUrlOpener(OpenUrlInJava);
        state.player = app::NativePlayer::Create(options);
        if (!state.player) {
            engine::AndroidActivity::Uninstall();
            engine::Application::SetUrlOpener(nullptr);
            engine::Trace::SetSink(nullptr);
            return JNI_FALSE;
        }
        return JNI_TRUE;
    });
}

void JNICALL NativeSurfaceCreated(JNIEnv* env, jclass) {
    Guarded(env, "surfaceCreated", [] {
        if (auto* player = Player("surfaceCreated")) player->SurfaceCreated();
    });
}

void JNICALL NativeSurfaceChanged(JNIEnv* env, jclass, jint width, jint height) {
    Guarded(env, "surfaceChanged", [&] {
        if (auto* player = Player("surfaceChanged")) player->SurfaceChanged(width, height);
    });
}

jboolean JNICALL NativeFrame(JNIEnv* env, jclass, jfloat seconds) {
    return Guarded(env, "frame", [&]() -> jboolean {
        auto* player = Player("frame");
        return player && player->Frame(seconds) ? JNI_TRUE : JNI_FALSE;
    });
}

void JNICALL NativeTouch(JNIEnv* env, jclass, jint phase, jfloat x, jfloat y) {
    Guarded(env, "touch", [&] {
        auto* player = Player("touch");
        if (!player) return;
        if (phase < 0 || phase > 2) {
            engine::Log::Error("ChainshotPlayer.touch: unknown phase " + std::to_string(phase));
            return;
        }
        player->Touch(static_cast<app::TouchPhase>(phase), x, y);
    });
}

void JNICALL NativePause(JNIEnv* env, jclass) {
    Guarded(env, "pause", [] {
        if (auto* player = Player("pause")) player->Pause();
    });
}

void JNICALL NativeResume(JNIEnv* env, jclass) {
    Guarded(env, "resume", [] {
        if (auto* player = Player("resume")) player->Resume();
    });
}

void JNICALL NativeBack(JNIEnv* env, jclass) {
    Guarded(env, "back", [] {
        if (auto* player = Player("back")) player->Back();
    });
}

void JNICALL NativeDestroy(JNIEnv* env, jclass) {
    Guarded(env, "destroy", [] {
        DestroyPlayer();
        engine::Trace::SetSink(nullptr);
    });
}

}  // namespace

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    PlayerState& state = State();
    state.vm = vm;
#if defined(__ANDROID__)
    // Every log line reaches logcat from whichever thread writes it, the lines of the steps below included;
    // stderr goes nowhere on a phone.
    if (state.logcatSink < 0) state.logcatSink = engine::Log::AddSink(WriteLogcat);
    engine::Log::SetEchoToStderr(false);
#endif
    JNIEnv* env = CurrentEnv();
    if (!env) return LoadFailed(nullptr, "no JNI 1.6 environment on the thread that loads it");
    jclass player = env->FindClass(kPlayerClass);
    if (!player) return LoadFailed(env, std::string("no class ") + kPlayerClass);
    state.playerClass = static_cast<jclass>(env->NewGlobalRef(player));
    if (!state.playerClass) return LoadFailed(env, std::string("cannot hold the class ") + kPlayerClass);
    state.engineLine = env->GetStaticMethodID(player, "engineLine", "(DLjava/lang/String;[B)V");
    if (!state.engineLine)
        return LoadFailed(env,
                          std::string(kPlayerClass) + " has no static engineLine(DLjava/lang/String;[B)V");
    state.openUrl = env->GetStaticMethodID(player, "openUrl", "(Ljava/lang/String;)Z");
    if (!state.openUrl)
        return LoadFailed(env, std::string(kPlayerClass) + " has no static openUrl(Ljava/lang/String;)Z");
    JNINativeMethod methods[] = {
        {const_cast<char*>("nativeCreate"),
         const_cast<char*>("(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/"
                           "lang/Object;ZZ)Z"),
         reinterpret_cast<void*>(&NativeCreate)},
        {const_cast<char*>("nativeSurfaceCreated"), const_cast<char*>("()V"),
         reinterpret_cast<void*>(&NativeSurfaceCreated)},
        {const_cast<char*>("nativeSurfaceChanged"), const_cast<char*>("(II)V"),
         reinterpret_cast<void*>(&NativeSurfaceChanged)},
        {const_cast<char*>("nativeFrame"), const_cast<char*>("(F)Z"), reinterpret_cast<void*>(&NativeFrame)},
        {const_cast<char*>("nativeTouch"), const_cast<char*>("(IFF)V"),
         reinterpret_cast<void*>(&NativeTouch)},
        {const_cast<char*>("nativePause"), const_cast<char*>("()V"), reinterpret_cast<void*>(&NativePause)},
        {const_cast<char*>("nativeResume"), const_cast<char*>("()V"), reinterpret_cast<void*>(&NativeResume)},
        {const_cast<char*>("nativeBack"), const_cast<char*>("()V"), reinterpret_cast<void*>(&NativeBack)},
        {const_cast<char*>("nativeDestroy"), const_cast<char*>("()V"),
         reinterpret_cast<void*>(&NativeDestroy)},
    };
    // One at a time, so a failure names the method the Java class lacks or declares otherwise.
    for (JNINativeMethod& method : methods) {
        if (env->RegisterNatives(player, &method, 1) != JNI_OK) {
            return LoadFailed(env, std::string("cannot bind the native method ") + kPlayerClass + "." +
                                       method.name + method.signature);
        }
    }
    env->DeleteLocalRef(player);
    // The way back for the Android side's messages (ChainshotPlayer.nativeSendMessage); it logs its failure.
    if (!engine::JniActivity::RegisterNatives(vm, kPlayerClass))
        return LoadFailed(
            env, std::string("cannot bind the native method ") + kPlayerClass + ".nativeSendMessage");
    // Every log line written on a thread the Java VM knows reaches the Java side (Host.onLine).
    state.logSink = engine::Log::AddSink([](engine::LogLevel level, std::string_view text) {
        SendLine(level == engine::LogLevel::Error ? "error" : "log", text);
    });
    engine::Log::SetEchoToStderr(false);
#if defined(CHAINSHOT_ASSET_DIR)
    // The desktop build of the library, played by the tests: the build's own asset folders.
    engine::Assets::SetBuiltInFolders(CHAINSHOT_ASSET_DIR, {CHAINSHOT_EXTRA_ASSET_DIR});
#endif
    return JNI_VERSION_1_6;
}
