// Every factory preset, rendered through the processor the way a host plays
// it: a held note (a couple of bars for the performance sounds, which play
// their arpeggio or step pattern from it). Each must sound, stay finite and
// under the limiter's ceiling at a sensible level, differ audibly from the
// rest of its category, load without a log message and sound the same after
// any other sound as after a fresh instance.

#include "support/AudioMeasures.h"
#include "support/LogCapture.h"

#include "processor/PluginProcessor.h"
#include "processor/PresetCatalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr double tailSeconds = 0.3;

// The audition of each category: the note it is judged on (a bass low, a
// lead or pad in the middle) and how long the note is held.
struct Audition
{
    const char* category;
    int note;
    double heldSeconds;
};

constexpr Audition auditions[] = {
    { "init", 48, 1.0 },       { "bass-reese", 36, 1.0 }, { "bass-sub", 36, 1.0 },   { "bass-mid", 36, 1.0 },
    { "bass-motion", 36, 1.0 }, { "bass-resonant", 36, 1.0 }, { "leads", 60, 1.0 }, { "plucks", 60, 1.0 },
    { "textures", 60, 1.0 },   { "percussion", 48, 1.0 }, { "fx", 48, 1.0 },        { "performance", 48, 2.0 },
};

Audition auditionFor (const juce::String& category)
{
    for (const auto& a : auditions)
        if (category == a.category)
            return a;
    return { "", 48, 1.0 };
}

struct Stereo
{
    std::vector<float> left, right;
};

Stereo render (VelmoraAudioProcessor& processor, int note, double heldSeconds, double totalSeconds)
{
    processor.setPlayConfigDetails (0, 2, sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    const int total = (int) std::ceil (totalSeconds * sampleRate);
    const int release = (int) std::round (heldSeconds * sampleRate);
    Stereo out;
    out.left.reserve ((size_t) total);
    out.right.reserve ((size_t) total);
    juce::AudioBuffer<float> block (2, blockSize);
    for (int position = 0; position < total; position += blockSize)
    {
        const int n = std::min (blockSize, total - position);
        juce::MidiBuffer midi;
        if (position == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, note, 0.8f), 0);
        if (release >= position && release < position + n)
            midi.addEvent (juce::MidiMessage::noteOff (1, note), release - position);
        block.setSize (2, n, false, false, true);
        block.clear();
        processor.processBlock (block, midi);
        out.left.insert (out.left.end(), block.getReadPointer (0), block.getReadPointer (0) + n);
        out.right.insert (out.right.end(), block.getReadPointer (1), block.getReadPointer (1) + n);
    }
    processor.releaseResources();
    return out;
}

bool applyFactory (VelmoraAudioProcessor& processor, const velmora::presets::PresetEntry& entry)
{
    const auto xml = velmora::presets::loadFactoryPresetXml (entry.xml);
    if (xml == nullptr)
        return false;
    processor.loadPresetXml (*xml, false);
    processor.setPresetNameAndSource (entry.displayName, "factory:" + entry.xml);
    return true;
}

// Everything a previous sound could leave behind: every effect and the
// arpeggiator on, every matrix slot and macro routed, odd values everywhere.
void makeDirty (VelmoraAudioProcessor& processor)
{
    for (auto* parameter : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        if (ranged == nullptr)
            continue;
        const bool isSwitch = dynamic_cast<juce::AudioParameterBool*> (ranged) != nullptr;
        ranged->setValueNotifyingHost (isSwitch ? 1.0f : 0.37f);
    }
    processor.parameters.getParameter ("performMode")->setValueNotifyingHost (1.0f); // arp
    for (int step = 0; step < 16; ++step)
        processor.setSeqStep (step, 40 + step, false, step % 4 == 0, 0.9f);
}

// What a listener tells sounds apart by: the balance of the spectrum over
// the held note and the loudness contour over time, both relative to the
// sound's own level.
struct Fingerprint
{
    std::vector<double> bands;    // dB, 24 log-spaced bands 40 Hz .. 16 kHz, max = 0
    std::vector<double> contour;  // dB, 50 ms frames, max = 0, floored at -60
};

Fingerprint fingerprint (const Stereo& sound)
{
    std::vector<float> mono (sound.left.size());
    for (size_t i = 0; i < mono.size(); ++i)
        mono[i] = 0.5f * (sound.left[i] + sound.right[i]);

    constexpr int order = 14;
    const auto spectrum = velmora::test::magnitudeSpectrumDb (mono, order, (int) (0.05 * sampleRate));
    const double binHz = sampleRate / (1 << order);
    Fingerprint f;
    for (int b = 0; b < 24; ++b)
    {
        const double lo = 40.0 * std::pow (400.0, b / 24.0), hi = 40.0 * std::pow (400.0, (b + 1) / 24.0);
        double power = 1e-20;
        for (int k = (int) std::ceil (lo / binHz); k < (int) std::ceil (hi / binHz) && k < (int) spectrum.size(); ++k)
            power += std::pow (10.0, spectrum[(size_t) k] / 10.0);
        f.bands.push_back (10.0 * std::log10 (power));
    }
    const int frame = (int) (0.05 * sampleRate);
    for (size_t start = 0; start + (size_t) frame <= mono.size(); start += (size_t) frame)
        f.contour.push_back (velmora::test::rmsDb ({ mono.begin() + (long) start, mono.begin() + (long) start + frame }));

    for (auto* values : { &f.bands, &f.contour })
    {
        const double top = *std::max_element (values->begin(), values->end());
        for (auto& v : *values)
            v = std::max (v - top, -60.0);
    }
    return f;
}

