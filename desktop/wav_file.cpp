/*
 * Streams 16-bit PCM samples to disk behind a 44-byte header whose lengths are known only at the
 * end. The constructor writes a header for no data, append() adds samples and counts their bytes,
 * and finish() goes back and overwrites the header with the final count.
 */
#include "desktop/wav_file.h"

#include <bit>

#include "platform/audio/mixer.h"

namespace desktop {
namespace {

static_assert(std::endian::native == std::endian::little, "The header and the samples are written as they lie.");

// The members stand in file order without padding, so that the object can be written as raw bytes.
struct Header {
    char riffTag[4]{'R', 'I', 'F', 'F'};
    uint32_t bytesAfterThis = 0;
    char waveTag[4]{'W', 'A', 'V', 'E'};
    char formatTag[4]{'f', 'm', 't', ' '};
    uint32_t formatBytes = 16;
    uint16_t pcmEncoding = 1;
    uint16_t channels = audio::CHANNELS;
    uint32_t sampleRate = audio::SAMPLE_RATE;
    uint32_t bytesPerSecond = audio::SAMPLE_RATE * audio::CHANNELS * sizeof(int16_t);
    uint16_t bytesPerFrame = audio::CHANNELS * sizeof(int16_t);
    uint16_t bitsPerSample = 16;
    char dataTag[4]{'d', 'a', 't', 'a'};
    uint32_t dataBytes = 0;
};
static_assert(sizeof(Header) == 44);

}  // namespace

WavFile::WavFile(const std::filesystem::path& path) : file(path, std::ios::binary) { writeHeader(); }

void WavFile::append(std::span<const int16_t> samples) {
    // The format ends at four gigabytes, which is six hours.
    if (sizeof(Header) + dataBytes + samples.size_bytes() > UINT32_MAX) return;
    file.write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(samples.size_bytes()));
    dataBytes += samples.size_bytes();
}

bool WavFile::finish() {
    file.seekp(0);
    writeHeader();
    file.close();
    // The stream remembers an earlier failure, so this one check also covers the writes before it.
    return file.good();
}

void WavFile::writeHeader() {
    Header header;
    // Counts what follows this field: for 1000 data bytes, 44 - 8 + 1000 = 1036.
    header.bytesAfterThis = sizeof(Header) - offsetof(Header, waveTag) + dataBytes;
    header.dataBytes = dataBytes;
    file.write(reinterpret_cast<const char*>(&header), sizeof header);
}

}  // namespace desktop
