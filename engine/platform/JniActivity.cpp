#include "engine/platform/JniActivity.h"

#include <optional>
#include <utility>

#include "engine/core/Log.h"

namespace engine {
namespace {

// ---- text between the engine's UTF-8 and Java's UTF-16 (JNI's own "modified UTF-8" differs for
// characters outside the basic plane and for NUL, so it is not used) ----

constexpr char32_t kReplacement = 0xFFFD;

// Decodes strictly: whatever is not well-formed UTF-8 becomes U+FFFD, so Java receives valid
// UTF-16 for any input bytes.
std::u16string ToUtf16(std::string_view text) {
    std::u16string out;
    // Enough for any input, since no UTF-8 sequence produces more UTF-16 units than it has bytes.
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The high bits of the lead byte give the sequence length. A continuation byte (0x80 to
        // 0xBF) or a byte from 0xF8 up cannot start a sequence and gets 0.
        int length = lead < 0x80           ? 1
                     : (lead >> 5) == 0x6  ? 2
                     : (lead >> 4) == 0xE  ? 3
                     : (lead >> 3) == 0x1E ? 4
                                           : 0;
        char32_t code = length == 1   ? lead
                        : length == 2 ? lead & 0x1F
                        : length == 3 ? lead & 0x0F
                                      : lead & 0x07;
        // Checked before the loop below, which would otherwise read past the end on a sequence
        // that is cut short.
        bool valid = length > 0 && i + length <= text.size();
        for (int k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) valid = false;
            code = (code << 6) | (next & 0x3F);
        }
        // Smallest code point that needs each length, indexed by length. The bytes C0 80 decode to
        // 0, below the 0x80 required for two bytes, so this overlong form is rejected.
        static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (valid && (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))) {
            valid = false;
        }
        if (!valid) {
            out.push_back(static_cast<char16_t>(kReplacement));
            // Only one byte is skipped, so decoding picks up again at the next valid lead byte. A
            // lone E2 82 at the end of the text therefore gives two replacement characters.
            ++i;
            continue;
        }
        if (code >= 0x10000) {
            // The remaining 20 bits are split into two halves of ten. U+1F600 leaves 0xF600, which
            // becomes D83D and DE00.
            code -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(code));
        }
        i += length;
    }
    return out;
}

// Expects a valid code point: FromUtf16 has replaced lone surrogates before it calls this. U+20AC
// takes the three-byte branch and gives E2 82 AC.
void AppendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
}

