#pragma once

// A processor and its parameters for the Sound page's cards, built and
// tested one card at a time without an editor around them.

#include "support/EditorFixture.h"
#include "support/RealValues.h"
#include "ui/editor/ComponentProperties.h"

#include <gtest/gtest.h>

namespace velmora::test
{

class SoundCardTest : public skelda::widgets::test::KitTest
{
protected:
    juce::RangedAudioParameter& parameter (const char* id) { return parameterOf (tree, id); }
    void setReal (const char* id, float value) { setRealValue (tree, id, value); }
    float real (const char* id) { return realValue (tree, id); }

    static juce::String tierOf (const juce::Component& c)
    {
        return c.getProperties().getWithDefault (ui::properties::velmoraHierarchyTier, {}).toString();
    }

    PrivateHome home;
    VelmoraAudioProcessor processor;
    juce::AudioProcessorValueTreeState& tree = processor.parameters;
};

// Writes the component's image to $VELMORA_CARD_PNG_DIR/<name>.png when that
// variable is set, so the cards can be looked at; at the editor's scale 1 or
// 0.75 the image is what the page shows.
inline void writeSnapshotIfAsked (juce::Component& component, const juce::String& name, float scale = 2.0f)
{
    const auto folder = juce::SystemStats::getEnvironmentVariable ("VELMORA_CARD_PNG_DIR", {});
    if (folder.isEmpty())
        return;

    const auto image = component.createComponentSnapshot (component.getLocalBounds(), true, scale);
    juce::File file = juce::File (folder).getChildFile (name + ".png");
    file.deleteFile();
    juce::FileOutputStream stream (file);
    if (stream.openedOk())
        juce::PNGImageFormat().writeImageToStream (image, stream);
}

} // namespace velmora::test
