// What a title driver keeps about the host, and about the frame and the time slice that it is running.
#pragma once

#include <cstdint>
#include <span>

struct HostLink {
    uint32_t keys = 0;
    bool newInput = false;  // The keys have been set since the last frame ended.
    void* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    std::span<uint8_t> sound;
};

struct FrameTiming {
    float frameRate = 60.0f;
    float fmSampleRate = 48000.0f;
    int32_t fmSamplesPerFrame = 0;
    int32_t soundCyclesPerFmSample = 72;
};

struct ProcessorCycles {
    int32_t main = 0;
    int32_t sound = 0;
    int32_t signal = 0;
};

// All of these start from 0 in every frame.
struct FrameCounters {
    ProcessorCycles cycles;
    int32_t sampleClockBase = 0;  // The sound processor's cycles that have been turned into FM samples.
    int32_t fmSamples = 0;
    int32_t outputFrames = 0;
    int32_t sliceLoops = 0;
};

struct Slice {
    ProcessorCycles budget;
    ProcessorCycles done;
    int32_t fmTopUpTarget = 0;
};
