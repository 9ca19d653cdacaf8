#pragma once

namespace velmora::dsp
{

// The voice filter's interface as the render loop drives it. Until the four
// filter models are in, it passes the signal through unchanged.
class VoiceFilter
{
public:
    void prepare (double) noexcept { reset(); }
    void reset() noexcept {}

    void setCutoff (float hz) noexcept { cutoff = hz; }
    void setResonance (float r) noexcept { resonance = r; }
    void requestModel (int m) noexcept { model = m; }
    void snapModel (int m) noexcept { model = m; }
    void setPhaseMix (float) noexcept {}
    void setPhaseNotch (float) noexcept {}
    void setPhaseStereoOffset (float) noexcept {}

    float getCutoff() const noexcept { return cutoff; }
    float getResonance() const noexcept { return resonance; }
    int getModel() const noexcept { return model; }

    float process (float x) noexcept { return x; }

private:
    float cutoff = 20000.0f;
    float resonance = 0.0f;
    int model = 0;
};

} // namespace velmora::dsp
