#pragma once

#include "kit/ScrubField.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace skelda::widgets::test
{

// The bar of a pointer-following scrub field as one paint of it drew it, found
// by the current theme's track and thumb colours: what a user aims at.
struct DrawnBar
{
    juce::Rectangle<float> track;             // empty when no track was drawn
    std::optional<juce::Point<float>> thumb; // the thumb's centre
    bool vertical = false;

    float length() const noexcept { return vertical ? track.getHeight() : track.getWidth(); }

    // The point on the track's centre line at a proportion of the range:
    // values grow to the right, or upwards.
    juce::Point<float> at (float proportion) const noexcept
    {
        return vertical ? juce::Point<float> (track.getCentreX(), track.getBottom() - proportion * track.getHeight())
                        : juce::Point<float> (track.getX() + proportion * track.getWidth(), track.getCentreY());
    }
};

DrawnBar drawnBar (ScrubField& field);

// Presses at the drawn track's end, middle and start, then on the thumb and
// a drag from it, on a field bound to the parameter; expects each to read the
// value where the pointer is on the drawn track, within a pixel's worth, the
// thumb to stay under the pointer, and one balanced gesture per press.
void expectTheBarFollowsThePointer (ScrubField& field, juce::AudioProcessorParameter& parameter);

} // namespace skelda::widgets::test
