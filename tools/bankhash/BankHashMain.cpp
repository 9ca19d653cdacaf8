// Prints one fingerprint per factory program and macro setting: each program
// is chosen as a host's program list chooses it, the four macros are set to
// 0 or to 1 through their parameters, and the audition phrase plays in each
// given register. The fingerprint is a 64-bit FNV-1a hash over the bits of
// every output sample, so two builds that list the same lines render the bank
// bit for bit alike.
//
//   velmora-bank-hash [--notes 36,60] [--rate HZ] [--block N] [--only NAME]
//
// Each line: program index, file name, macros, hash, peak in dBFS.

#include "processor/PluginProcessor.h"
#include "tests/support/AuditionPhrase.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <iomanip>
#include <iostream>
#include <sstream>

namespace
{
struct Options
{
    juce::Array<int> notes { 36, 60 };
    double rate = 48000.0;
    int block = 512;
    juce::String only;
};

bool parse (int argc, char** argv, Options& o)
{
    for (int i = 1; i + 1 < argc; i += 2)
    {
        const juce::String flag (argv[i]), value (argv[i + 1]);
        if (flag == "--notes")
        {
            o.notes.clear();
            for (const auto& n : juce::StringArray::fromTokens (value, ",", ""))
                o.notes.add (juce::jlimit (0, 127, n.getIntValue()));
        }
        else if (flag == "--rate") o.rate = juce::jlimit (8000.0, 384000.0, value.getDoubleValue());
        else if (flag == "--block") o.block = juce::jlimit (1, 8192, value.getIntValue());
        else if (flag == "--only") o.only = value;
        else return false;
    }
    return (argc % 2) == 1 && ! o.notes.isEmpty();
}

struct Fingerprint
{
    std::uint64_t hash = 14695981039346656037ull;
    float peak = 0.0f;

    void add (const float* samples, int count) noexcept
    {
        for (int i = 0; i < count; ++i)
        {
            std::uint32_t bits;
            std::memcpy (&bits, samples + i, sizeof bits);
            for (int b = 0; b < 4; ++b)
            {
                hash ^= (bits >> (8 * b)) & 0xffu;
                hash *= 1099511628211ull;
            }
            peak = std::max (peak, std::abs (samples[i]));
        }
    }
};

void setMacros (juce::AudioProcessor& processor, float value)
{
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            if (ranged->getParameterID().startsWith ("macro") && ranged->getParameterID().endsWith ("Value"))
                ranged->setValueNotifyingHost (ranged->convertTo0to1 (value));
}

// The phrase in each register in turn, one fresh processor for the program.
Fingerprint render (int program, float macros, const Options& o)
{
    VelmoraAudioProcessor processor;
    processor.setPlayConfigDetails (0, 2, o.rate, o.block);
    processor.setCurrentProgram (program);
    setMacros (processor, macros);
    processor.prepareToPlay (o.rate, o.block);

    Fingerprint fingerprint;
    juce::AudioBuffer<float> buffer (2, o.block);
    for (int note : o.notes)
    {
        const auto events = velmora::test::auditionPhrase (note, o.rate);
        const int total = velmora::test::auditionPhraseSamples (o.rate) + (int) o.rate; // one second of tail
        size_t next = 0;
        for (int position = 0; position < total; position += o.block)
        {
            const int n = std::min (o.block, total - position);
            juce::MidiBuffer midi;
            for (; next < events.size() && events[next].sample < position + n; ++next)
            {
                const auto& e = events[next];
                midi.addEvent (e.on ? juce::MidiMessage::noteOn (1, e.note, e.velocity) : juce::MidiMessage::noteOff (1, e.note),
                               e.sample - position);
            }
            buffer.setSize (2, n, false, false, true);
            buffer.clear();
            processor.processBlock (buffer, midi);
            for (int c = 0; c < 2; ++c)
                fingerprint.add (buffer.getReadPointer (c), n);
        }
    }
    return fingerprint;
}
} // namespace

int main (int argc, char** argv)
{
    Options o;
    if (! parse (argc, argv, o))
    {
        std::cerr << "usage: velmora-bank-hash [--notes 36,60] [--rate HZ] [--block N] [--only NAME]\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI framework;
    const auto presets = VelmoraAudioProcessor::allFactoryPresets();
    for (int p = 0; p < (int) presets.size(); ++p)
    {
        const auto& entry = presets[(size_t) p];
        if (o.only.isNotEmpty() && ! entry.xml.startsWith (o.only))
            continue;
        for (float macros : { 0.0f, 1.0f })
        {
            const auto f = render (p, macros, o);
            std::ostringstream line;
            line << std::setw (3) << p << ' ' << entry.xml << " macros=" << (int) macros << ' ' << std::hex << std::setw (16)
                 << std::setfill ('0') << f.hash << std::dec << std::setfill (' ') << ' '
                 << juce::String (f.peak > 0.0f ? 20.0 * std::log10 ((double) f.peak) : -999.0, 2);
            std::cout << line.str() << '\n' << std::flush;
        }
    }
    return 0;
}
