#pragma once

#include "kit/SourceChip.h"
#include "ui/editor/Retheme.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

namespace velmora::ui::widgets
{

// The product's draggable source chip: coloured from the live palette, it
// lights every wired control while it is dragged, and a click opens the
// source-assignment menu once it knows the parameter tree, unless a click
// callback replaces that.
class SourceChip : public skelda::widgets::SourceChip,
                   public PaletteFollower
{
public:
    SourceChip (juce::String sourceId, juce::String label);
    ~SourceChip() override;

    // Unknown ids take the primary accent colour.
    void setSource (juce::String sourceId, juce::String label, juce::String description, bool inactive);
    void setValueTreeState (juce::AudioProcessorValueTreeState& state) { tree = &state; }
    void setOnClick (std::function<void()> callback) { onClick = std::move (callback); }

    // Takes the source's colour from the palette now in force.
    void paletteChanged() override;

private:
    void clicked();

    juce::AudioProcessorValueTreeState* tree = nullptr;
    juce::String description;
    bool inactive = false;
    std::function<void()> onClick;
};

} // namespace velmora::ui::widgets
