#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

namespace velmora
{

// What the performance engine plays by, as copied from the parameters once
// per block. Field defaults are what an absent parameter gives.
struct PerformSettings
{
    enum Mode { off = 0, sequencer = 1, arpeggiator = 2 };
    enum HoldRelease { stop = 0, finishLoop = 1, latch = 2 };
    enum ArpMode { up = 0, down = 1, upDown = 2, random = 3, asPlayed = 4 };

    int performMode = off;
    int holdReleaseMode = stop;
    bool sequencerRetrigger = false;
    int patternRoot = 60;    // the written pitch that plays untransposed
    int patternDivision = 4; // index into kStepDivisions
    int arpDivision = 4;
    int arpMode = up;
    int arpOctaves = 1;      // 1..4
    float arpGate = 0.5f;    // fraction of a step, 0.05..1
    float arpSwing = 0.0f;   // 0..0.75
    int keyRoot = 0;         // pitch class 0..11
    int scaleMask = 4095;
};

// The raw values of the twelve perform parameters, bound once; a null pointer
// stands for a parameter the layout lacks.
struct PerformParameters
{
    std::atomic<float>* keyRoot = nullptr;
    std::atomic<float>* keyScale = nullptr;
    std::atomic<float>* performMode = nullptr;
    std::atomic<float>* holdReleaseMode = nullptr;
    std::atomic<float>* seqRetrigger = nullptr;
    std::atomic<float>* patternRoot = nullptr;
    std::atomic<float>* patternSyncDiv = nullptr;
    std::atomic<float>* arpMode = nullptr;
    std::atomic<float>* arpRate = nullptr;
    std::atomic<float>* arpOctaves = nullptr;
    std::atomic<float>* arpGate = nullptr;
    std::atomic<float>* arpSwing = nullptr;

    void bind (juce::AudioProcessorValueTreeState& tree);

    // Audio thread: the settings the parameters stand for now.
    PerformSettings read() const noexcept;
};

} // namespace velmora
