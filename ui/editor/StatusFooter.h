/*
 * Declares the shared round macro-dial painter with its style, and the editor's bottom bar
 * component. The bar owns its page tabs, help button, audio readout, five source chips and four
 * macro controls, and reports user actions outward through std::function members that its owner
 * assigns. State flows in through the setters and out through the getters. The macro controls each
 * hold a reference back to the footer, which keeps the macro values, names and the drag state they
 * share.
 */
#pragma once

#include "kit/Buttons.h"
#include "kit/InlineChips.h"
#include "ui/editor/MainPage.h"
#include "ui/editor/Retheme.h"
#include "ui/editor/SourceChip.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <memory>

namespace velmora::ui
{

// How a round macro dial looks; the macro cards and knobs share the painter.
struct MacroDialStyle
{
    juce::Colour fill;
    juce::Colour track;
    juce::Colour value;
    float ringAlpha = 1.0f;
    float inset = 0.0f;
    float fillExtra = 0.0f;
    float trackWidth = 2.0f;
    float valueWidth = 2.0f;
    float threshold = 0.0f;
};

void paintMacroDial (juce::Graphics& g, juce::Rectangle<float> bounds, float value, const MacroDialStyle& style);

} // namespace velmora::ui

namespace velmora::ui::widgets
{

// The bar at the bottom of the editor: page tabs, draggable source chips, the
// audio readout and help. It also owns four macro controls that the layout
// keeps hidden. Message thread only; the editor's timer feeds the setters.
class StatusFooter : public juce::Component, public PaletteFollower
{
public:
    // A page tab that also carries a description and a flag for being the last tab in the row.
    class FooterButton : public skelda::widgets::Tab
    {
    public:
        FooterButton (const juce::String& text, const juce::String& description, bool last);
        const juce::String& getDescription() const noexcept { return description; }
        bool isLast() const noexcept { return last; }

    protected:
        void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

    private:
        juce::String description;
        bool last;
    };

    class MacroControl : public juce::Component, public juce::SettableTooltipClient
    {
    public:
        // Holds a reference to the footer, so the footer must outlive it; the footer owns it
        // through macroControls.
        MacroControl (StatusFooter& owner, int macro);
        int getMacroIndex() const noexcept { return macro; }
        void refresh();

        void mouseDown (const juce::MouseEvent&) override;
        void mouseDrag (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        void mouseDoubleClick (const juce::MouseEvent&) override;
        void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
        bool keyPressed (const juce::KeyPress&) override;
        std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    private:
        StatusFooter& owner;
        int macro;
    };

    class MacroValueInterface;

    explicit StatusFooter (juce::AudioProcessorValueTreeState& parameters);
    ~StatusFooter() override;

    // Callbacks the owner assigns; the footer passes page, macro index and value through them.
    std::function<void (MainPage)> onPageSelected;
    std::function<void()> onHelp;
    std::function<void (int macro)> onMacroGestureBegin;
    std::function<void (int macro, float value)> onMacroValueChanged;
    std::function<void (int macro)> onMacroGestureEnd;

    void setActivePage (MainPage page);
    void setPageHelpTooltip (MainPage page);
    void setCpuLoad (float percent);
    void setSampleRate (double rate);
    void setMacroName (int macro, const juce::String& name);
    void setMacroValue (int macro, float value);
    // Only stores the text; this inline setter requests no repaint.
    void setVoiceModeLabel (const juce::String& text) { voiceModeText = text; }
    // The user's change of a macro: stored, then always reported.
    void setMacroValueFromUi (int macro, float value);

    MainPage getActivePage() const noexcept { return activePage; }
    float getCpuLoad() const noexcept { return cpuLoad; }
    double getSampleRate() const noexcept { return sampleRate; }
    const juce::String& getVoiceModeLabel() const noexcept { return voiceModeText; }
    float getMacroValue (int macro) const;
    juce::String getMacroName (int macro) const;
    juce::Rectangle<int> lfoChipBounds() const;

    // The page is cast straight to an index into tabs, so its value must lie in 0 to kNumMainPages
    // - 1; nothing checks the range.
    FooterButton& getTab (MainPage page) { return *tabs[(size_t) page]; }
    skelda::widgets::IconButton& getHelpButton() noexcept { return helpButton; }
    skelda::widgets::InlineChipReadout& getReadout() noexcept { return readout; }
    // The macro index is not checked and must be 0 to 3, the size of macroControls.
    MacroControl& getMacroControl (int macro) { return *macroControls[(size_t) macro]; }
    // The index must be below numSourceChips; it is not checked.
    SourceChip& getSourceChip (int index) { return *sourceChips[(size_t) index]; }
    static constexpr int numSourceChips = 5;

    void paint (juce::Graphics&) override;
    void resized() override;
    // The readout's value colour is set when the load changes; a new theme sets it again.
    void paletteChanged() override;

private:
    void refreshReadout();
    static juce::String rateText (double rate);

    // Holds 48000 until setSampleRate supplies the real rate.
    double sampleRate = 48000.0;
    float cpuLoad = 0.0f;
    MainPage activePage = MainPage::sound;
    juce::String voiceModeText { "Retrig" };
    // The four macros' values, zero-initialised, with names defaulting to M1 to M4; the index used
    // throughout is 0 to 3.
    std::array<float, 4> macroValues {};
    std::array<juce::String, 4> macroNames { "M1", "M2", "M3", "M4" };
    std::array<std::unique_ptr<MacroControl>, 4> macroControls;
    // Starts at -1, outside the macro indices 0 to 3.
    int dragMacro = -1;
    float dragStartValue = 0.0f;
    int dragStartY = 0;
    std::array<std::unique_ptr<FooterButton>, kNumMainPages> tabs;
    skelda::widgets::IconButton helpButton;
    skelda::widgets::InlineChipReadout readout { "AUDIO" };
    std::array<std::unique_ptr<SourceChip>, numSourceChips> sourceChips;
    // Held by reference, so the parameter state must outlive the footer.
    juce::AudioProcessorValueTreeState& parameters;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StatusFooter)
};

} // namespace velmora::ui::widgets
