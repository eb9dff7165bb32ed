/*
 * Plays a callback's samples by registering the stream as a mixer source between start and stop.
 */
#include "platform/audio/output_stream.h"

#include <algorithm>

namespace oboe {

void AudioStream::requestStart() {
    if (!callback) return;
    finished = false;
    audio::addSource(*this);
}

void AudioStream::requestStop() { audio::removeSource(*this); }

void AudioStream::close() {
    // Comes first, so that the audio thread is done with the callback before the pointer is
    // cleared.
    requestStop();
    callback = nullptr;
}

void AudioStream::render(std::span<int16_t> samples) {
    const auto frames = static_cast<int>(samples.size() / audio::CHANNELS);
    // After Stop the stream stays registered and gives silence, since render() must not call into
    // the mixer to remove itself.
    if (finished)
        std::fill(samples.begin(), samples.end(), 0);
    else if (callback->onAudioReady(this, samples.data(), frames) == CallbackResult::Stop)
        finished = true;
}

bool AudioStreamBuilder::openManagedStream(std::unique_ptr<AudioStream>& stream) const {
    const bool playable = channelCount == audio::CHANNELS && sampleRate == audio::SAMPLE_RATE &&
                          format == SampleFormat::Int16 && direction == Direction::Output;
    stream.reset(playable && callback && audio::isOutputOpen() ? new AudioStream{*callback} : nullptr);
    return stream != nullptr;
}

}  // namespace oboe
