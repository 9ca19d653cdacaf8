// Renders the plug-in offline: a preset (or the processor as constructed)
// playing one note, the factory bank's audition phrase or a MIDI file, to a
// 24-bit stereo WAV file. Prints the peak, the RMS, the integrated loudness
// and the time taken; with --measure also the peak before the limiter and the
// limiter's largest gain reduction.
//
//   velmora-render [--preset FILE | --factory NAME] [--note N] [--velocity V]
//                  [--seconds S] [--tail S] [--midi FILE | --phrase] [--measure]
//                  [--rate HZ] [--block N] --out FILE.wav

#include "tools/renderer/PresetInput.h"

#include "dsp/PeakLimiter.h"
#include "tests/support/AuditionPhrase.h"
#include "tests/support/Loudness.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <chrono>
#include <cmath>
#include <iostream>
#include <memory>

// This is the plug-in factory function of the JUCE plug-in framework; the tool builds its
// processor through it rather than naming the class.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace
{
// Command-line settings. parse clamps every number into a range, so these defaults hold only for
// flags that are not given.
struct Options
{
    juce::String preset, factory, midiFile, out;
    int note = 36;
    float velocity = 0.8f;
    double seconds = 2.0; // how long the note is held
    double tail = 1.0;    // rendered after the note or the last MIDI event
    double rate = 48000.0;
    int block = 512;
    bool phrase = false;  // the audition phrase in the register of `note`
    bool measure = false; // the limiter's work, measured from outside it
};

void usage()
{
    std::cerr << "usage: velmora-render [--preset FILE | --factory NAME] [--note N] [--velocity V]\n"
                 "                      [--seconds S] [--tail S] [--midi FILE | --phrase] [--measure]\n"
                 "                      [--rate HZ] [--block N] --out FILE.wav\n";
}

// Walks argv in order. --phrase and --measure take no value, every other flag consumes the next
// argument, and a later flag overrides an earlier one. A flag left without a value fails the
// parse, and so does an unknown flag. Numbers that do not parse read as zero and are then clamped,
// so "--rate abc" gives 8000 Hz.
bool parse (int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; ++i)
    {
        const juce::String flag (argv[i]);
        if (flag == "--phrase" || flag == "--measure")
        {
            (flag == "--phrase" ? o.phrase : o.measure) = true;
            continue;
        }
        if (i + 1 >= argc)
            return false;
        const juce::String value (argv[++i]);
        if (flag == "--preset") o.preset = value;
        else if (flag == "--factory") o.factory = value;
        else if (flag == "--midi") o.midiFile = value;
        else if (flag == "--out") o.out = value;
        else if (flag == "--note") o.note = juce::jlimit (0, 127, value.getIntValue());
        else if (flag == "--velocity") o.velocity = juce::jlimit (0.0f, 1.0f, value.getFloatValue());
        else if (flag == "--seconds") o.seconds = juce::jlimit (0.0, 3600.0, value.getDoubleValue());
        else if (flag == "--tail") o.tail = juce::jlimit (0.0, 600.0, value.getDoubleValue());
        else if (flag == "--rate") o.rate = juce::jlimit (8000.0, 384000.0, value.getDoubleValue());
        else if (flag == "--block") o.block = juce::jlimit (1, 8192, value.getIntValue());
        else return false;
    }
    // The parse is valid only with an output file, with at most one of --preset and --factory, and
    // without --phrase and --midi together.
    return o.out.isNotEmpty() && (o.preset.isEmpty() || o.factory.isEmpty()) && ! (o.phrase && o.midiFile.isNotEmpty());
}

