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
// A field that follows the pointer takes the value at the pointer's place
// along its track as drawn, on a press and through the drag after it, so the
// thumb stays under the pointer; a press on its value text leaves the value.
// Typed entry after a double-click on the value, the shared context menu and
// modulation hooks, dropped sources 1..7. Message thread only.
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

    // The caption and its source dots at the left of the content row.
    struct CaptionGroup
    {
        int captionWidth = 0; // its natural width, or less where the room is short
        bool squeezed = false;
        size_t shownDots = 0;
        float dotsX = 0.0f;
        juce::String more; // "+N" for the dots not shown
        int moreX = 0, moreWidth = 0;
        int width = 0; // the whole group with the gap after it
    };

    // Where a bar field's parts lie for the current value, caption and dots.
    // The painter draws there and the pointer reads the track, one
    // computation for both.
    struct BarLayout
    {
        CaptionGroup captionGroup; // variant 4
        juce::Rectangle<int> valueText;
        juce::Rectangle<int> caption; // variant 5
        std::optional<juce::Line<float>> track; // from the range's start to its end; none when no bar fits
    };

    juce::Rectangle<int> contentArea() const;
    std::vector<SourceDot> currentDots() const;
    CaptionGroup layOutCaptionGroup (int room, size_t dotCount) const;
    BarLayout layOutBar (size_t dotCount, int valueWidth) const;
    void paintCaptionGroup (juce::Graphics& g, const CaptionGroup& group, const std::vector<SourceDot>& dots) const;
    void paintBar (juce::Graphics& g, const juce::Line<float>& track);
    void followPointer (juce::Point<float> position);

    bool isOverValueText (juce::Point<int> position) const;
    juce::MouseCursor::StandardCursorType resizeCursor() const;
    void applyShiftSensitivity (const juce::ModifierKeys& mods);
    void rebuildTooltip();
    bool isValueRightJustified() const;
    // The area, when narrower than the width, widened to it (at most the
    // field's) from the side the value is drawn against, moved inside the
    // field and cut to its height.
    juce::Rectangle<int> widenedWithinField (juce::Rectangle<int> area, int width) const;
    // Of an entry this wide in the parent, in the field's coordinates.
    juce::Point<int> entryCentre (int width) const;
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
    // The change gesture of a press on a bar field's track, until the release.
    std::optional<juce::Slider::ScopedDragNotification> trackGesture;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScrubField)
};

} // namespace skelda::widgets
