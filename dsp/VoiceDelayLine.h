#pragma once

namespace velmora::dsp
{

// The modulation effect's interface as the render loop drives it. Until the
// delay line is in, it passes the signal through and holds no tail.
class VoiceDelayLine
{
public:
    void prepare (double) {}
    void reset() noexcept {}
    void setPhaseOffset (float) noexcept {}

    // Switching off clears the unit.
    void setEnabled (bool shouldBeEnabled) noexcept
    {
        if (enabled && ! shouldBeEnabled)
            reset();
        enabled = shouldBeEnabled;
    }
    bool isEnabled() const noexcept { return enabled; }

    void setMode (int) noexcept {}
    void setRate (float) noexcept {}
    void setDepth (float) noexcept {}
    void setFeedback (float) noexcept {}
    void setMix (float) noexcept {}

    // The peak follower that keeps the voice rendering while the effect rings.
    float getLevel() const noexcept { return 0.0f; }

    float process (float x) noexcept { return x; }

private:
    bool enabled = false;
};

} // namespace velmora::dsp
