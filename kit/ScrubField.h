#pragma once

#include "kit/ModulationTarget.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace skelda::widgets
{

// The kit's compact linear control for one parameter: a value scrubbed by
// dragging, shown as text in a small body, optionally with a caption, source
// dots or a bar. Variants (fixed at construction):
//   0  104 x 24  value only                              velocity drag
//   1  160 x 24  caption and dots left, value right      velocity drag
//   2  104 x 24  as 1                                    velocity drag
//   3  104 x 48  caption row above the value             velocity drag
//   4  216 x 24  caption, horizontal bar, value          follows the pointer
//   5  48 x 152  value, vertical bar, caption; no body   follows the pointer
// A field that follows the pointer jumps to a press on its track; a press on
// its value text leaves the value. Typed entry after a double-click on the
// value, the shared context menu and modulation hooks, dropped sources 1..7.
// Message thread only.
class ScrubField : public juce::Slider, public ModulationTarget<bool>
{
public:
    using SourceDot = widgets::SourceDot;

    ScrubField (int variant, bool bipolar);
    ~ScrubField() override;

    int getVariant() const noexcept { return variant; }
    bool isBipolar() const noexcept { return bipolar; }

    // Binds the field to a parameter (range, skew, default), replacing any
    // earlier binding.
    void attach (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId);

    void setLabel (juce::String newLabel);
    const juce::String& getLabel() const noexcept { return label; }
    void setBaseTooltip (juce::String tooltip);
    // An empty formatter restores two decimals.
    void setValueFormatter (std::function<juce::String (double)> formatter);
    // Used by typed entry and paste instead of the kit's number grammar.
    void setValueParser (std::function<std::optional<double> (const juce::String&)> parser);

    void setMidiLearnPending (bool pending);

    // Typed entry over the value text; nothing while already editing.
    void enterEditMode();
    bool isEditing() const noexcept { return editing; }
    juce::TextEditor* getInlineEditor() const noexcept { return inlineEditor.get(); }

    // The formatted value (with "+" for a positive bipolar value), and the
    // text shown (with the modulation bullet while a summary hook is set).
    juce::String getValueText() const;
    juce::String getShownValueText() const;

    // Of the last paint.
    juce::Rectangle<int> getValueTextBounds() const noexcept { return valueTextBounds; }
    juce::Justification getValueJustification() const noexcept { return valueJustification; }

    bool isHovered() const noexcept { return hover; }
    bool isPressed() const noexcept { return pressed; }

    // juce::Component
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void focusGained (FocusChangeType cause) override;
    void focusLost (FocusChangeType cause) override;
    void resized() override;

private:
    class PulseTimer : public juce::Timer
    {
    public:
        explicit PulseTimer (ScrubField& f) : field (f) {}
        void timerCallback() override;

    private:
        ScrubField& field;
    };

    bool isOverValueText (juce::Point<int> position) const;
    juce::MouseCursor::StandardCursorType resizeCursor() const;
    void applyShiftSensitivity (const juce::ModifierKeys& mods);
    void rebuildTooltip();
    void commitEdit (const juce::String& text);
    void closeEditor();
    std::optional<double> parse (const juce::String& text) const;

    // ModulationTarget
    void modulationTextChanged() override;
    void beginTypedEntry() override;
    void pasteValue() override;

    juce::Colour accentColour() const;

    const int variant;
    const bool bipolar;
    bool hover = false;
    bool pressed = false;
    bool editing = false;
    juce::String label;
    juce::String baseTooltip;
    std::function<juce::String (double)> valueFormatter;
    std::function<std::optional<double> (const juce::String&)> valueParser;

    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
    std::unique_ptr<juce::TextEditor> inlineEditor;
    juce::Rectangle<int> valueTextBounds;
    juce::Justification valueJustification { juce::Justification::centred };
    PulseTimer pulseTimer { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScrubField)
};

} // namespace skelda::widgets
