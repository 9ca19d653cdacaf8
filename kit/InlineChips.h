#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>

namespace skelda::widgets
{

// What a chip paints; filled by the chip just before painting.
struct InlineChipSpec
{
    juce::String label;
    juce::String valueText;
    bool highlighted = false;
    bool down = false;
    bool on = false;
    bool focused = false;
    bool enabled = true;
    bool drawSurface = true;
    int variant = 0; // 0 plain, 1 recessed well with grip (slider only), 2 status look
    int kind = 0;    // 0 slider, 1 toggle, 2 readout
    int valueStyle = 6;
    juce::Colour valueColour;
    bool hasValueColour = false;
};

// One line: upper-case label at the left, value at the right in its own
// case, over an optional control body.
void paintInlineChip (juce::Graphics& g, juce::Rectangle<int> bounds, const InlineChipSpec& spec);

// A read-only label and value without a body; clicks pass through.
class InlineChipReadout : public juce::Component
{
public:
    explicit InlineChipReadout (const juce::String& label);
    ~InlineChipReadout() override;

    void setLabel (const juce::String& text);
    void setValueText (const juce::String& text);
    void setValueColour (juce::Colour colour); // kept for every later value text
    void setValueTextStyle (int style);

    const juce::String& getLabel() const noexcept { return label; }
    const juce::String& getValueText() const noexcept { return valueText; }
    InlineChipSpec specForPaint() const;

    void paint (juce::Graphics& g) override;

private:
    juce::String label;
    juce::String valueText;
    juce::Colour valueColour;
    bool hasValueColour = false;
    int valueStyle = 6;
};

// A value dragged vertically (or horizontally, see setHorizontalDrag) and,
// while attached to a parameter, typed after a double-click. A drag over
// fullRangeDragPixels crosses the whole range; with Shift held it moves
// fineDragFactor times more finely.
class InlineChipSlider : public juce::Slider
{
public:
    using Formatter = std::function<juce::String (double)>;
    using Parser = std::function<std::optional<double> (const juce::String&)>;

    static constexpr int fullRangeDragPixels = 300;
    static constexpr int fineDragFactor = 10;

    explicit InlineChipSlider (const juce::String& label);
    ~InlineChipSlider() override;

    void attach (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId);
    bool isAttached() const noexcept { return attachment != nullptr; }

    void setLabel (const juce::String& text);
    const juce::String& getLabel() const noexcept { return label; }
    void setVariant (int newVariant);
    int getVariant() const noexcept { return variant; }
    void setValueFormatter (Formatter formatter); // empty: two decimals
    void setValueParser (Parser parser);
    void setValueTextStyle (int style);

    // For chips attached to nothing (settings): drag left-right instead of up-down.
    void setHorizontalDrag (bool horizontal);
    bool isHorizontalDrag() const noexcept { return isHorizontal(); }

    juce::String getValueText() const;
    bool isEditing() const noexcept { return editor != nullptr; }
    juce::TextEditor* getEditor() const noexcept { return editor.get(); }
    // Commits typed text as the inline editor would.
    void commitText (const juce::String& text);
    InlineChipSpec specForPaint() const;

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

private:
    void openEditor();
    void closeEditor();
    float dragPosition (juce::Point<float> position) const;
    void anchorDrag (const juce::MouseEvent& e);

    juce::String label;
    Formatter valueFormatter;
    Parser valueParser;
    int valueStyle = 6;
    int variant = 0;
    bool hover = false;
    bool pressed = false;
    float dragAnchor = 0.0f;           // pointer position along the drag axis
    double dragAnchorProportion = 0.0; // the value's proportion there
    bool fineDrag = false;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachment;
    std::unique_ptr<juce::TextEditor> editor;
};

// An on/off switch with a label and ON/OFF text.
class InlineChipToggle : public juce::Button
{
public:
    explicit InlineChipToggle (const juce::String& label);
    ~InlineChipToggle() override;

    void attach (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId);
    void setValueTextStyle (int style);

    InlineChipSpec specForPaint (bool highlighted, bool down) const;

protected:
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

private:
    std::function<juce::String (bool)> stateText;
    int valueStyle = 6;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> attachment;
};

} // namespace skelda::widgets
