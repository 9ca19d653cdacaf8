#pragma once

#include "ui/pages/StandInPage.h"

#include <functional>

class VelmoraAudioProcessor;

namespace velmora::ui::widgets
{

// The Matrix page: the eight routing slots. Stand-in with its final constructor until the page is built.
class MatrixPage : public StandInPage
{
public:
    explicit MatrixPage (VelmoraAudioProcessor& processor);

    // The "Show me" action of the empty state.
    std::function<void()> onShowMe;
};

} // namespace velmora::ui::widgets
