#include "robustness/RobustnessRig.h"

#include <random>

using velmora::test::RobustnessRig;

namespace
{
// A host hands the plug-in whatever its project file holds. Each input is
// loaded, and every so often a block runs so that the load is also acted on.
struct StateCorpus : RobustnessRig
{
    juce::MemoryBlock valid;
    int loads = 0;

    StateCorpus()
    {
        host.prepare (48000.0, 256);
        host.set ("drive", 9.0f);
        host.set ("delayEnable", 1.0f);
        host.processor().getStateInformation (valid);
    }

    void load (const void* data, size_t size)
    {
        host.processor().setStateInformation (data, (int) size);
        if (++loads % 64 == 0)
        {
            juce::MidiBuffer midi;
            midi.addEvent (juce::MidiMessage::noteOn (1, 40, 0.8f), 0);
            host.process (midi, 256);
        }
    }

    // After the corpus the plug-in still takes a valid state and plays.
    void expectStillWorks()
    {
        host.processor().setStateInformation (valid.getData(), (int) valid.getSize());
        EXPECT_NEAR (current ("drive"), 9.0f, 1.0e-4f);
        EXPECT_TRUE (playNote (0.1, "after the corpus"));
    }
};
} // namespace

TEST (CorruptState, RandomBytesWithAndWithoutAPlausibleHeader)
{
    StateCorpus corpus;
    std::mt19937 random (77);
    std::vector<char> bytes;
    for (int i = 0; i < 600; ++i)
    {
        bytes.resize ((size_t) (random() % 4096));
        for (auto& b : bytes)
            b = (char) random();
        // Half of them keep the valid state's header, so they reach the parser.
        if (i % 2 == 0)
            std::copy_n (static_cast<const char*> (corpus.valid.getData()), std::min<size_t> (8, bytes.size()),
                         bytes.begin());
        corpus.load (bytes.data(), bytes.size());
    }
    corpus.load (nullptr, 0);
    corpus.expectStillWorks();
}

TEST (CorruptState, EveryTruncationOfAValidState)
{
    StateCorpus corpus;
    const auto* data = static_cast<const char*> (corpus.valid.getData());
    ASSERT_GT (corpus.valid.getSize(), 100u);
    for (size_t length = 0; length < corpus.valid.getSize(); ++length)
    {
        std::vector<char> cut (data, data + length);
        corpus.load (cut.data(), cut.size());
    }
    corpus.expectStillWorks();
}

TEST (CorruptState, BitFlipsAndOverwrittenBytes)
{
    StateCorpus corpus;
    std::mt19937 random (4242);
    const auto* data = static_cast<const char*> (corpus.valid.getData());
    const auto size = corpus.valid.getSize();
    for (int i = 0; i < 3000; ++i)
    {
        std::vector<char> damaged (data, data + size);
        for (int k = 0, n = 1 + (int) (random() % 4); k < n; ++k)
        {
            const auto at = random() % size;
            if (i % 3 == 0)
                damaged[at] = (char) random();
            else
                damaged[at] = (char) (damaged[at] ^ (1 << (random() % 8)));
        }
        corpus.load (damaged.data(), damaged.size());
    }
    corpus.expectStillWorks();
}

// Framework parsers recurse once per nesting level: a state nested a few
// hundred thousand deep must be refused, not overflow the audio host's stack.
TEST (CorruptState, DeeplyNestedXml)
{
    StateCorpus corpus;
    for (const char* tag : { "PARAMS", "a" })
    {
        constexpr int depth = 200000;
        juce::MemoryOutputStream text;
        text << "<PARAMS>";
        for (int i = 0; i < depth; ++i)
            text << "<" << tag << ">";
        for (int i = 0; i < depth; ++i)
            text << "</" << tag << ">";
        text << "</PARAMS>";
        juce::MemoryBlock state;
        juce::MemoryOutputStream header (state, false);
        header.writeInt (0x21324356); // the framework's binary XML magic number
        header.writeInt ((int) text.getDataSize());
        header.write (text.getData(), text.getDataSize());
        header.writeByte (0);
        header.flush();
        corpus.load (state.getData(), state.getSize());
    }
    corpus.expectStillWorks();
}
