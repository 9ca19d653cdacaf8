#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace velmora::ui::primitives
{

// The round 24 x 24 on/off switch in the header of a card whose source has
// no enable parameter of its own. It keeps full opacity when its card dims.
class PowerToggleButton : public juce::Button
{
public:
    PowerToggleButton();

protected:
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;
};

// A toggling power button with the accessibility title and, when not empty,
// the help text.
std::unique_ptr<PowerToggleButton> makePowerToggleButton (const char* name, const char* helpText);

} // namespace velmora::ui::primitives