std::string FromUtf16(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t code = text[i];
        // A high surrogate counts only with a low one right after it; the bounds test comes before
        // that read. D83D DE00 combines to 0x10000 + 0xF400 + 0x200 = 0x1F600.
        if (code >= 0xD800 && code <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            code = 0x10000 + ((code - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            // Steps over the low half, which has just been used.
            ++i;
        } else if (code >= 0xD800 && code <= 0xDFFF) {
            code = kReplacement;  // a lone surrogate
        }
        AppendUtf8(out, code);
    }
    return out;
}

// A new local reference, or nullptr with an exception pending (out of memory).
jstring ToJava(JNIEnv* env, std::string_view text) {
    const std::u16string wide = ToUtf16(text);
    // The length is passed explicitly, so a NUL inside the text survives. NewString copies the
    // characters, so the buffer may go when this returns.
    return env->NewString(reinterpret_cast<const jchar*>(wide.data()), static_cast<jsize>(wide.size()));
}

std::string FromJava(JNIEnv* env, jstring text) {
    // A null Java string reads as empty text, which callers cannot tell from a string that is
    // really empty.
    if (!text) return {};
    std::u16string wide(static_cast<size_t>(env->GetStringLength(text)), u'\0');
    // Copies into our own buffer, so no characters have to be released afterwards.
    env->GetStringRegion(text, 0, static_cast<jsize>(wide.size()), reinterpret_cast<jchar*>(wide.data()));
    return FromUtf16(wide);
}

// Takes the pending exception off the thread and says what it was ("java.lang.IllegalStateException: why").
std::string TakeException(JNIEnv* env) {
    jthrowable thrown = env->ExceptionOccurred();
    // Must come before the calls below: JNI allows hardly any function while an exception is
    // pending. The local reference in thrown stays valid after the clear.
    env->ExceptionClear();
    if (!thrown) return "no exception";
    std::string text = "an exception that cannot describe itself";
    jclass type = env->GetObjectClass(thrown);
    jmethodID toString = env->GetMethodID(type, "toString", "()Ljava/lang/String;");
    if (toString) {
        auto described = static_cast<jstring>(env->CallObjectMethod(thrown, toString));
        if (!env->ExceptionCheck() && described) text = FromJava(env, described);
        if (described) env->DeleteLocalRef(described);
    }
    // Looking up or running toString may itself have thrown; the thread has to leave here with
    // nothing pending.
    env->ExceptionClear();
    env->DeleteLocalRef(type);
    // Deleted by hand because this also runs where pushing a local frame has failed, so no frame
    // would collect them.
    env->DeleteLocalRef(thrown);
    return text;
}

// Where AttachCurrentThread writes the environment: the NDK's jni.h asks for a JNIEnv**, the JDK's for a
// void**, and this converts to either.
struct EnvSlot {
    JNIEnv** env;
    operator JNIEnv**() const { return env; }
    operator void**() const { return reinterpret_cast<void**>(env); }
};

// The thread's JNI environment, attached to the VM for the scope when it was not already.
class ThreadEnv {
public:
    explicit ThreadEnv(JavaVM* vm) : vm_(vm) {
        void* env = nullptr;
        const jint state = vm_->GetEnv(&env, JNI_VERSION_1_6);
        if (state == JNI_OK) {
            env_ = static_cast<JNIEnv*>(env);
        } else if (state == JNI_EDETACHED) {
            if (vm_->AttachCurrentThread(EnvSlot{&env_}, nullptr) == JNI_OK) attached_ = true;
        }
    }
    ~ThreadEnv() {
        if (attached_) vm_->DetachCurrentThread();
    }
    ThreadEnv(const ThreadEnv&) = delete;
    ThreadEnv& operator=(const ThreadEnv&) = delete;

    JNIEnv* get() const { return env_; }

private:
    JavaVM* vm_;
    JNIEnv* env_ = nullptr;
    bool attached_ = false;
};

// Every local reference made in the scope goes when it ends.
class LocalFrame {
public:
    // A failed push leaves an OutOfMemoryError pending, which Create and Invoke report after
    // testing pushed(). Declare a frame after its ThreadEnv: destruction runs in reverse, and the
    // frame must be popped while the thread is still attached.
    LocalFrame(JNIEnv* env, int capacity) : env_(env) { pushed_ = env_->PushLocalFrame(capacity) == 0; }
    ~LocalFrame() {
        if (pushed_) env_->PopLocalFrame(nullptr);
    }
    LocalFrame(const LocalFrame&) = delete;
    LocalFrame& operator=(const LocalFrame&) = delete;

    bool pushed() const { return pushed_; }

private:
    JNIEnv* env_;
    bool pushed_ = false;
};

}  // namespace

jstring ToJavaString(JNIEnv* env, std::string_view text) {
    return ToJava(env, text);
}

std::string FromJavaString(JNIEnv* env, jstring text) {
    return FromJava(env, text);
}

// A string, an int and a bool with result 'V' give "(Ljava/lang/String;IZ)V". The result letter is
// appended unchanged, so it must be a one-letter JNI type.
std::string JniActivity::Signature(const std::vector<JavaArgument>& arguments, char result) {
    std::string signature = "(";
    for (const JavaArgument& argument : arguments) {
        if (std::holds_alternative<std::string>(argument)) {
            signature += "Ljava/lang/String;";
        } else if (std::holds_alternative<int>(argument)) {
            signature += 'I';
        } else {
            signature += 'Z';
        }
    }
    signature += ')';
    signature += result;
    return signature;
}