double meanAbsoluteDifference (const std::vector<double>& a, const std::vector<double>& b)
{
    const size_t n = std::min (a.size(), b.size());
    double sum = 0.0;
    for (size_t i = 0; i < n; ++i)
        sum += std::abs (a[i] - b[i]);
    return n > 0 ? sum / (double) n : 0.0;
}

double distance (const Fingerprint& a, const Fingerprint& b)
{
    return meanAbsoluteDifference (a.bands, b.bands) + meanAbsoluteDifference (a.contour, b.contour);
}

float peakOf (const Stereo& s) { return std::max (velmora::test::peak (s.left), velmora::test::peak (s.right)); }

class FactoryPresets : public ::testing::TestWithParam<const char*>
{
protected:
    juce::ScopedJuceInitialiser_GUI gui;
};

TEST_P (FactoryPresets, SoundCleanLoudEnoughDistinctAndIndependentOfTheSoundBefore)
{
    const juce::String categoryId (GetParam());
    const velmora::presets::Catalogue catalogue;
    const velmora::presets::Category* category = nullptr;
    for (const auto& c : catalogue.categories())
        if (c.id == categoryId)
            category = &c;
    ASSERT_NE (category, nullptr);
    ASSERT_FALSE (category->presets.empty());

    const auto audition = auditionFor (categoryId);
    const double total = audition.heldSeconds + tailSeconds;
    std::vector<std::pair<juce::String, Fingerprint>> heard;

    for (const auto& entry : category->presets)
    {
        SCOPED_TRACE (entry.displayName.toStdString());
        ASSERT_TRUE (entry.available);

        Stereo fresh;
        float ceilingDb = 0.0f;
        std::map<juce::String, float> freshValues;
        juce::StringArray freshMacros;
        bool randomArp = false;
        {
            velmora::test::LogCapture log;
            VelmoraAudioProcessor processor;
            log.lines.clear(); // construction applies the initial preset; only this preset's load counts
            ASSERT_TRUE (applyFactory (processor, entry));
            EXPECT_TRUE (log.lines.isEmpty()) << log.lines.joinIntoString ("\n");
            EXPECT_GE (processor.parameters.getRawParameterValue ("limiterEnable")->load(), 0.5f);
            ceilingDb = processor.parameters.getRawParameterValue ("limiterCeilingDb")->load();
            for (auto* parameter : processor.getParameters())
                if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
                    freshValues[ranged->getParameterID()] = ranged->getValue();
            for (int m = 0; m < 4; ++m)
                freshMacros.add (processor.getMacroBank().getName (m));
            randomArp = processor.parameters.getRawParameterValue ("performMode")->load() == 2.0f
                        && processor.parameters.getRawParameterValue ("arpMode")->load() == 3.0f;
            fresh = render (processor, audition.note, audition.heldSeconds, total);
        }

        ASSERT_TRUE (velmora::test::allFinite (fresh.left) && velmora::test::allFinite (fresh.right));
        const float peak = peakOf (fresh);
        EXPECT_LE (peak, juce::Decibels::decibelsToGain (ceilingDb) * 1.001f);
        const double peakDb = juce::Decibels::gainToDecibels (peak, -200.0f);
        EXPECT_GE (peakDb, -24.0);
        EXPECT_LE (peakDb, -0.9);

        const auto print = fingerprint (fresh);
        for (const auto& [otherName, other] : heard)
            EXPECT_GT (distance (print, other), 2.0) << "sounds like " << otherName;
        heard.emplace_back (entry.displayName, print);

        // The initial preset names only what the program's own start-up needs
        // and is applied over a fresh instance; every other preset names every
        // parameter, so nothing of the sound before it may survive its load.
        if (entry.xml == "init_clean.xml")
            continue;
        VelmoraAudioProcessor processor;
        makeDirty (processor);
        ASSERT_TRUE (applyFactory (processor, entry));
        const auto afterDirty = render (processor, audition.note, audition.heldSeconds, 0.5);
        for (auto* parameter : processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
                EXPECT_EQ (ranged->getValue(), freshValues[ranged->getParameterID()]) << ranged->getParameterID();
        for (int m = 0; m < 4; ++m)
            EXPECT_EQ (processor.getMacroBank().getName (m), freshMacros[(size_t) m]);

        // A random arpeggio picks other notes in every instance: its settings
        // are compared above, its sound cannot be.
        if (randomArp)
            continue;
        double worst = 0.0;
        for (size_t i = 0; i < afterDirty.left.size(); ++i)
            worst = std::max ({ worst, (double) std::abs (afterDirty.left[i] - fresh.left[i]),
                                (double) std::abs (afterDirty.right[i] - fresh.right[i]) });
        EXPECT_LT (worst, 1.0e-4) << "the sound loaded over a dirty one differs from a fresh load";
    }
}

INSTANTIATE_TEST_SUITE_P (Categories, FactoryPresets,
                          ::testing::Values ("init", "bass-reese", "bass-sub", "bass-mid", "bass-motion",
                                             "bass-resonant", "leads", "plucks", "textures", "percussion", "fx",
                                             "performance"),
                          [] (const auto& info)
                          {
                              juce::String name (info.param);
                              return name.removeCharacters ("-").toStdString();
                          });
} // namespace