// The note or the MIDI file as one sequence with time stamps in samples.
bool buildSequence (const Options& o, juce::MidiMessageSequence& sequence, double& endSeconds)
{
    // The audition phrase is checked first. Its events already carry sample positions, and the end
    // is the phrase's length plus the tail.
    if (o.phrase)
    {
        for (const auto& e : velmora::test::auditionPhrase (o.note, o.rate))
            sequence.addEvent (e.on ? juce::MidiMessage::noteOn (1, e.note, e.velocity) : juce::MidiMessage::noteOff (1, e.note),
                               e.sample);
        endSeconds = velmora::test::auditionPhraseSamples (o.rate) / o.rate + o.tail;
        return true;
    }
    if (o.midiFile.isEmpty())
    {
        sequence.addEvent (juce::MidiMessage::noteOn (1, o.note, o.velocity), 0.0);
        // The note-off falls at the held length in samples: 2 s at 48000 Hz puts it at sample
        // 96000, and the render ends one tail later.
        sequence.addEvent (juce::MidiMessage::noteOff (1, o.note), std::round (o.seconds * o.rate));
        endSeconds = o.seconds + o.tail;
        return true;
    }

    // A relative path resolves against the working directory, like every path the tool takes.
    juce::FileInputStream in { juce::File::getCurrentWorkingDirectory().getChildFile (o.midiFile) };
    juce::MidiFile file;
    if (! in.openedOk() || ! file.readFrom (in))
    {
        std::cerr << "cannot read the MIDI file " << o.midiFile << "\n";
        return false;
    }
    // Every track is merged into one sequence on a shared seconds timeline, then sorted so that
    // events from different tracks come in time order.
    file.convertTimestampTicksToSeconds();
    for (int t = 0; t < file.getNumTracks(); ++t)
        sequence.addSequence (*file.getTrack (t), 0.0);
    sequence.sort();
    double last = 0.0;
    for (auto* event : sequence)
    {
        // The latest time stamp is kept in seconds, from any event including meta events, before
        // each stamp is rewritten as a rounded sample position.
        last = std::max (last, event->message.getTimeStamp());
        event->message.setTimeStamp (std::round (event->message.getTimeStamp() * o.rate));
    }
    endSeconds = last + o.tail;
    return true;
}

// Converts amplitude to decibels: 0.5 gives about -6.02 dB, and silence gives minus infinity.
double toDb (double x) { return x > 0.0 ? 20.0 * std::log10 (x) : -std::numeric_limits<double>::infinity(); }

// A linear search by parameter ID. It returns null when no ranged parameter has that ID, which
// main treats as the limiter being absent.
juce::RangedAudioParameter* findParameter (juce::AudioProcessor& processor, const juce::String& id)
{
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter); ranged != nullptr && ranged->getParameterID() == id)
            return ranged;
    return nullptr;
}

// The largest absolute sample over all channels, as a linear value.
double peakOf (const juce::AudioBuffer<float>& buffer)
{
    double peak = 0.0;
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        peak = std::max (peak, (double) buffer.getMagnitude (c, 0, buffer.getNumSamples()));
    return peak;
}

// Runs the rendered output through the plug-in's own limiter, as the
// processor would have at its end, and returns its largest gain reduction in dB.
double limitOffline (juce::AudioBuffer<float>& rendered, double rate, float ceilingDb, float releaseMs, bool enabled)
{
    // A fresh limiter, prepared at the render's rate and set from the values read off the
    // processor's parameters.
    velmora::dsp::PeakLimiter limiter;
    limiter.prepare (rate);
    limiter.setCeilingDb (ceilingDb);
    limiter.setReleaseMs (releaseMs);
    limiter.setEnabled (enabled);
    double reduction = 0.0;
    for (int i = 0; i < rendered.getNumSamples(); ++i)
    {
        // Reads and writes channels 0 and 1 only, so the buffer must be stereo, as main's always
        // is.
        float left = rendered.getSample (0, i), right = rendered.getSample (1, i);
        const float in = std::max (std::abs (left), std::abs (right));
        limiter.process (left, right);
        const float out = std::max (std::abs (left), std::abs (right));
        // The reduction compares the louder channel before and after limiting: in 1.0 and out 0.5
        // give 20·log10(2), about 6.02 dB. Near-silent input and a zero output are skipped so the
        // logarithm stays finite.
        if (in > 1.0e-6f && out > 0.0f)
            reduction = std::max (reduction, 20.0 * std::log10 ((double) in / out));
        // The limited samples replace the rendered ones, so the WAV and the statistics printed
        // later are taken after the limiter.
        rendered.setSample (0, i, left);
        rendered.setSample (1, i, right);
    }
    return reduction;
}

