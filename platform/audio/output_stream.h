// A low-latency output stream that asks a callback for its samples, played through the mixer. One thread opens, starts,
// stops and closes it; the callback runs on the audio thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "platform/audio/mixer.h"

namespace oboe {

class AudioStream;

enum class CallbackResult { Continue, Stop };

class AudioStreamCallback {
public:
    virtual ~AudioStreamCallback() = default;

    // Fills `audioData` with `numFrames` frames. After Stop it is not called until the stream is started again.
    virtual CallbackResult onAudioReady(AudioStream* stream, void* audioData, int numFrames) = 0;
};

class AudioStream final : private audio::Source {
public:
    AudioStream(const AudioStream&) = delete;
    AudioStream& operator=(const AudioStream&) = delete;
    ~AudioStream() { close(); }

    // Does nothing once the stream is closed.
    void requestStart();
    // When either of these returns, the callback is not running.
    void requestStop();
    void close();

private:
    friend struct AudioStreamBuilder;

    explicit AudioStream(AudioStreamCallback& source) : callback(&source) {}
    void render(std::span<int16_t> samples) override;

    AudioStreamCallback* callback;
    std::atomic<bool> finished = false;
};

enum class SampleFormat { Int16, Float };
enum class Direction { Output, Input };
enum class Performance { Normal, LowLatency };
enum class Sharing { Shared, Exclusive };
enum class Usage { Media, Game };
enum class Content { Speech, Music };

// What the stream is to be like. The last four choices are hints, which make no difference to the desktop's mixer.
struct AudioStreamBuilder {
    int channelCount = 0;
    int sampleRate = 0;
    SampleFormat format = SampleFormat::Int16;
    Direction direction = Direction::Output;
    Performance performance = Performance::Normal;
    Sharing sharing = Sharing::Shared;
    Usage usage = Usage::Media;
    Content content = Content::Music;
    // It must stay alive until the stream is closed.
    AudioStreamCallback* callback = nullptr;

    // Fails, leaving `stream` empty, when there is no sound output or the stream's form is not the mixer's own.
    bool openManagedStream(std::unique_ptr<AudioStream>& stream) const;
};

}  // namespace oboe