// Returns null after logging the reason whenever a step fails. Local references made on the way go
// with the frame, so the early returns need no cleanup of their own.
std::unique_ptr<JniActivity> JniActivity::Create(JavaVM* vm, std::string_view playerClass) {
    const std::string where = std::string(playerClass) + "." + std::string(kActivityField);
    if (!vm) {
        Log::Error("No Java VM to find the Android activity in " + where);
        return nullptr;
    }
    ThreadEnv thread(vm);
    JNIEnv* env = thread.get();
    if (!env) {
        Log::Error("Cannot attach this thread to the Java VM to find the Android activity in " + where);
        return nullptr;
    }
    LocalFrame frame(env, kLocalFrameCapacity);
    if (!frame.pushed()) {
        Log::Error("No room for local references to find the Android activity in " + where + ": " +
                   TakeException(env));
        return nullptr;
    }
    // FindClass wants the name with slashes between packages. On Android a natively created thread
    // searches only the system class loader, so call this from a thread on which the app's classes
    // are visible.
    jclass player = env->FindClass(std::string(playerClass).c_str());
    if (!player) {
        Log::Error("No Android activity: the player class of " + where +
                   " is not there: " + TakeException(env));
        return nullptr;
    }
    // Found through reflection, so the field may be declared with any object type (an Activity on the phone).
    jclass classType = env->GetObjectClass(player);
    jmethodID getField =
        env->GetMethodID(classType, "getField", "(Ljava/lang/String;)Ljava/lang/reflect/Field;");
    // Each step runs only if the one before gave a result, so no call is made with an exception
    // pending and the single check below covers the whole chain.
    jstring fieldName = getField ? ToJava(env, kActivityField) : nullptr;
    jobject field = fieldName ? env->CallObjectMethod(player, getField, fieldName) : nullptr;
    if (env->ExceptionCheck() || !field) {
        Log::Error("No Android activity: " + where + " is not a public field: " + TakeException(env));
        return nullptr;
    }
    jclass fieldType = env->GetObjectClass(field);
    jmethodID getModifiers = env->GetMethodID(fieldType, "getModifiers", "()I");
    constexpr jint kStatic = 0x0008;  // java.lang.reflect.Modifier.STATIC
    const jint modifiers = getModifiers ? env->CallIntMethod(field, getModifiers) : 0;
    // Has to precede the read below, because GetStaticObjectField must not be given the ID of an
    // instance field. A public static field has modifiers 0x0009, and masking with 0x0008 leaves a
    // non-zero value.
    if (env->ExceptionCheck() || (modifiers & kStatic) == 0) {
        const std::string why = env->ExceptionCheck() ? ": " + TakeException(env) : std::string();
        Log::Error("No Android activity: " + where + " is not a static field" + why);
        return nullptr;
    }
    jobject activity = env->GetStaticObjectField(player, env->FromReflectedField(field));
    if (!activity) {
        Log::Info("No Android activity: " + where + " holds null");
        return nullptr;
    }
    // Local references end with the frame and belong to this thread. Global ones last until
    // deleted and may be used from any thread.
    jobject activityRef = env->NewGlobalRef(activity);
    auto classRef = static_cast<jclass>(env->NewGlobalRef(env->GetObjectClass(activity)));
    if (!activityRef || !classRef) {
        // One of the two may have succeeded, and nobody else would release it.
        if (activityRef) env->DeleteGlobalRef(activityRef);
        if (classRef) env->DeleteGlobalRef(classRef);
        Log::Error("Cannot hold the Android activity of " + where + ": " + TakeException(env));
        return nullptr;
    }
    // Both global references now belong to the new object, whose destructor deletes them.
    return std::make_unique<JniActivity>(Token{}, vm, activityRef, classRef);
}

JniActivity::JniActivity(Token, JavaVM* vm, jobject activity, jclass activityClass)
    : vm_(vm), activity_(activity), activityClass_(activityClass) {}

JniActivity::~JniActivity() {
    // The object may be destroyed on a thread the VM does not know, so an environment is obtained
    // here too.
    ThreadEnv thread(vm_);
    if (JNIEnv* env = thread.get()) {
        env->DeleteGlobalRef(activity_);
        env->DeleteGlobalRef(activityClass_);
    }
}

bool JniActivity::Call(std::string_view method, const std::vector<JavaArgument>& arguments) {
    bool made = false;
    // The return type is part of a JNI signature, so only a void method is found; one of the same
    // name returning boolean does not match.
    Invoke(method, arguments, 'V', made);
    return made;
}

bool JniActivity::CallBool(std::string_view method, const std::vector<JavaArgument>& arguments,
                           bool fallback) {
    bool made = false;
    const bool answer = Invoke(method, arguments, 'Z', made);
    // The fallback stands in for a call that could not be completed. A false that Java really
    // returned is passed on as false.
    return made ? answer : fallback;
}

// Method IDs stay valid while their class is loaded, which activityClass_ ensures, so they can be
// cached for the life of this object. A failed lookup is not cached and is tried again next time.
jmethodID JniActivity::FindMethod(JNIEnv* env, const std::string& name, const std::string& signature) {
    // Overloads get separate entries, as in "show(I)V" and "show(Z)V".
    const std::string key = name + signature;
    {
        std::lock_guard lock(methodsMutex_);
        if (auto it = methods_.find(key); it != methods_.end()) return it->second;
    }
    jmethodID id = env->GetMethodID(activityClass_, name.c_str(), signature.c_str());
    if (!id) return nullptr;  // NoSuchMethodError pending
    // The lock is not held during the Java lookup. Two threads may look up the same method at
    // once; both get the same ID, and emplace keeps the first entry.
    std::lock_guard lock(methodsMutex_);
    methods_.emplace(key, id);
    return id;
}

