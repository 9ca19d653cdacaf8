#pragma once

#include "kit/DelayedCall.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace skelda::widgets
{

// A short message bubble near the bottom of a parent: fades in, stays, fades
// out and deletes itself. The parent holds it as a child but does not own it.
// A toast still showing when the framework shuts down (a plug-in unloaded as
// its editor closes) is deleted with the framework's own objects.
class Toast : public juce::Component, private juce::DeletedAtShutdown
{
public:
    enum Tone : int
    {
        neutral = 0,
        success = 1,
        warning = 2,
        error = 3,
    };

    static juce::Component::SafePointer<Toast> show (juce::Component& parent, juce::String message, Tone tone,
                                                     int durationMs);

    static constexpr int width = 452;
    static constexpr int height = 48;
    static constexpr int bottomOffset = 72; // top edge above the parent's bottom
    static constexpr int stackStep = 56;    // height plus an 8 px gap
    static constexpr int fadeMs = 240;

    // Where a toast shown over `parent` now stands, in the parent's own
    // coordinates. A parent that has no size yet puts it outside itself,
    // where nobody sees it.
    static juce::Rectangle<int> placeIn (const juce::Component& parent);

    const juce::String& getMessage() const noexcept { return message; }
    Tone getTone() const noexcept { return tone; }
    int getDisplayTime() const noexcept { return displayTimeMs; }
    bool isFading() const noexcept { return fading; }

    // The colour the message is drawn in.
    static juce::Colour colourFor (Tone tone);

    void paint (juce::Graphics& g) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    Toast (juce::String message, Tone tone, int durationMs);

    void scheduleFade();
    void requestDeletion();

    juce::String message;
    Tone tone;
    int displayTimeMs;
    bool fading = false;
    // The end of the display time, then the end of the fade.
    DelayedCall next;
};

} // namespace skelda::widgets
