#pragma once

#include "dsp/LinearRamp.h"

#include <algorithm>

namespace velmora::dsp
{

// A linear attack-decay-sustain-release envelope with the stages and rates of
// juce::ADSR, made for settings that change while it sounds: the voice pushes
// new times every chunk (automation, glides, modulation routes). juce::ADSR
// recomputes its release from the sustain level on every setParameters, so a
// release with sustain 0 would stop dead with a click; here a release keeps
// falling from the level it has reached, at the slope the new release time
// gives from the level the release started at (so even a release time that
// changes every chunk ends in finite time), and only a release time of 0 ends it.
// A new sustain level reached while the envelope sustains (or raised above a
// decaying level) is approached in a straight line over 5 ms, not stepped to.
class Envelope
{
public:
    struct Parameters
    {
        float attack = 0.1f;  // seconds
        float decay = 0.1f;   // seconds
        float sustain = 1.0f; // level 0..1
        float release = 0.1f; // seconds
    };

    enum class Stage { idle, attack, decay, sustain, release };

    Envelope() noexcept
    {
        sustainGlide.setLength (glideSamples (sampleRate));
        recalculateRates();
    }

    void setSampleRate (double newSampleRate) noexcept
    {
        sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
        sustainGlide.setLength (glideSamples (sampleRate));
        recalculateRates();
    }

    double getSampleRate() const noexcept { return sampleRate; }

    void setParameters (const Parameters& newParameters) noexcept
    {
        parameters = newParameters;
        parameters.sustain = std::clamp (parameters.sustain, 0.0f, 1.0f);
        recalculateRates();
    }

    const Parameters& getParameters() const noexcept { return parameters; }

    bool isActive() const noexcept { return stage != Stage::idle; }
    Stage getStage() const noexcept { return stage; }

    // The value that the last getNextSample returned.
    float getLevel() const noexcept { return level; }

    void reset() noexcept
    {
        level = 0.0f;
        stage = Stage::idle;
        sustainGlide.jumpTo (level);
    }

    void noteOn() noexcept
    {
        if (attackRate > 0.0f)
        {
            stage = Stage::attack;
        }
        else if (decayRate > 0.0f)
        {
            level = 1.0f;
            stage = Stage::decay;
        }
        else
        {
            level = parameters.sustain;
            stage = Stage::sustain;
        }
        sustainGlide.jumpTo (level);
    }

    void noteOff() noexcept
    {
        if (stage == Stage::idle)
            return;

        stage = Stage::release;
        releaseStartLevel = level;
        updateReleaseRate();
    }

    float getNextSample() noexcept
    {
        switch (stage)
        {
            case Stage::idle:
                return 0.0f;

            case Stage::attack:
                level += attackRate;
                if (level >= 1.0f)
                {
                    level = 1.0f;
                    stage = decayRate > 0.0f ? Stage::decay : Stage::sustain;
                }
                break;

            case Stage::decay:
                level -= decayRate;
                if (level <= parameters.sustain)
                {
                    level = parameters.sustain;
                    stage = Stage::sustain;
                }
                break;

            case Stage::sustain:
                level = sustainGlide.isMoving() ? sustainGlide.next() : parameters.sustain;
                break;

            case Stage::release:
                level -= releaseRate;
                if (level <= 0.0f)
                    reset();
                break;
        }

        return level;
    }

private:
    static float rateFor (float distance, float seconds, double sampleRate) noexcept
    {
        return seconds > 0.0f ? (float) (distance / (seconds * sampleRate)) : -1.0f;
    }

    // As juce::ADSR: the release falls from its start level to 0 in the release
    // time. A new time changes the slope and leaves the level where it is.
    void updateReleaseRate() noexcept
    {
        if (parameters.release > 0.0f)
            releaseRate = (float) (releaseStartLevel / (parameters.release * sampleRate));
        else
            reset();
    }

    void recalculateRates() noexcept
    {
        attackRate = rateFor (1.0f, parameters.attack, sampleRate);
        decayRate = rateFor (1.0f - parameters.sustain, parameters.decay, sampleRate);

        switch (stage)
        {
            case Stage::attack:
                if (attackRate <= 0.0f)
                    stage = decayRate > 0.0f ? Stage::decay : Stage::sustain;
                break;

            case Stage::decay:
                if (decayRate <= 0.0f || level <= parameters.sustain)
                {
                    stage = Stage::sustain;
                    glideToSustain();
                }
                break;

            case Stage::sustain:
                glideToSustain();
                break;

            case Stage::release:
                updateReleaseRate();
                break;

            case Stage::idle:
                break;
        }
    }

    // From the level reached toward the sustain level, in a straight line
    // that ends on it; nothing to do when the level is already there.
    void glideToSustain() noexcept
    {
        sustainGlide.jumpTo (level);
        sustainGlide.setTarget (parameters.sustain);
    }

    static int glideSamples (double rate) noexcept { return (int) (rate * 0.005); }

    Parameters parameters;
    double sampleRate = 44100.0;
    LinearRamp sustainGlide;
    Stage stage = Stage::idle;
    float level = 0.0f;
    float releaseStartLevel = 0.0f;
    float attackRate = 0.0f;
    float decayRate = 0.0f;
    float releaseRate = 0.0f;
};

} // namespace velmora::dsp
