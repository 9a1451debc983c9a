#include "engine/platform/AndroidActivity.h"

#include <mutex>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/reflect/Registry.h"
#include "engine/scene/Argument.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

// "name(\"text\", 1, true)": texts whole and unescaped, so long JSON stays readable in the trace.
std::string DescribeCall(std::string_view method, const std::vector<JavaArgument>& arguments) {
    std::string text = "call ";
    text += method;
    text += '(';
    for (size_t i = 0; i < arguments.size(); ++i) {
        if (i > 0) text += ", ";
        const JavaArgument& argument = arguments[i];
        if (const auto* s = std::get_if<std::string>(&argument)) {
            text += '"';
            text += *s;
            text += '"';
        } else if (const auto* n = std::get_if<int>(&argument)) {
            text += std::to_string(*n);
        } else {
            // Only bool is left at this point. A type added to JavaArgument needs its own branch
            // above, or std::get throws here.
            text += std::get<bool>(argument) ? "true" : "false";
        }
    }
    text += ')';
    return text;
}

// The front every caller sees: writes each call to the trace, then passes it on.
class TracedActivity final : public AndroidActivity {
public:
    explicit TracedActivity(std::unique_ptr<AndroidActivity> inner) : inner_(std::move(inner)) {}

    bool Call(std::string_view method, const std::vector<JavaArgument>& arguments) override {
        // The text is built only while a trace is recording, and written before the call, so the
        // entry is there even if the call fails.
        if (Trace::recording()) Trace::Write("bridge", DescribeCall(method, arguments));
        return inner_->Call(method, arguments);
    }
    bool CallBool(std::string_view method, const std::vector<JavaArgument>& arguments,
                  bool fallback) override {
        // Neither the fallback nor the answer appears in the trace.
        if (Trace::recording()) Trace::Write("bridge", DescribeCall(method, arguments));
        return inner_->CallBool(method, arguments, fallback);
    }

private:
    std::unique_ptr<AndroidActivity> inner_;
};

// A function-local static is created on first use, so code running during static initialization
// can already reach it; the reference lets Install replace the content.
std::unique_ptr<TracedActivity>& Slot() {
    static std::unique_ptr<TracedActivity> slot;
    return slot;
}

struct QueuedMessage {
    std::string objectName;
    std::string methodName;
    std::string text;
};

// The Java side sends from its own threads; the frame loop takes the queue under the same lock.
struct MessageQueue {
    std::mutex mutex;
    std::vector<QueuedMessage> messages;
};

MessageQueue& Queue() {
    static MessageQueue queue;
    return queue;
}

bool HasMethod(const GameObject& object, std::string_view method) {
    for (const auto& component : object.components()) {
        // Components without type information are skipped, as they have no methods to look up by
        // name.
        if (component->type() && component->type()->FindMethod(method)) return true;
    }
    return false;
}

void DeliverOne(World& world, const QueuedMessage& message) {
    // Names come from the Android side: shown printable, control bytes as \xNN.
    const std::string object = Printable(message.objectName);
    const std::string where = object + "." + Printable(message.methodName);
    GameObject* target = world.Find(message.objectName);
    if (!target) {
        Log::Error("Android message " + where + " dropped: no active object named \"" + object + "\"");
        return;
    }
    if (!HasMethod(*target, message.methodName)) {
        Log::Error("Android message " + where + " dropped: no component of \"" + object +
                   "\" has the method \"" + Printable(message.methodName) + "\"");
        return;
    }
    if (Trace::recording()) Trace::Write("bridge", "message " + where + "(" + message.text + ")");
    target->SendMessage(message.methodName, Argument::String(message.text));
}

}  // namespace

AndroidActivity* AndroidActivity::Current() {
    // The pointer is valid only until the next Install, which destroys the wrapper, so fetch it
    // anew rather than keeping it.
    return Slot().get();
}

void AndroidActivity::Install(std::unique_ptr<AndroidActivity> activity) {
    // The previous activity goes first, so a stand-in's destructor never sees its successor in the slot.
    Slot().reset();
    // A null activity leaves the slot empty instead of wrapping nothing, so Current() returns
    // nullptr and a wrapper always has an inner activity to call.
    if (activity) Slot() = std::make_unique<TracedActivity>(std::move(activity));
}

// The strings are taken by value and moved in, so the queue owns its text and any copying is done
// before the lock is held.
void AndroidMessages::Send(std::string objectName, std::string methodName, std::string message) {
    MessageQueue& queue = Queue();
    std::lock_guard lock(queue.mutex);
    queue.messages.push_back({std::move(objectName), std::move(methodName), std::move(message)});
}

void AndroidMessages::Deliver(World& world) {
    std::vector<QueuedMessage> taken;
    {
        MessageQueue& queue = Queue();
        std::lock_guard lock(queue.mutex);
        if (queue.messages.empty()) return;
        // Swapping with an empty vector takes the whole batch and empties the queue. With A and B
        // queued, and A's receiver sending C, this call delivers A then B, and C stays queued. The
        // mutex is not recursive, so that nested Send needs the lock released by then.
        taken.swap(queue.messages);
    }
    // Delivered outside the lock: a receiver may send a message of its own, which waits for the next frame.
    for (const QueuedMessage& message : taken) DeliverOne(world, message);
}

void AndroidMessages::Deliver() {
    if (World* world = World::Current()) {
        Deliver(*world);
        return;
    }
    // With no world to receive them, messages are discarded rather than kept for a later one. One
    // line reports the count, and an empty queue logs nothing, so repeated calls stay quiet.
    const size_t dropped = Pending();
    if (dropped == 0) return;
    Clear();
    Log::Error("Android messages dropped: " + std::to_string(dropped) + " queued and no running world");
}

size_t AndroidMessages::Pending() {
    MessageQueue& queue = Queue();
    // Reading the size needs the lock too, as another thread may be adding; the result can be out
    // of date once returned.
    std::lock_guard lock(queue.mutex);
    return queue.messages.size();
}

void AndroidMessages::Clear() {
    MessageQueue& queue = Queue();
    std::lock_guard lock(queue.mutex);
    // Reaches only what is still queued: a batch that Deliver has already taken is delivered to
    // its end, even if a receiver calls this.
    queue.messages.clear();
}

}  // namespace engine
