#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

namespace
{
class Vst3HostingTest : public ::testing::Test
{
protected:
    std::unique_ptr<juce::AudioPluginInstance> load()
    {
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile (found, VELMORA_VST3_BUNDLE);
        if (found.isEmpty())
            return nullptr;
        description = *found.getFirst();

        juce::String error;
        auto instance = format.createInstanceFromDescription (description, 48000.0, 512, error);
        EXPECT_TRUE (error.isEmpty()) << error;
        return instance;
    }

    juce::ScopedJuceInitialiser_GUI gui;
    juce::VST3PluginFormat format;
    juce::PluginDescription description;
};
} // namespace

TEST_F (Vst3HostingTest, BundleIsFoundWithItsIdentity)
{
    auto instance = load();
    ASSERT_NE (instance, nullptr) << "no plug-in found in " << VELMORA_VST3_BUNDLE;

    EXPECT_EQ (description.name, "Velmora");
    EXPECT_EQ (description.manufacturerName, "Quillfen");
    EXPECT_EQ (description.version, "0.10.0");
    EXPECT_TRUE (description.isInstrument);
    EXPECT_EQ (description.category, "Instrument|Synth");
    EXPECT_EQ (description.numInputChannels, 0);
    EXPECT_EQ (description.numOutputChannels, 2);

    EXPECT_TRUE (instance->acceptsMidi());
    EXPECT_FALSE (instance->producesMidi());
    // The VST3 wrapper adds its own bypass and program parameters and one
    // parameter per MIDI controller and channel (how VST3 hosts deliver CCs);
    // the synth's own parameters come first, in layout order.
    const auto& hosted = instance->getParameters();
    int own = 0;
    for (auto* parameter : hosted)
    {
        const auto name = parameter->getName (64);
        if (! name.startsWith ("MIDI CC") && name != "Bypass" && name != "Program")
            ++own;
    }
    EXPECT_EQ (own, 365);
    ASSERT_GE (hosted.size(), 365);
    EXPECT_EQ (hosted[0]->getName (64), "osc 1 wave");
    EXPECT_EQ (hosted[364]->getName (64), "character");
}

TEST_F (Vst3HostingTest, PreparesAndProcessesBlocks)
{
    auto instance = load();
    ASSERT_NE (instance, nullptr);

    instance->enableAllBuses();
    instance->setPlayConfigDetails (0, 2, 48000.0, 512);
    instance->prepareToPlay (48000.0, 512);

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    for (int block = 0; block < 20; ++block)
    {
        midi.clear();
        if (block == 2)
            midi.addEvent (juce::MidiMessage::noteOn (1, 45, 0.9f), 0);
        if (block == 10)
            midi.addEvent (juce::MidiMessage::noteOff (1, 45), 0);
        buffer.clear();
        instance->processBlock (buffer, midi);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (c, i)));
    }
    instance->releaseResources();
}
