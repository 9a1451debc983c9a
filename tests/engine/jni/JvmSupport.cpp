#include "tests/engine/jni/JvmSupport.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include <gtest/gtest.h>

#include "engine/core/Trace.h"
#include "engine/platform/AndroidActivity.h"
#include "engine/platform/JniActivity.h"

namespace jnitest {
namespace {

constexpr const char* kFake = "com/chainshot/engine/FakeActivity";

// Locked because the VM may print from threads of its own while a test is reading.
struct VmOutput {
    std::mutex mutex;
    std::string text;
};

// A local static, so the buffer exists by the time the VM first prints, which can be while it is
// still starting.
VmOutput& Output() {
    static VmOutput output;
    return output;
}

// Stands in for vfprintf inside the VM, so warnings land in the buffer and not on the console. A
// message is cut at 4095 characters, but the length returned is that of the whole one, as vfprintf
// would report it.
jint JNICALL CaptureVmOutput(FILE*, const char* format, va_list args) {
    char buffer[4096];
    const int length = std::vsnprintf(buffer, sizeof buffer, format, args);
    std::lock_guard lock(Output().mutex);
    Output().text += buffer;
    return length;
}

JavaVM* MakeVm() {
    // Kept in a variable because the option holds a pointer into it, which must stay valid until
    // the VM has been created.
    std::string classPath = std::string("-Djava.class.path=") + CHAINSHOT_JNI_CLASS_DIR;
    JavaVMOption options[] = {
        {classPath.data(), nullptr},
        {const_cast<char*>("-Xcheck:jni"), nullptr},
        {const_cast<char*>("-Xrs"), nullptr},  // leaves the test runner's signals alone
        {const_cast<char*>("vfprintf"), reinterpret_cast<void*>(&CaptureVmOutput)},
    };
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_10;
    args.nOptions = static_cast<jint>(std::size(options));
    args.options = options;
    // An option the VM does not know makes the start fail, so the checks cannot be lost without
    // notice.
    args.ignoreUnrecognized = JNI_FALSE;
    JavaVM* vm = nullptr;
    void* env = nullptr;
    // Also attaches the calling thread, which is why Env() works there without attaching. A
    // failure ends the process, since no test here can run without the VM.
    if (JNI_CreateJavaVM(&vm, &env, &args) != JNI_OK) {
        std::fprintf(stderr, "Cannot start the Java VM over %s\n", CHAINSHOT_JNI_CLASS_DIR);
        std::abort();
    }
    // Done once, before any test, so that Java code calling the native entry point finds its C++
    // side.
    if (!engine::JniActivity::RegisterNatives(vm)) {
        std::fprintf(stderr, "Cannot bind the player class's native methods\n");
        std::abort();
    }
    return vm;
}

// Takes over the local reference and deletes it. Texts cross as bytes because a NUL or an emoji
// would be changed by JNI's modified UTF-8.
std::string FromBytes(JNIEnv* env, jbyteArray bytes) {
    std::string text(static_cast<size_t>(env->GetArrayLength(bytes)), '\0');
    env->GetByteArrayRegion(bytes, 0, static_cast<jsize>(text.size()), reinterpret_cast<jbyte*>(text.data()));
    env->DeleteLocalRef(bytes);
    return text;
}

jbyteArray ToBytes(JNIEnv* env, std::string_view text) {
    jbyteArray bytes = env->NewByteArray(static_cast<jsize>(text.size()));
    // A failed allocation leaves an OutOfMemoryError pending, which the Control in use then
    // reports.
    if (!bytes) return nullptr;
    env->SetByteArrayRegion(bytes, 0, static_cast<jsize>(text.size()),
                            reinterpret_cast<const jbyte*>(text.data()));
    return bytes;
}

// Calls a static void control of FakeActivity; ASCII texts only (they go through NewStringUTF).
class Control {
public:
    // The class is looked up before the frame is pushed, so its reference lies outside the frame
    // and is deleted on its own in the destructor. The member order matters too: `env_` must be
    // set before `fake_` is initialised from it.
    Control() : env_(Env()), fake_(env_->FindClass(kFake)) { env_->PushLocalFrame(16); }
    ~Control() {
        if (env_->ExceptionCheck()) {
            // Prints the exception and clears it as well, so that it does not spill over into the
            // next JNI call.
            env_->ExceptionDescribe();
            ADD_FAILURE() << "a FakeActivity control threw";
        }
        // Frees the references made in between, such as the texts passed as arguments, so the
        // functions below need not delete them.
        env_->PopLocalFrame(nullptr);
        env_->DeleteLocalRef(fake_);
    }
    JNIEnv* env() const { return env_; }
    jclass fake() const { return fake_; }
    jstring Text(std::string_view text) const { return env_->NewStringUTF(std::string(text).c_str()); }
    jmethodID Method(const char* name, const char* signature) const {
        return env_->GetStaticMethodID(fake_, name, signature);
    }

private:
    JNIEnv* env_;
    jclass fake_;
};

}  // namespace

JavaVM* Vm() {
    static JavaVM* vm = MakeVm();
    return vm;
}

JNIEnv* Env() {
    void* env = nullptr;
    // GetEnv looks the thread up without attaching it, so an unattached thread gets a test failure
    // and null.
    if (Vm()->GetEnv(&env, JNI_VERSION_1_6) != JNI_OK) {
        ADD_FAILURE() << "this thread is not attached to the Java VM";
        return nullptr;
    }
    return static_cast<JNIEnv*>(env);
}

std::string TakeVmOutput() {
    std::lock_guard lock(Output().mutex);
    std::string taken;
    // The swap hands over the text and leaves the buffer empty, so each message is seen by one
    // taker.
    taken.swap(Output().text);
    return taken;
}

void ResetFake() {
    Control c;
    c.env()->CallStaticVoidMethod(c.fake(), c.Method("reset", "()V"));
}

void Answer(std::string_view method, bool value) {
    Control c;
    c.env()->CallStaticVoidMethod(c.fake(), c.Method("answer", "(Ljava/lang/String;Z)V"), c.Text(method),
                                  value ? JNI_TRUE : JNI_FALSE);
}

void ThrowOn(std::string_view method) {
    Control c;
    c.env()->CallStaticVoidMethod(c.fake(), c.Method("throwOn", "(Ljava/lang/String;)V"), c.Text(method));
}

// The message is passed as bytes because tests send NULs and emoji; the three names are plain
// ASCII and can go as strings.
void CallbackOn(std::string_view method, std::string_view object, std::string_view target,
                std::string_view message) {
    Control c;
    c.env()->CallStaticVoidMethod(
        c.fake(), c.Method("callbackOnUtf8", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;[B)V"),
        c.Text(method), c.Text(object), c.Text(target), ToBytes(c.env(), message));
}

void Flood(int threads, int perThread, std::string_view object, std::string_view target) {
    Control c;
    c.env()->CallStaticVoidMethod(c.fake(), c.Method("flood", "(IILjava/lang/String;Ljava/lang/String;)V"),
                                  threads, perThread, c.Text(object), c.Text(target));
}

std::vector<std::string> TakeCalls() {
    Control c;
    auto bytes =
        static_cast<jbyteArray>(c.env()->CallStaticObjectMethod(c.fake(), c.Method("takeCalls", "()[B")));
    // Returns an empty list here; if a Java exception is the cause, the destructor of `c` adds the
    // failure.
    if (c.env()->ExceptionCheck() || !bytes) return {};
    const std::string joined = FromBytes(c.env(), bytes);
    std::vector<std::string> calls;
    // No calls and one empty entry would look the same to the loop below, which would give a list
    // with one empty text.
    if (joined.empty()) return calls;
    size_t start = 0;
    while (true) {
        const size_t end = joined.find('\x1f', start);
        // The last entry has no separator after it: `end` is then npos, the length reaches past
        // the text, and substr stops at its end. Two calls joined by one separator give two
        // entries.
        calls.push_back(joined.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return calls;
}

TraceRecorder::TraceRecorder() {
    // The sink holds `this`, which is why a recorder cannot be copied and must take the sink out
    // when it dies. Setting a sink replaces the one before, so use one recorder at a time.
    engine::Trace::SetSink([this](std::string_view kind, std::string_view text) {
        lines_.push_back(std::string(kind) + ": " + std::string(text));
    });
}

TraceRecorder::~TraceRecorder() {
    engine::Trace::SetSink(nullptr);
}

std::vector<std::string> TraceRecorder::Take() {
    std::vector<std::string> taken;
    taken.swap(lines_);
    return taken;
}

void JniTest::SetUp() {
    ASSERT_NE(Env(), nullptr);
    ResetFake();
    // Throws away what the VM printed while starting, so that TearDown judges this test alone.
    TakeVmOutput();
}

void JniTest::TearDown() {
    // Comes before the checks, so that a complaint or an exception caused by letting go of the
    // activity still counts against this test.
    engine::AndroidActivity::Uninstall();
    engine::AndroidMessages::Clear();
    if (JNIEnv* env = Env()) {
        EXPECT_FALSE(env->ExceptionCheck()) << "a Java exception was left pending";
    }
    EXPECT_EQ(TakeVmOutput(), "") << "the Java VM complained";
}

std::unique_ptr<engine::JniActivity> JniTest::MakeActivity() {
    auto activity = engine::JniActivity::Create(Vm());
    // A function that returns a value cannot use ASSERT, so null can still be returned; tests that
    // call through the pointer assert it first.
    EXPECT_NE(activity, nullptr);
    return activity;
}

}  // namespace jnitest
