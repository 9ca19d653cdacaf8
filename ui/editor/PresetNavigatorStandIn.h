/*
 * Declares a preset bar component with callbacks for previous, next, browse and rename, a
 * preset-actions handler, and the name and position it draws; its source file lays out and paints
 * these.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace velmora::ui
{

// STAND-IN for the kit's preset navigator (skelda::widgets::PresetNavigator),
// with the members the editor and the header use, until the kit has it.
class PresetNavigatorStandIn : public juce::Component
{
public:
    PresetNavigatorStandIn();

    std::function<void()> onPrevious;
    std::function<void()> onNext;
    std::function<void()> onBrowse;
    std::function<void (juce::String)> onRename;

    // The handler receives the navigator itself, so it can place a menu against it. It runs only
    // on popup-menu clicks, and an empty function disables it.
    void setPresetActionsHandler (std::function<void (juce::Component&)> handler) { presetActions = std::move (handler); }
    const std::function<void (juce::Component&)>& getPresetActionsHandler() const noexcept { return presetActions; }

    void setPresetName (juce::String name);
    // Returns the name as stored; an empty name is drawn as "Untitled" but is returned empty here.
    juce::String getPresetName() const { return presetName; }
    void setPosition (int position, int count);
    int getPosition() const noexcept { return position; }
    int getCount() const noexcept { return count; }

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;

private:
    juce::TextButton previousButton { "<" }, nextButton { ">" }, browseButton { "BROWSE" };
    std::function<void (juce::Component&)> presetActions;
    juce::String presetName;
    // Both values start at 1, and setPosition keeps them at 1 or above.
    int position = 1, count = 1;
};

} // namespace velmora::ui
