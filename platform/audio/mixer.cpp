/*
 * Adds up the registered sources into 16-bit samples, either for the sound device's callback or
 * for a caller that pulls them by hand. Both ways lead through mix(), which holds the list's mutex
 * while the sources render. That makes removeSource() wait for a buffer in progress, and it is why
 * a source that calls back into the mixer would deadlock.
 */
#include "platform/audio/mixer.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "platform/engine/base/log.h"

namespace audio {
namespace {

// About 11 ms, and well under the backlog that the emulator host keeps in hand.
constexpr int DEVICE_BUFFER_FRAMES = 512;
constexpr size_t BLOCK_SAMPLES = 1024 * CHANNELS;

// Other threads hold this only for as long as it takes to change the list, so the audio thread never waits long.
std::mutex sourcesMutex;
std::vector<Source*> sources;
std::atomic<int> openOutputs = 0;

void mixBlock(std::span<int16_t> output) {
    // Sums are 32 bits wide and clamped only at the end: two sources at 30000 make 60000, which is
    // written as 32767.
    std::array<int32_t, BLOCK_SAMPLES> sum{};
    for (Source* source : sources) {
        // The output doubles as scratch space that each source overwrites. With no sources the
        // zero sums still replace whatever the buffer held.
        source->render(output);
        for (size_t i = 0; i < output.size(); ++i) sum[i] += output[i];
    }
    for (size_t i = 0; i < output.size(); ++i)
        output[i] = static_cast<int16_t>(std::clamp(sum[i], INT16_MIN, INT16_MAX));
}

void mix(std::span<int16_t> output) {
    std::lock_guard lock{sourcesMutex};
    // A block is at most 2048 samples, the size of the sum array, so 5000 samples are mixed as
    // 2048, 2048 and 904.
    for (size_t done = 0; done < output.size(); done += BLOCK_SAMPLES)
        mixBlock(output.subspan(done, std::min(BLOCK_SAMPLES, output.size() - done)));
}

void fillDeviceBuffer(void*, uint8_t* buffer, int bytes) {
    mix({reinterpret_cast<int16_t*>(buffer), bytes / sizeof(int16_t)});
}

}  // namespace

void addSource(Source& source) {
    std::lock_guard lock{sourcesMutex};
    if (std::find(sources.begin(), sources.end(), &source) == sources.end()) sources.push_back(&source);
}

void removeSource(Source& source) {
    std::lock_guard lock{sourcesMutex};
    std::erase(sources, &source);
}

bool isOutputOpen() { return openOutputs > 0; }

DeviceOutput::DeviceOutput() {
    SDL_AudioSpec form{};
    form.freq = SAMPLE_RATE;
    form.format = AUDIO_S16SYS;
    form.channels = CHANNELS;
    form.samples = DEVICE_BUFFER_FRAMES;
    form.callback = fillDeviceBuffer;

    const bool hasDriver = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (hasDriver) device = SDL_OpenAudioDevice(nullptr, SDL_FALSE, &form, nullptr, 0);
    if (!device) {
        engine::logInfo("audio", std::string{"no sound device, so the game runs silent: "} + SDL_GetError());
        // Undoes the initialisation only if it succeeded, and after the message has been read from
        // SDL.
        if (hasDriver) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    ++openOutputs;
    // SDL opens a device paused, so without this the callback would not run.
    setPaused(false);
}

DeviceOutput::~DeviceOutput() {
    if (!device) return;
    --openOutputs;
    SDL_CloseAudioDevice(device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void DeviceOutput::setPaused(bool paused) {
    if (device) SDL_PauseAudioDevice(device, paused);
}

ManualOutput::ManualOutput() { ++openOutputs; }

ManualOutput::~ManualOutput() { --openOutputs; }

void ManualOutput::pull(std::span<int16_t> samples) { mix(samples); }

}  // namespace audio
