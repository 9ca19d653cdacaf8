// Every factory preset, rendered through the processor the way a host plays
// it: a held note (a couple of bars for the performance sounds, which play
// their arpeggio or step pattern from it). Each must sound, stay finite and
// under the limiter's ceiling at a sensible level, differ audibly from the
// rest of its category, load without a log message and sound the same after
// any other sound as after a fresh instance.
//
// Then the bank as a musician hears it: a four-bar phrase in each sound's
// register, and one held note at two velocities. Every sound sits at one
// loudness with the limiter idle, on pitch, whole in mono below 120 Hz,
// free of DC, and louder when played harder.

#include "support/AudioMeasures.h"
#include "support/AuditionPhrase.h"
#include "support/BankMeasures.h"
#include "support/LogCapture.h"
#include "support/Loudness.h"

#include "dsp/PeakLimiter.h"
#include "dsp/Pitch.h"

#include "processor/PluginProcessor.h"
#include "processor/PresetCatalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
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

const velmora::presets::Category* findCategory (const velmora::presets::Catalogue& catalogue, const juce::String& id)
{
    for (const auto& c : catalogue.categories())
        if (c.id == id)
            return &c;
    return nullptr;
}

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

// Plays the events (in time order) and renders `totalSamples`.
Stereo render (VelmoraAudioProcessor& processor, const std::vector<velmora::test::PhraseEvent>& events, int totalSamples)
{
    processor.setPlayConfigDetails (0, 2, sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    Stereo out;
    out.left.reserve ((size_t) totalSamples);
    out.right.reserve ((size_t) totalSamples);
    juce::AudioBuffer<float> block (2, blockSize);
    size_t next = 0;
    for (int position = 0; position < totalSamples; position += blockSize)
    {
        const int n = std::min (blockSize, totalSamples - position);
        juce::MidiBuffer midi;
        for (; next < events.size() && events[next].sample < position + n; ++next)
        {
            const auto& e = events[next];
            midi.addEvent (e.on ? juce::MidiMessage::noteOn (1, e.note, e.velocity) : juce::MidiMessage::noteOff (1, e.note),
                           std::max (0, e.sample - position));
        }
        block.setSize (2, n, false, false, true);
        block.clear();
        processor.processBlock (block, midi);
        out.left.insert (out.left.end(), block.getReadPointer (0), block.getReadPointer (0) + n);
        out.right.insert (out.right.end(), block.getReadPointer (1), block.getReadPointer (1) + n);
    }
    processor.releaseResources();
    return out;
}

// One note held for `heldSeconds`, rendered for `totalSeconds`.
Stereo render (VelmoraAudioProcessor& processor, int note, double heldSeconds, double totalSeconds, float velocity = 0.8f)
{
    const std::vector<velmora::test::PhraseEvent> events { { 0, true, note, velocity },
                                                           { (int) std::round (heldSeconds * sampleRate), false, note, 0.0f } };
    return render (processor, events, (int) std::ceil (totalSeconds * sampleRate));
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
    const auto* category = findCategory (catalogue, categoryId);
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
            {
                EXPECT_EQ (ranged->getValue(), freshValues[ranged->getParameterID()]) << ranged->getParameterID();
            }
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

//==============================================================================
// The bank measured as a musician hears it.

// The loudness every sound is levelled to, on the phrase in its register, and
// how far it may stand off: init clean, which is left as the program names
// it, sits inside the window.
constexpr double bankTargetLufs = -11.0;
constexpr double loudnessWindowLu = 3.0;
// The limiter stays idle in ordinary playing.
constexpr double maximumReductionDb = 1.0;
constexpr double maximumDcDb = -40.0;
// A sound played at velocity 100 is this much louder than at velocity 40.
constexpr double minimumVelocityRiseDb = 1.0;
// The held note: long enough for a slow chorus, drift or LFO to swing both
// ways around the note.
constexpr double heldSeconds = 3.0;
// Mono-fold loss counts only for a band that holds this share of the sound.
constexpr double monoFoldBandHz = 120.0, monoFoldMinimumShare = 0.01;

struct CategoryLimits
{
    const char* category;
    int registerNote;    // where the phrase is played and the held note sits
    double monoLossDb;   // below 120 Hz, summed to mono
    double pitchCents;   // the held note's fundamental from the note
};

// clang-format off
constexpr CategoryLimits categoryLimits[] = {
    { "init",          48, 1.0, 5.0 },
    { "bass-reese",    36, 0.5, 5.0 },
    { "bass-sub",      36, 0.5, 2.0 }, // a sub is tuned tighter than anything above it
    { "bass-mid",      36, 0.5, 5.0 },
    { "bass-motion",   36, 0.5, 5.0 },
    { "bass-resonant", 36, 0.5, 5.0 },
    { "leads",         60, 1.0, 5.0 },
    { "plucks",        60, 1.0, 5.0 },
    { "textures",      60, 1.0, 5.0 },
    { "percussion",    48, 1.0, 5.0 },
    { "fx",            48, 1.0, 5.0 },
    { "performance",   48, 1.0, 5.0 },
};
// clang-format on

enum class Exempt
{
    // Its peaks stand so far above its loudness that the window cannot be
    // reached with the limiter idle: it sits as loud as under 1 dB of
    // reduction allows instead.
    loudnessWindow,
    // Its pitch stands off the held note by design.
    pitch,
};

struct Exemption
{
    const char* preset;
    Exempt check;
    const char* why;
};

// clang-format off
constexpr Exemption exemptions[] = {
    // Peak-bound: short, percussive or staccato sounds whose peaks stand 14 dB
    // or more over their loudness on the phrase.
    { "garage skip bass",       Exempt::loudnessWindow, "notes that decay within 120 ms" },
    { "idm square elastic",     Exempt::loudnessWindow, "a pitch-enveloped attack over a short, low sustain" },
    { "warehouse acid stab",    Exempt::loudnessWindow, "a stab that decays within 220 ms" },
    { "detroit reso pulse",     Exempt::loudnessWindow, "a resonant filter snap on every note" },
    { "marimba wood",           Exempt::loudnessWindow, "a mallet that decays within 350 ms" },
    { "synth clav",             Exempt::loudnessWindow, "a clav that decays within 250 ms" },
    { "choir pd",               Exempt::loudnessWindow, "resonant pulse waves, whose peaks stand 16 dB over their loudness" },
    { "snare pd",               Exempt::loudnessWindow, "a drum" },
    { "hihat white",            Exempt::loudnessWindow, "a drum of noise alone, with the noise and the output at their top levels" },
    { "jungle ghost snare",     Exempt::loudnessWindow, "a drum" },
    { "dub echo tick",          Exempt::loudnessWindow, "a 30 ms tick and its echoes" },
    { "dub sub pulse",          Exempt::loudnessWindow, "a pattern of short pulses with rests between" },
    { "dub chord machine",      Exempt::loudnessWindow, "a pattern of short stabs on the off-beats" },
    { "acid idm triplet",       Exempt::loudnessWindow, "a pattern of short resonant plucks" },
    { "industrial gate ritual", Exempt::loudnessWindow, "a gated pattern of 80 ms hits" },
    // Off the note by design.
    { "riser tension",          Exempt::pitch, "its pitch rises through the held note" },
    { "down sweep",             Exempt::pitch, "its pitch falls two octaves through the held note" },
    { "ringmod clang",          Exempt::pitch, "ring modulation: sum and difference tones, not the note" },
    { "wind atmosphere",        Exempt::pitch, "filtered noise" },
    { "glitch chaos",           Exempt::pitch, "random pitch steps" },
    { "laser zap",              Exempt::pitch, "a three-octave pitch drop" },
    { "whoosh transition",      Exempt::pitch, "filtered noise" },
    { "tape stop dive",         Exempt::pitch, "a dive that does not return" },
    { "sub drop cavern",        Exempt::pitch, "falls two octaves onto the note over 1.6 s" },
    { "circuit bent alarm",     Exempt::pitch, "an alarm that jumps between two pitches" },
    { "hihat white",            Exempt::pitch, "noise" },
    { "tom drop",               Exempt::pitch, "a drum whose pitch drops an octave" },
    { "jungle ghost snare",     Exempt::pitch, "a snare: noise over a 20 ms body" },
    { "industrial pipe hit",    Exempt::pitch, "ring modulation" },
    { "dub echo tick",          Exempt::pitch, "a 30 ms tick, pitchless" },
    { "acid sequence 303",      Exempt::pitch, "a pattern of octaves, thirds, fifths and sevenths around the held note" },
    { "bell motif",             Exempt::pitch, "ring modulation in a pattern of intervals" },
    { "choir arp drift",        Exempt::pitch, "an arpeggio over two octaves with drift" },
    { "minor stepper arp",      Exempt::pitch, "an arpeggio over two octaves, each step a filter pluck" },
    { "cosmic bell",            Exempt::pitch, "ring modulation" },
    { "idm gamelan pluck",      Exempt::pitch, "ring modulation: inharmonic by design" },
    { "horror ringmod",         Exempt::pitch, "ring modulation" },
    { "dissonant minor",        Exempt::pitch, "a minor second: two notes beat against each other" },
};
// clang-format on

const CategoryLimits& limitsFor (const juce::String& category)
{
    for (const auto& l : categoryLimits)
        if (category == l.category)
            return l;
    return categoryLimits[0];
}

bool isExempt (const juce::String& preset, Exempt check)
{
    return std::any_of (std::begin (exemptions), std::end (exemptions),
                        [&] (const Exemption& e) { return preset == e.preset && e.check == check; });
}

// A fresh instance with the preset loaded and its limiter off: the renders
// are what reaches the limiter, which the checks then run themselves.
struct Unlimited
{
    std::unique_ptr<VelmoraAudioProcessor> processor = std::make_unique<VelmoraAudioProcessor>();
    float ceilingDb = 0.0f, releaseMs = 0.0f;
    bool limiterOn = true;
    // The output level at the top of its range: no level makes the sound louder.
    bool loudestLevel = false;

    explicit Unlimited (const velmora::presets::PresetEntry& entry)
    {
        applyFactory (*processor, entry);
        auto& p = processor->parameters;
        ceilingDb = p.getRawParameterValue ("limiterCeilingDb")->load();
        releaseMs = p.getRawParameterValue ("limiterReleaseMs")->load();
        limiterOn = p.getRawParameterValue ("limiterEnable")->load() > 0.5f;
        const auto* output = p.getParameter ("outputGain");
        loudestLevel = p.getRawParameterValue ("outputGain")->load() >= output->getNormalisableRange().end;
        p.getParameter ("limiterEnable")->setValueNotifyingHost (0.0f);
    }
};

// The plug-in's own limiter over a render, as the processor runs it last;
// returns its largest gain reduction in dB.
double limit (Stereo& sound, float ceilingDb, float releaseMs, bool enabled)
{
    velmora::dsp::PeakLimiter limiter;
    limiter.prepare (sampleRate);
    limiter.setCeilingDb (ceilingDb);
    limiter.setReleaseMs (releaseMs);
    limiter.setEnabled (enabled);
    double reduction = 0.0;
    for (size_t i = 0; i < sound.left.size(); ++i)
    {
        const float in = std::max (std::abs (sound.left[i]), std::abs (sound.right[i]));
        limiter.process (sound.left[i], sound.right[i]);
        const float out = std::max (std::abs (sound.left[i]), std::abs (sound.right[i]));
        if (in > 1.0e-6f && out > 0.0f)
            reduction = std::max (reduction, 20.0 * std::log10 ((double) in / out));
    }
    return reduction;
}

std::vector<float> monoOf (const Stereo& s, size_t from, size_t to)
{
    std::vector<float> mono;
    for (size_t i = from; i < std::min (to, s.left.size()); ++i)
        mono.push_back (0.5f * (s.left[i] + s.right[i]));
    return mono;
}

class FactoryBank : public ::testing::TestWithParam<const char*>
{
protected:
    juce::ScopedJuceInitialiser_GUI gui;
};

TEST (FactoryBankMeter, ReadsBroadcastLoudness)
{
    // A 1 kHz sine at full scale reads -3.01 LUFS in one channel, 0 in both;
    // 997 Hz keeps the 400 ms blocks from holding whole periods only.
    const int n = (int) (2.0 * sampleRate);
    std::vector<float> sine ((size_t) n), silence ((size_t) n, 0.0f);
    for (int i = 0; i < n; ++i)
        sine[(size_t) i] = (float) std::sin (2.0 * juce::MathConstants<double>::pi * 997.0 * i / sampleRate);
    EXPECT_NEAR (velmora::test::integratedLoudness (sine, silence), -3.01, 0.05);
    EXPECT_NEAR (velmora::test::integratedLoudness (sine, sine), 0.0, 0.05);
    // The gates leave silence out: one second of it after the tone or three read alike.
    auto once = sine, thrice = sine;
    once.resize ((size_t) (1.5 * n), 0.0f);
    thrice.resize ((size_t) (2.5 * n), 0.0f);
    EXPECT_NEAR (velmora::test::integratedLoudness (once, once), velmora::test::integratedLoudness (thrice, thrice), 1.0e-9);
}

TEST (FactoryBankLimits, ExemptionsNameFactoryPresets)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const velmora::presets::Catalogue catalogue;
    juce::StringArray names;
    for (const auto* entry : catalogue.allPresets())
        names.add (entry->displayName);
    for (const auto& e : exemptions)
        EXPECT_TRUE (names.contains (e.preset)) << e.preset;
}

TEST_P (FactoryBank, LevelPitchMonoDcAndVelocityAsAMusicianHearsThem)
{
    const juce::String categoryId (GetParam());
    const velmora::presets::Catalogue catalogue;
    const auto* category = findCategory (catalogue, categoryId);
    ASSERT_NE (category, nullptr);
    const auto& limits = limitsFor (categoryId);
    const auto phrase = velmora::test::auditionPhrase (limits.registerNote, sampleRate);
    const int phraseSamples = velmora::test::auditionPhraseSamples (sampleRate) + (int) sampleRate; // a second of tail

    for (const auto& entry : category->presets)
    {
        const auto name = entry.displayName;
        SCOPED_TRACE (name.toStdString());

        // The phrase: loudness, the limiter's work, mono fold and DC.
        Unlimited played (entry);
        auto sound = render (*played.processor, phrase, phraseSamples);
        ASSERT_TRUE (velmora::test::allFinite (sound.left) && velmora::test::allFinite (sound.right));
        const double loudnessBefore = velmora::test::integratedLoudness (sound.left, sound.right);
        const double peakBeforeDb = juce::Decibels::gainToDecibels (peakOf (sound), -200.0f);
        const auto fold = velmora::test::monoFoldBelow (sound.left, sound.right, sampleRate, monoFoldBandHz);
        const double dcDb = std::max (velmora::test::dcBelowRmsDb (sound.left), velmora::test::dcBelowRmsDb (sound.right));
        const double reductionDb = limit (sound, played.ceilingDb, played.releaseMs, played.limiterOn);
        const double loudness = velmora::test::integratedLoudness (sound.left, sound.right);

        // The held note at velocity 100, and its first second at velocity 40.
        Unlimited hard (entry), soft (entry);
        const auto held = render (*hard.processor, limits.registerNote, heldSeconds, heldSeconds + tailSeconds, 100.0f / 127.0f);
        const auto quiet = render (*soft.processor, limits.registerNote, 1.0, 1.0, 40.0f / 127.0f);
        const double velocityRiseDb = velmora::test::rmsDb (monoOf (held, 0, quiet.left.size()))
                                      - velmora::test::rmsDb (monoOf (quiet, 0, quiet.left.size()));
        const auto pitch = velmora::test::fundamentalPitch (
            monoOf (held, (size_t) (0.05 * sampleRate), (size_t) (heldSeconds * sampleRate)), sampleRate, velmora::dsp::noteToFrequency (limits.registerNote));

        ::testing::Test::RecordProperty (name.toStdString(),
                                         juce::String (loudness, 2).toStdString() + " LUFS, reduction "
                                             + juce::String (reductionDb, 2).toStdString() + " dB, peak before "
                                             + juce::String (peakBeforeDb, 2).toStdString() + " dBFS, pitch "
                                             + (pitch.found ? juce::String (pitch.cents, 1) + " ct (octave " + juce::String (pitch.octave) + ")"
                                                            : juce::String ("none")).toStdString()
                                             + ", mono loss " + juce::String (fold.lossDb, 2).toStdString() + " dB at "
                                             + juce::String (100.0 * fold.bandShare, 1).toStdString() + " %, dc "
                                             + juce::String (dcDb, 1).toStdString() + " dB, velocity "
                                             + juce::String (velocityRiseDb, 2).toStdString() + " dB");

        EXPECT_LT (reductionDb, maximumReductionDb) << "the limiter works in ordinary playing";
        if (isExempt (name, Exempt::loudnessWindow))
        {
            // As loud as under 1 dB of reduction allows, within 1 LU, or as
            // loud as the output level goes.
            const double loudnessAtOneDb = loudnessBefore + (played.ceilingDb + maximumReductionDb - peakBeforeDb);
            if (! played.loudestLevel)
            {
                EXPECT_GE (loudness, std::min (bankTargetLufs - loudnessWindowLu, loudnessAtOneDb - 1.0)) << "peak-bound, yet quieter than it need be";
            }
            EXPECT_LE (loudness, bankTargetLufs + loudnessWindowLu);
        }
        else
        {
            EXPECT_NEAR (loudness, bankTargetLufs, loudnessWindowLu) << "LUFS on the phrase";
        }
        if (fold.bandShare >= monoFoldMinimumShare)
        {
            EXPECT_LT (fold.lossDb, limits.monoLossDb) << "below 120 Hz in mono";
        }
        EXPECT_LT (dcDb, maximumDcDb) << "DC against the RMS";
        EXPECT_GT (velocityRiseDb, minimumVelocityRiseDb) << "velocity 100 against 40";
        if (! isExempt (name, Exempt::pitch))
        {
            EXPECT_TRUE (pitch.found) << "no fundamental at any octave of the note";
            if (pitch.found)
            {
                EXPECT_LT (std::abs (pitch.cents), limits.pitchCents) << "cents from the note";
            }
        }
    }
}

// Every category, each named without its hyphens.
const auto everyCategory = ::testing::Values ("init", "bass-reese", "bass-sub", "bass-mid", "bass-motion", "bass-resonant",
                                              "leads", "plucks", "textures", "percussion", "fx", "performance");

std::string categoryTestName (const ::testing::TestParamInfo<const char*>& info)
{
    return juce::String (info.param).removeCharacters ("-").toStdString();
}

INSTANTIATE_TEST_SUITE_P (Categories, FactoryBank, everyCategory, categoryTestName);
INSTANTIATE_TEST_SUITE_P (Categories, FactoryPresets, everyCategory, categoryTestName);
} // namespace
