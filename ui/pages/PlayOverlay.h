#pragma once

#include "ui/pages/StandInPage.h"

class VelmoraAudioProcessor;

namespace velmora::ui::widgets
{

// The Pattern page: the step pattern and the on-screen instruments. Stand-in with its final constructor until the page is built.
class PlayOverlay : public StandInPage
{
public:
    explicit PlayOverlay (VelmoraAudioProcessor& processor);
};

} // namespace velmora::ui::widgets