// Takes two channels and passes each one's whole sample range.
double loudnessOf (const juce::AudioBuffer<float>& buffer)
{
    const auto* l = buffer.getReadPointer (0);
    const auto* r = buffer.getReadPointer (1);
    return velmora::test::integratedLoudness ({ l, l + buffer.getNumSamples() }, { r, r + buffer.getNumSamples() });
}
} // namespace

int main (int argc, char** argv)
{
    Options o;
    // Exit code 2 marks a usage error, and 1 marks a failure while rendering or writing.
    if (! parse (argc, argv, o))
    {
        usage();
        return 2;
    }

    // Keeps the JUCE message manager and framework alive for the processor's whole life.
    juce::ScopedJuceInitialiser_GUI framework;
    std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());

    juce::String error;
    // Without --preset or --factory, the processor renders as constructed.
    if (o.preset.isNotEmpty())
        error = velmora::tools::applyPresetFile (*processor,
                                                 juce::File::getCurrentWorkingDirectory().getChildFile (o.preset));
    else if (o.factory.isNotEmpty())
        error = velmora::tools::applyFactoryPreset (*processor, o.factory);
    if (error.isNotEmpty())
    {
        std::cerr << error << "\n";
        return 1;
    }

    juce::MidiMessageSequence sequence;
    double endSeconds = 0.0;
    if (! buildSequence (o, sequence, endSeconds))
        return 1;

    // Measured from outside: the processor renders without its limiter, which
    // then runs here over the result.
    auto* limiterEnable = findParameter (*processor, "limiterEnable");
    auto* limiterCeiling = findParameter (*processor, "limiterCeilingDb");
    auto* limiterRelease = findParameter (*processor, "limiterReleaseMs");
    // Read before --measure turns the parameter off, so the offline limiter follows the preset's
    // setting.
    const bool limiterOn = limiterEnable != nullptr && limiterEnable->getValue() > 0.5f;
    // Measurement needs all three limiter parameters and a rate of 48 kHz; the check runs before
    // any parameter is changed.
    if (o.measure && (limiterEnable == nullptr || limiterCeiling == nullptr || limiterRelease == nullptr || o.rate != 48000.0))
    {
        std::cerr << "--measure needs the limiter's parameters and a rate of 48000 Hz\n";
        return 2;
    }
    // With the processor's own limiter off, the rendered buffer holds the signal before limiting,
    // and limitOffline supplies the limiting afterwards.
    if (o.measure)
        limiterEnable->setValueNotifyingHost (0.0f);

    // Sets no inputs and two outputs at the requested rate and block size; prepareToPlay must come
    // before the first processBlock.
    processor->setPlayConfigDetails (0, 2, o.rate, o.block);
    processor->prepareToPlay (o.rate, o.block);

    // The length in samples is rounded up: 3 s at 48000 Hz is 144000. AudioBuffer sizes are int,
    // so a longer render is cut at the largest int.
    const auto total = (long long) std::ceil (endSeconds * o.rate);
    juce::AudioBuffer<float> rendered (2, (int) std::min<long long> (total, std::numeric_limits<int>::max()));
    juce::AudioBuffer<float> block (2, o.block);
    juce::MidiBuffer midi;
    // The index of the next unsent event. It carries across blocks because the sequence is sorted.
    int next = 0;

    const auto started = std::chrono::steady_clock::now();
    for (long long position = 0; position < rendered.getNumSamples(); position += o.block)
    {
        // The last block may be short: 144000 samples in blocks of 512 make 282 blocks, and the
        // last holds 128 samples.
        const int n = (int) std::min<long long> (o.block, rendered.getNumSamples() - position);
        midi.clear();
        for (; next < sequence.getNumEvents(); ++next)
        {
            const auto& message = sequence.getEventPointer (next)->message;
            const auto at = (long long) message.getTimeStamp();
            // An event at or past the block's end waits for a later block, and an event past the
            // render's end is never sent.
            if (at >= position + n)
                break;
            // Offsets are relative to the block's start; a stamp earlier than the block lands at
            // offset 0.
            midi.addEvent (message, (int) std::max (0LL, at - position));
        }
        // The buffer is resized without reallocating, since the short final block only shrinks it.
        // It is cleared because there are no inputs and each block must start silent.
        block.setSize (2, n, false, false, true);
        block.clear();
        processor->processBlock (block, midi);
        for (int c = 0; c < 2; ++c)
            rendered.copyFrom (c, (int) position, block, c, 0, n);
    }
    // Only the block loop is timed.
    const double taken = std::chrono::duration<double> (std::chrono::steady_clock::now() - started).count();
    processor->releaseResources();

    double peakBeforeLimiter = 0.0, loudnessBeforeLimiter = 0.0, reduction = 0.0;
    if (o.measure)
    {
        // Peak and loudness are taken before limitOffline, which limits the buffer in place.
        peakBeforeLimiter = peakOf (rendered);
        loudnessBeforeLimiter = loudnessOf (rendered);
        // Parameter values are normalised to 0 to 1; convertFrom0to1 turns them into dB and
        // milliseconds.
        reduction = limitOffline (rendered, o.rate, limiterCeiling->convertFrom0to1 (limiterCeiling->getValue()),
                                  limiterRelease->convertFrom0to1 (limiterRelease->getValue()), limiterOn);
    }

    const auto outFile = juce::File::getCurrentWorkingDirectory().getChildFile (o.out);
    // The file is deleted first because a JUCE FileOutputStream appends to a file that already
    // exists.
    outFile.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (new juce::FileOutputStream (outFile), o.rate, 2, 24, {}, 0));
    if (writer == nullptr || ! writer->writeFromAudioSampleBuffer (rendered, 0, rendered.getNumSamples()))
    {
        std::cerr << "cannot write " << outFile.getFullPathName() << "\n";
        return 1;
    }
    // Destroying the writer finishes and closes the file before the summary is printed.
    writer.reset();

    // Peak and RMS are taken over both channels together.
    double peak = 0.0, sumSquares = 0.0;
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < rendered.getNumSamples(); ++i)
        {
            const double x = rendered.getSample (c, i);
            peak = std::max (peak, std::abs (x));
            sumSquares += x * x;
        }
    // The mean square is taken over all 2×N samples; the max with 1 keeps an empty render from
    // dividing by zero.
    const double rms = std::sqrt (sumSquares / std::max (1, 2 * rendered.getNumSamples()));
    const double audioSeconds = rendered.getNumSamples() / o.rate;

    std::cout << "wrote " << outFile.getFullPathName() << "\n"
              << "peak " << juce::String (toDb (peak), 2) << " dBFS (" << juce::String (peak, 6) << ")\n"
              << "rms  " << juce::String (toDb (rms), 2) << " dBFS (" << juce::String (rms, 6) << ")\n";
    // Integrated loudness is printed only at 48 kHz.
    if (o.rate == 48000.0)
        std::cout << "loudness " << juce::String (loudnessOf (rendered), 2) << " LUFS\n";
    if (o.measure)
        std::cout << "before the limiter: peak " << juce::String (toDb (peakBeforeLimiter), 2) << " dBFS, loudness "
                  << juce::String (loudnessBeforeLimiter, 2) << " LUFS\n"
                  << "limiter reduction " << juce::String (reduction, 2) << " dB at most\n";
    // Speed is audio time over wall time: 3 s rendered in 0.5 s prints 6.0x, and a zero time
    // prints 0.
    std::cout << "rendered " << juce::String (audioSeconds, 3) << " s of audio in " << juce::String (taken, 3)
              << " s (" << juce::String (taken > 0.0 ? audioSeconds / taken : 0.0, 1) << "x real time)\n";
    return 0;
}
