#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace velmora::ui::widgets
{

// The details of the selected matrix slot under the routing rows: its
// source and target 1's destination, depth, mode and curve, read from the
// parameters whenever it paints. It shows the selected slot whether or not
// that slot holds a route.
class MatrixSlotDetail : public juce::Component
{
public:
    explicit MatrixSlotDetail (juce::AudioProcessorValueTreeState& tree);

    int getSlot() const noexcept { return slot; }
    // Clamped to 1..8; repaints when the slot changes.
    void setSlot (int newSlot);

    // What the slot details show, before the text roles change any case.
    struct Texts
    {
        juce::String label;
        juce::String title;
        juce::String depth, mode, curve;
        int routeState = 0;
        int source = 0;
    };
    Texts describe() const;

    void paint (juce::Graphics& g) override;

private:
    juce::AudioProcessorValueTreeState& tree;
    int slot = 1;

    JUCE_DECLARE_NON_COPYABLE (MatrixSlotDetail)
};

} // namespace velmora::ui::widgets
