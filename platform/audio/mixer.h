// The one place where everything audible meets: 48 kHz stereo frames of 16-bit samples, left sample first.
//
// The host opens the output, either the sound device or one that it pulls by hand. Until then, and when opening
// fails, streams do not open and tunes do not start: the game runs silent.
#pragma once

#include <cstdint>
#include <span>

namespace audio {

constexpr int SAMPLE_RATE = 48000;
constexpr int CHANNELS = 2;

class Source {
public:
    // Fills all the samples. Runs on the audio thread, and must not call into the mixer.
    virtual void render(std::span<int16_t> samples) = 0;

protected:
    ~Source() = default;
};

// Any thread. Adding a source twice changes nothing. Once `removeSource` returns, the source is not being rendered.
void addSource(Source& source);
void removeSource(Source& source);

bool isOutputOpen();

// The mixer's output on the default sound device, for as long as the object lives. Main thread only.
class DeviceOutput {
public:
    // Logs one line when there is no device to open.
    DeviceOutput();
    DeviceOutput(const DeviceOutput&) = delete;
    DeviceOutput& operator=(const DeviceOutput&) = delete;
    ~DeviceOutput();

    // While the game is in the background nothing plays, and tunes keep their place.
    void setPaused(bool paused);

private:
    uint32_t device = 0;
};

// The mixer's output for offscreen runs and tests, for as long as the object lives.
class ManualOutput {
public:
    ManualOutput();
    ManualOutput(const ManualOutput&) = delete;
    ManualOutput& operator=(const ManualOutput&) = delete;
    ~ManualOutput();

    // Mixes the next frames. The calling thread, whichever it is, acts as the audio thread.
    void pull(std::span<int16_t> samples);
};

}  // namespace audio
