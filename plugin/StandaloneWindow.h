#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

namespace velmora
{

// The framework's window grows from its top-left corner when the editor
// takes a larger scale, and so can run past the display's edges, out of
// reach of its title bar and the editor's controls. This one then moves back
// onto the display it stands on.
class StandaloneWindow final : public juce::StandaloneFilterWindow
{
public:
    using juce::StandaloneFilterWindow::StandaloneFilterWindow;

    void resized() override
    {
        juce::StandaloneFilterWindow::resized();
        keepOnDisplay();
    }

private:
    void keepOnDisplay()
    {
        auto* peer = getPeer();
        if (peer == nullptr || isFullScreen() || isMinimised())
            return;

        auto outer = getBounds();
        if (const auto frame = peer->getFrameSizeIfPresent())
            outer = frame->addedTo (outer);

        // The corner the window grew from tells which display it is on.
        const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForPoint (outer.getTopLeft());
        if (display == nullptr || display->userArea.isEmpty())
            return;

        const auto area = display->userArea;
        const auto x = juce::jmax (area.getX(), juce::jmin (outer.getX(), area.getRight() - outer.getWidth()));
        const auto y = juce::jmax (area.getY(), juce::jmin (outer.getY(), area.getBottom() - outer.getHeight()));
        if (x != outer.getX() || y != outer.getY())
            setTopLeftPosition (getX() + x - outer.getX(), getY() + y - outer.getY());
    }
};

} // namespace velmora
