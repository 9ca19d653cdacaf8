#pragma once

#include "ui/pages/StandInPage.h"

class VelmoraAudioProcessor;

namespace velmora::ui::views
{

// The Sound page: the oscillators, sources, filter, drive, LFO and envelopes. Stand-in with its final constructor until the page is built.
class SingleCanvasView : public StandInPage
{
public:
    explicit SingleCanvasView (VelmoraAudioProcessor& processor);

    // Where the filter card's cutoff control lies, in this view's
    // coordinates; empty while there is no filter card.
    juce::Rectangle<int> filterCutoffBounds() const { return {}; }
};

} // namespace velmora::ui::views
