#include "processor/ModDestinationTable.h"
#include "support/FloatBits.h"
#include "support/ProcessorFixture.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

using velmora::test::ProcessorTest;

// A host calls the plug-in with blocks of every size: 256 to 4096 while it
// plays, other sizes when it bounces, blocks cut at loop ends and automation
// points, sometimes a different size at every call. The same MIDI must give
// the same samples, bit for bit, however the blocks fall: in particular a
// note from silence must not depend on where the blocks fell while the note
// before it died away.
namespace
{
constexpr int largestBlock = 4096;

struct TimedMessage
{
    int sample;
    juce::MidiMessage message;
};

// A bass line at 48 kHz with what tells slicings apart: notes that die away
// before the next one starts, a note-on at the last sample of a 512 block and
// one at the last sample of a 4096 block, and a legato overlap.
std::vector<TimedMessage> lineOfNotes()
{
    using juce::MidiMessage;
    return {
        { 0, MidiMessage::noteOn (1, 48, (juce::uint8) 100) },
        { 14400, MidiMessage::noteOff (1, 48) },
        { 24575, MidiMessage::noteOn (1, 55, (juce::uint8) 70) },
        { 36000, MidiMessage::noteOn (1, 60, (juce::uint8) 90) },
        { 40000, MidiMessage::noteOff (1, 55) },
        { 52000, MidiMessage::noteOff (1, 60) },
        { 110000, MidiMessage::noteOn (1, 43, (juce::uint8) 120) },
        { 130000, MidiMessage::noteOff (1, 43) },
        { 163839, MidiMessage::noteOn (1, 50, (juce::uint8) 64) },
        { 170000, MidiMessage::noteOff (1, 50) },
    };
}

constexpr int lineLength = 4 * 48000;

// The sizes of the blocks a host calls with, repeated to the end.
struct Slicing
{
    const char* name;
    std::vector<int> sizes;
};

// Both channels, one after the other, of the line played in the given blocks.
std::vector<float> play (VelmoraAudioProcessor& processor, const Slicing& slicing)
{
    const auto messages = lineOfNotes();
    std::vector<float> out ((size_t) (2 * lineLength));
    juce::AudioBuffer<float> buffer (2, largestBlock);
    juce::MidiBuffer midi;
    for (int start = 0, block = 0; start < lineLength; ++block)
    {
        const int n = std::min (slicing.sizes[(size_t) block % slicing.sizes.size()], lineLength - start);
        midi.clear();
        for (const auto& m : messages)
            if (m.sample >= start && m.sample < start + n)
                midi.addEvent (m.message, m.sample - start);

        buffer.setSize (2, n, false, false, true);
        buffer.clear();
        processor.processBlock (buffer, midi);
        for (int ch = 0; ch < 2; ++ch)
            std::copy_n (buffer.getReadPointer (ch), n, out.begin() + ch * lineLength + start);
        start += n;
    }
    return out;
}

// Where two renders first part, and by how much at most (dBFS), for the report.
std::string difference (const std::vector<float>& expected, const std::vector<float>& actual)
{
    int first = -1;
    float largest = 0.0f;
    for (size_t i = 0; i < expected.size(); ++i)
        if (! velmora::test::sameBits (expected[i], actual[i]))
        {
            if (first < 0)
                first = (int) i;
            largest = std::max (largest, std::abs (expected[i] - actual[i]));
        }
    if (first < 0)
        return "the same";
    return "first differs at sample " + std::to_string (first % lineLength) + " of channel " + std::to_string (first / lineLength)
           + ", by up to " + std::to_string (20.0 * std::log10 (std::max (largest, 1.0e-30f))) + " dBFS";
}

void chooseProgram (VelmoraAudioProcessor& processor, const juce::String& name)
{
    for (int i = 0; i < processor.getNumPrograms(); ++i)
        if (processor.getProgramName (i) == name)
        {
            processor.setCurrentProgram (i);
            return;
        }
    FAIL() << "no factory program named " << name;
}

// Every parameter of the voice and the master chain anywhere in its range,
// the performance engine off (the keys play the voice). A route to an
// envelope time or sustain is taken at the next chunk by design, so a source
// that moves under one sounds with the chunks: those routes stay off.
void randomPatch (VelmoraAudioProcessor& processor)
{
    const juce::StringArray performance { "keyRoot", "keyScale", "performMode", "holdReleaseMode", "seqRetrigger", "patternRoot",
                                          "patternSyncDiv", "arpMode", "arpRate", "arpOctaves", "arpGate", "arpSwing" };
    std::set<int> envelopeDestinations;
    for (const char* envelope : { "osc1Dcw", "osc2Dcw", "amp", "filter" })
        for (const char* stage : { "Attack", "Decay", "Sustain", "Release" })
            envelopeDestinations.insert (velmora::modDestinationForParamId (juce::String (envelope) + stage));

    std::mt19937 random (0x51ce);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    for (auto* p : processor.getParameters())
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (p);
        ASSERT_NE (parameter, nullptr);
        const auto id = parameter->getParameterID();
        const float normalised = unit (random);
        if (performance.contains (id))
            continue;
        parameter->setValueNotifyingHost (normalised);
        if (id.endsWith ("Dest") && envelopeDestinations.count ((int) parameter->convertFrom0to1 (parameter->getValue())) > 0)
            parameter->setValueNotifyingHost (0.0f);
    }
}

struct Sound
{
    const char* name;
    std::function<void (VelmoraAudioProcessor&)> apply;
};

class BlockSlicing : public ProcessorTest
{
};
} // namespace

TEST_F (BlockSlicing, TheSameMidiGivesTheSameSamplesAtAnyBlockSize)
{
    const Sound sounds[] {
        { "init clean", [] (VelmoraAudioProcessor& p) { chooseProgram (p, "init clean"); } },
        // Its step pattern plays the voice, transposed by the keys.
        { "acid sequence 303", [] (VelmoraAudioProcessor& p) { chooseProgram (p, "acid sequence 303"); } },
        // Its chorus rings on after the note has ended.
        { "stacked siren low", [] (VelmoraAudioProcessor& p) { chooseProgram (p, "stacked siren low"); } },
        { "a random patch", randomPatch },
    };
    const Slicing reference { "512", { 512 } };
    const Slicing slicings[] {
        { "4096", { 4096 } },
        { "1", { 1 } },
        { "1, 7, 512, 13, 4096", { 1, 7, 512, 13, 4096 } },
    };

    for (const auto& sound : sounds)
    {
        auto render = [&] (const Slicing& slicing) {
            auto played = preparedProcessor (sampleRate, largestBlock);
            sound.apply (*played);
            return play (*played, slicing);
        };
        const auto expected = render (reference);
        ASSERT_GT (*std::max_element (expected.begin(), expected.end()), 1.0e-3f) << sound.name << " plays";
        for (const auto& slicing : slicings)
        {
            const auto actual = render (slicing);
            EXPECT_TRUE (std::equal (expected.begin(), expected.end(), actual.begin(), velmora::test::sameBits))
                << sound.name << " in blocks of " << slicing.name << " against blocks of 512: " << difference (expected, actual);
        }
    }
}
