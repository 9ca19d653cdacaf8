#pragma once

#include "ui/pages/StandInPage.h"

class VelmoraAudioProcessor;

namespace velmora::ui::widgets
{

// The Perform page: macro cards, phrase and voice controls and the voice scope. Stand-in with its final constructor until the page is built.
class MacrosSlideOut : public StandInPage
{
public:
    explicit MacrosSlideOut (VelmoraAudioProcessor& processor);
};

} // namespace velmora::ui::widgets
