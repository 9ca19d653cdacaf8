#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace skelda::widgets
{

// A small vertical dB meter with its own ballistics and a peak-hold line.
// The owner feeds it a level now and then; its 60 Hz timer moves the bar,
// repaints only when the drawing changes and sleeps once bar and peak have
// come to rest on the level, until a new level arrives.
class PeakLevelMeter : public juce::Component, public juce::Timer
{
public:
    PeakLevelMeter();
    ~PeakLevelMeter() override;

    static constexpr float minimumDb = -60.0f;
    static constexpr float maximumDb = 6.0f;
    static constexpr float warnDb = -6.0f;
    static constexpr float clipDb = -0.5f;
    static constexpr float silenceDb = -120.0f;
    static constexpr int holdTicks = 60;
    static constexpr float fallPerTick = 0.6f;
    static constexpr float peakFallPerTick = 0.23333333f;
    static constexpr float trackWashAlpha = 0.1f;
    static constexpr float trackRadius = 2.0f;

    // Message thread. NaN counts as silence.
    void setLevel (float dB);

    float getTarget() const noexcept { return target; }
    float getShown() const noexcept { return shown; }
    float getPeak() const noexcept { return peak; }

    // The colour a level is drawn in.
    juce::Colour colourFor (float dB) const;

    void paint (juce::Graphics& g) override;
    void timerCallback() override;

private:
    static void paintTrack (juce::Graphics& g, juce::Rectangle<float> bounds);
    bool isAtRest() const noexcept { return shown == target && peak == shown; }

    float target = silenceDb;
    float shown = silenceDb;
    float peak = silenceDb;
    int holdTicksLeft = 0;
};

} // namespace skelda::widgets