bool JniActivity::Invoke(std::string_view method, const std::vector<JavaArgument>& arguments, char result,
                         bool& made) {
    made = false;
    const std::string name(method);
    const std::string signature = Signature(arguments, result);
    const std::string where = "Android call " + name + signature;
    ThreadEnv thread(vm_);
    JNIEnv* env = thread.get();
    if (!env) {
        Log::Error(where + " failed: this thread cannot be attached to the Java VM");
        return false;
    }
    // Each text argument takes one local reference, so the frame grows with the argument list.
    LocalFrame frame(env, kLocalFrameCapacity + static_cast<int>(arguments.size()));
    if (!frame.pushed()) {
        Log::Error(where + " failed: no room for local references: " + TakeException(env));
        return false;
    }
    jmethodID id = FindMethod(env, name, signature);
    if (!id) {
        Log::Error(where + " failed: no such method on the activity: " + TakeException(env));
        return false;
    }
    // Java reads each slot by the type in the signature, so the branches below must pick the same
    // types as Signature does. A new JavaArgument alternative needs a change in both places.
    std::vector<jvalue> values(arguments.size());
    for (size_t i = 0; i < arguments.size(); ++i) {
        const JavaArgument& argument = arguments[i];
        if (const auto* s = std::get_if<std::string>(&argument)) {
            values[i].l = ToJava(env, *s);
            if (!values[i].l) {
                Log::Error(where + " failed: cannot make its text argument: " + TakeException(env));
                // Stops at once because an exception was pending, and the call needs every
                // argument. Strings already made are released with the frame.
                return false;
            }
        } else if (const auto* n = std::get_if<int>(&argument)) {
            values[i].i = *n;
        } else {
            values[i].z = std::get<bool>(argument) ? JNI_TRUE : JNI_FALSE;
        }
    }
    bool answer = true;
    if (result == 'Z') {
        answer = env->CallBooleanMethodA(activity_, id, values.data()) == JNI_TRUE;
    } else {
        env->CallVoidMethodA(activity_, id, values.data());
    }
    // Tested before the answer is used, since the value returned by a method that threw means
    // nothing. made becomes true only after this, so a throwing CallBool gives its fallback.
    if (env->ExceptionCheck()) {
        Log::Error(where + " failed: it threw " + TakeException(env));
        return false;
    }
    made = true;
    return answer;
}

bool JniActivity::RegisterNatives(JavaVM* vm, std::string_view playerClass) {
    const std::string where = "the native methods of " + std::string(playerClass);
    ThreadEnv thread(vm);
    JNIEnv* env = vm ? thread.get() : nullptr;
    if (!env) {
        Log::Error("No Java VM thread to bind " + where);
        return false;
    }
    LocalFrame frame(env, kLocalFrameCapacity);
    jclass player = env->FindClass(std::string(playerClass).c_str());
    if (!player) {
        Log::Error("Cannot bind " + where + ": " + TakeException(env));
        return false;
    }
    // Name and signature must match the native declaration in the Java class exactly, or
    // RegisterNatives fails. The casts suit JNI headers that declare these fields as plain char*.
    JNINativeMethod methods[] = {
        {const_cast<char*>("nativeSendMessage"),
         const_cast<char*>("(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"),
         reinterpret_cast<void*>(&Java_com_chainshot_engine_ChainshotPlayer_nativeSendMessage)},
    };
    // The count must follow the number of rows in the table above.
    if (env->RegisterNatives(player, methods, 1) != JNI_OK) {
        Log::Error("Cannot bind " + where + ": " + TakeException(env));
        return false;
    }
    return true;
}

}  // namespace engine

// The Java side's way back: Java_..._nativeSendMessage("AdsManager", "OnAdsDismissed", "{...}") from any of
// its threads queues the message for the frame loop.
extern "C" JNIEXPORT void JNICALL Java_com_chainshot_engine_ChainshotPlayer_nativeSendMessage(
    JNIEnv* env, jclass, jstring object, jstring method, jstring message) {
    // Nothing may unwind into the VM.
    try {
        // Only the object and method names are required; a null message is queued as empty text.
        if (!object || !method) {
            engine::Log::Error("Android message dropped: it names no object or no method");
            return;
        }
        // Converted to C++ strings before they are handed on, because the jstring arguments are
        // valid only until this function returns.
        engine::AndroidMessages::Send(engine::FromJava(env, object), engine::FromJava(env, method),
                                      engine::FromJava(env, message));
    } catch (...) {
        // ThrowNew only marks the exception as pending; Java sees it once this function has
        // returned.
        env->ThrowNew(env->FindClass("java/lang/RuntimeException"), "the engine could not queue the message");
    }
}
