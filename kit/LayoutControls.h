#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <vector>

namespace skelda::widgets
{

// Spacing tokens: every kit setGap takes one of these and turns it into pixels.
using Spacing = int;
int spacingPixels (Spacing token) noexcept;

// A caption over one control (not owned).
class FieldBox : public juce::Component
{
public:
    explicit FieldBox (const juce::String& label);
    ~FieldBox() override;

    void setContent (juce::Component* content);
    juce::Component* getContent() const noexcept { return content; }
    void setCompact (bool shouldBeCompact);
    bool isCompact() const noexcept { return compact; }
    const juce::String& getLabel() const noexcept { return label; }

    juce::Rectangle<int> labelBounds() const;
    juce::Rectangle<int> contentBounds() const;

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    juce::String label;
    juce::Justification labelJustification { juce::Justification::centredLeft };
    juce::Component* content = nullptr;
    bool compact = false;
};

// Up to eight controls (not owned) in equal columns, each centred at the
// box of the row's size class.
class KnobRow : public juce::Component
{
public:
    static constexpr int maxSlots = 8;

    explicit KnobRow (int sizeClass);
    ~KnobRow() override;

    void setComponents (const std::vector<juce::Component*>& components);
    void setGap (Spacing token);
    int getGap() const noexcept { return gap; }
    int getCount() const noexcept { return count; }
    static juce::Rectangle<int> childBoxFor (int sizeClass);

    void resized() override;

private:
    int sizeClass;
    std::array<juce::Component*, maxSlots> slots {};
    int count = 0;
    int gap = 12;
};

// A round check-style toggle with a label, optionally bound to a bool parameter.
class Toggle : public juce::Button
{
public:
    explicit Toggle (const juce::String& name);
    ~Toggle() override;

    void attachToParameter (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId);
    bool isAttached() const noexcept { return attachment != nullptr; }

protected:
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

private:
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> attachment;
};

// One cell of a segmented control; its text is its label.
class SegmentCell : public juce::Button
{
public:
    explicit SegmentCell (const juce::String& label);
    ~SegmentCell() override;

    int preferredWidth() const;

protected:
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;
};

// Turns a pointer drag into one change gesture on a parameter. The owner
// fills in the parameter and the direction.
struct ParameterDragGesture
{
    juce::RangedAudioParameter* parameter = nullptr;
    bool horizontal = false;
    double pixelsPerRange = 200.0; // pointer travel for the whole 0..1 range
    bool active = false;
    juce::Point<int> startPoint;
    double startValue = 0.0;

    void begin (juce::Point<int> point);
    // A press that starts the drag; a popup-menu click begins nothing.
    void begin (const juce::MouseEvent& press);
    void drag (juce::Point<int> point);
    void end();
    void setPixelsPerRange (double pixels);
};

} // namespace skelda::widgets
