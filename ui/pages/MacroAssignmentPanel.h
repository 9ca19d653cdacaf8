#pragma once

#include "kit/BipolarBar.h"
#include "kit/Buttons.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

class VelmoraAudioProcessor;

namespace velmora::ui::widgets
{

// The columns of one macro row, all at the row's inner top and height.
struct MacroRowColumns
{
    juce::Rectangle<int> label, dot, name;
    std::array<juce::Rectangle<int>, 4> targets;
    juce::Rectangle<int> clear;
};

// Also moves the area's left edge to the first target column (keeping its width).
MacroRowColumns macroRowColumns (juce::Rectangle<int>& area);

void drawColumnHeading (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& text);

// One macro's name and its first four targets (destination over depth),
// read from the processor on every refresh; the clear button empties all
// eight targets.
class MacroRow : public juce::Component
{
public:
    MacroRow (VelmoraAudioProcessor& processor, int macro);
    ~MacroRow() override;

    void refresh();
    void showDestinationMenu (int slot);
    void clearRouting();

    // The destination menu of a slot 0..3 (empty when the slot's destination
    // is not a choice), and what picking its item does (0: nothing picked).
    juce::PopupMenu buildDestinationMenu (int slot) const;
    void handleDestinationMenuResult (int slot, int result);

    juce::Label& getNameEditor() noexcept { return nameEditor; }
    skelda::widgets::CommandButton& getTargetButton (int slot) { return *targetButtons[(size_t) slot]; }
    skelda::widgets::BipolarBar& getDepthBar (int slot) { return depthBars[(size_t) slot]; }
    skelda::widgets::IconButton& getClearButton() noexcept { return clearButton; }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    juce::RangedAudioParameter* parameter (int target, const char* suffix) const;

    VelmoraAudioProcessor& processor;
    int macro;
    juce::Label nameEditor;
    std::array<std::unique_ptr<skelda::widgets::CommandButton>, 4> targetButtons;
    std::array<skelda::widgets::BipolarBar, 4> depthBars;
    skelda::widgets::IconButton clearButton;
};

// The four macros' names and targets in a table under a heading line.
class MacroAssignmentPanel : public juce::Component
{
public:
    explicit MacroAssignmentPanel (VelmoraAudioProcessor& processor);
    ~MacroAssignmentPanel() override;

    void refreshRows();
    MacroRow& getRow (int macro) { return *rows[(size_t) macro]; }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    std::array<std::unique_ptr<MacroRow>, 4> rows;
};

} // namespace velmora::ui::widgets
