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
};

} // namespace velmora::ui::views
