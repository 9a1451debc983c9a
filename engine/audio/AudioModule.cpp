/*
 * Runs one audio device per module and keeps a process-wide list of the live modules. Each
 * constructor builds its device first and then calls Install, which hooks up the trace and makes
 * the module current. The destructor removes the module wherever it stands in the list, so modules
 * may die in any order.
 */
#include "engine/audio/AudioModule.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/Trace.h"
#include "engine/time/Time.h"

namespace engine {
namespace {
// Live modules, oldest first; the last one is current.
std::vector<AudioModule*>& LiveModules() {
    // Built on first use, so a module made during static initialization still finds a constructed
    // list.
    static std::vector<AudioModule*> modules;
    return modules;
}
}  // namespace

AudioModule::AudioModule(AudioBackendKind backend) {
    AudioDeviceSettings settings;
    settings.backend = backend;
    device_ = std::make_shared<AudioDevice>(settings);
    Install();
}

AudioModule::AudioModule(const AudioDeviceSettings& settings)
    : device_(std::make_shared<AudioDevice>(settings)) {
    Install();
}

AudioModule::AudioModule(std::unique_ptr<AudioBackend> backend, const AudioDeviceSettings& settings)
    : device_(std::make_shared<AudioDevice>(std::move(backend), settings)) {
    Install();
}

AudioModule::~AudioModule() {
    auto& live = LiveModules();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

void AudioModule::Install() {
    // The observer captures nothing, so it stays valid even if someone's locked handle keeps the
    // device alive past this module.
    device_->SetPlayObserver([](std::string_view clipName, float pitch, float volume) {
        if (Trace::recording()) Trace::Write("sound", TraceText(clipName, pitch, volume));
    });
    LiveModules().push_back(this);
}

AudioModule* AudioModule::Current() {
    return LiveModules().empty() ? nullptr : LiveModules().back();
}

void AudioModule::Render(World&) {
    device_->Update(Time::unscaledDeltaTime());
}

void AudioModule::Paused(World&, bool paused) {
    // A repeated notice of the same state stops here and leaves no second trace line.
    if (paused == device_->allPaused()) return;
    if (paused) {
        device_->PauseAll();
    } else {
        device_->ResumeAll();
    }
    if (Trace::recording()) Trace::Write("sound", paused ? "paused" : "resumed");
}

std::string AudioModule::TraceText(std::string_view clipName, float pitch, float volume) {
    char numbers[64];
    // snprintf cuts the text at 63 characters, so huge values shorten the line instead of
    // overrunning the buffer.
    std::snprintf(numbers, sizeof numbers, " pitch %.2f volume %.2f", pitch, volume);
    return std::string(clipName) + numbers;
}

}  // namespace engine
