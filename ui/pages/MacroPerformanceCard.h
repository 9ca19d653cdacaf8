#pragma once

#include "kit/Buttons.h"
#include "processor/Macros.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

class VelmoraAudioProcessor;

namespace velmora::ui::widgets
{

// One macro played live: its name, a value disc dragged up and down, the
// first four assigned targets as depth bars dragged sideways, and a button
// that randomises the value. Shows what it last read from the processor;
// while the user drags, what it shows follows the mouse.
class MacroPerformanceCard : public juce::Component
{
public:
    MacroPerformanceCard (VelmoraAudioProcessor& processor, int macro);
    ~MacroPerformanceCard() override;

    // Re-reads name, value and targets; repaints only when one changed.
    void refresh();
    void setVariationAmount (float amount);
    float getVariationAmount() const noexcept { return variationAmount; }

    juce::String depthParameterId (int target) const;

    juce::Rectangle<int> discBounds() const;
    juce::Rectangle<int> targetsBounds() const;
    juce::Rectangle<int> targetRowBounds (int row) const;
    // The depth bar of the row-th shown target.
    juce::Rectangle<int> depthBarBounds (int row) const { return barBounds (targetRowBounds (row)); }
    // The target (0..7) whose depth bar is under the point, or -1.
    int targetAt (juce::Point<int> point) const;

    juce::Label& getNameEditor() noexcept { return nameEditor; }
    skelda::widgets::IconButton& getRandomiseButton() noexcept { return randomiseButton; }
    float getShownValue() const noexcept { return cachedValue; }
    float getShownDepth (int target) const { return cachedTargets[(size_t) target].depth; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    juce::MouseCursor getMouseCursor() override;
    // The cursor getMouseCursor gives with the mouse at the point.
    juce::MouseCursor cursorAt (juce::Point<int> point) const;

    // The text beside a depth bar: "+12%", "-3%", or "0%" when it rounds to zero.
    static juce::String depthText (float depth);

private:
    struct Content
    {
        juce::Rectangle<int> area;
        int columnWidth = 0;
        int nameStripHeight = 0;
    };
    Content content() const;
    juce::Rectangle<int> barBounds (juce::Rectangle<int> row) const;
    juce::Rectangle<int> discHitArea() const;
    int assignedCount() const;
    juce::RangedAudioParameter* depthParameter (int target) const;

    VelmoraAudioProcessor& processor;
    int macro;
    juce::Label nameEditor;
    skelda::widgets::IconButton randomiseButton;
    juce::String cachedName;
    float cachedValue = 0.0f;
    float variationAmount = 0.3f;
    std::array<MacroTarget, 8> cachedTargets {};
    float dragStartValue = 0.0f;
    int dragStartY = 0;
    int draggedTarget = -1;
    float dragStartDepth = 0.0f;
    int dragStartX = 0;
    bool valueDragging = false;
    bool hovered = false;
};

} // namespace velmora::ui::widgets
