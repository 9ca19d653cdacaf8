#pragma once

#include "ui/pages/StandInPage.h"

class VelmoraAudioProcessor;

namespace velmora::ui::widgets
{

// The Effects page: the voice rack and the master rack. Stand-in with its final constructor until the page is built.
class FxPage : public StandInPage
{
public:
    explicit FxPage (VelmoraAudioProcessor& processor);
};

} // namespace velmora::ui::widgets
