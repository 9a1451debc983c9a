// A stand-in Android activity for kit tests: records every call as text and answers boolean queries from
// a table set by the test.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/platform/AndroidActivity.h"

namespace kittest {

// What the activity saw, shared with the test after the recorder is installed.
struct ActivityLog {
    std::vector<std::string> calls;  // "method(\"text\", 1, true)"
    // Answers by method; a query with no entry gets its fallback.
    std::map<std::string, std::function<bool(const std::vector<engine::JavaArgument>&)>, std::less<>> answers;

    std::vector<std::string> Named(std::string_view method) const {
        std::vector<std::string> out;
        for (const std::string& call : calls)
            if (call.starts_with(std::string(method) + "(")) out.push_back(call);
        return out;
    }
};

inline std::string DescribeCall(std::string_view method, const std::vector<engine::JavaArgument>& arguments) {
    std::string text(method);
    text += '(';
    for (size_t i = 0; i < arguments.size(); ++i) {
        if (i > 0) text += ", ";
        if (const auto* s = std::get_if<std::string>(&arguments[i]))
            text += '"' + *s + '"';
        else if (const auto* n = std::get_if<int>(&arguments[i]))
            text += std::to_string(*n);
        else
            text += std::get<bool>(arguments[i]) ? "true" : "false";
    }
    return text + ')';
}

class ActivityRecorder final : public engine::AndroidActivity {
public:
    explicit ActivityRecorder(std::shared_ptr<ActivityLog> log) : log_(std::move(log)) {}

    bool Call(std::string_view method, const std::vector<engine::JavaArgument>& arguments) override {
        log_->calls.push_back(DescribeCall(method, arguments));
        return true;
    }
    bool CallBool(std::string_view method, const std::vector<engine::JavaArgument>& arguments,
                  bool fallback) override {
        log_->calls.push_back(DescribeCall(method, arguments));
        const auto it = log_->answers.find(method);
        return it == log_->answers.end() ? fallback : it->second(arguments);
    }

    // Installs a recorder and hands back what it records.
    static std::shared_ptr<ActivityLog> Install() {
        auto log = std::make_shared<ActivityLog>();
        engine::AndroidActivity::Install(std::make_unique<ActivityRecorder>(log));
        return log;
    }

private:
    std::shared_ptr<ActivityLog> log_;
};

}  // namespace kittest
