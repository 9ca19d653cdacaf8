// Draws the factory preview images from the presets' own sound: each chosen
// preset is rendered as the preset checks audition it (a held note, a couple
// of bars for the performance sounds) and drawn as its loudness over time
// (top) and its spectrum over the held note (bottom).
//
//   velmora-preview --out DIR
//
// The chosen presets are the flagships, then the rest in catalogue order,
// 64 in all: the browser features the flagships, and the rest follow the
// order in which a user meets them.

#include "processor/PluginProcessor.h"
#include "processor/PresetCatalogue.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <iostream>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int width = 240, height = 120, previewCount = 64;

struct Audition
{
    int note;
    double heldSeconds;
};

Audition auditionFor (const juce::String& category)
{
    if (category.startsWith ("bass-"))
        return { 36, 1.0 };
    if (category == "leads" || category == "plucks" || category == "textures")
        return { 60, 1.0 };
    if (category == "performance")
        return { 48, 2.0 };
    return { 48, 1.0 };
}

std::vector<float> renderMono (const velmora::presets::PresetEntry& entry, Audition audition)
{
    VelmoraAudioProcessor processor;
    if (const auto xml = velmora::presets::loadFactoryPresetXml (entry.xml))
        processor.loadPresetXml (*xml, false);
    processor.setPlayConfigDetails (0, 2, sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    const int total = (int) std::ceil ((audition.heldSeconds + 0.3) * sampleRate);
    const int release = (int) std::round (audition.heldSeconds * sampleRate);
    std::vector<float> out;
    juce::AudioBuffer<float> block (2, blockSize);
    for (int position = 0; position < total; position += blockSize)
    {
        const int n = std::min (blockSize, total - position);
        juce::MidiBuffer midi;
        if (position == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, audition.note, 0.8f), 0);
        if (release >= position && release < position + n)
            midi.addEvent (juce::MidiMessage::noteOff (1, audition.note), release - position);
        block.setSize (2, n, false, false, true);
        block.clear();
        processor.processBlock (block, midi);
        for (int i = 0; i < n; ++i)
            out.push_back (0.5f * (block.getSample (0, i) + block.getSample (1, i)));
    }
    processor.releaseResources();
    return out;
}

// Magnitude in dB, relative to the strongest bin, of a Hann-windowed stretch
// starting 50 ms into the note.
std::vector<float> spectrumDb (const std::vector<float>& signal)
{
    constexpr int order = 13, size = 1 << order;
    juce::dsp::FFT fft (order);
    std::vector<float> data (2 * size, 0.0f);
    const size_t start = (size_t) (0.05 * sampleRate);
    for (int i = 0; i < size && start + (size_t) i < signal.size(); ++i)
        data[(size_t) i] = signal[start + (size_t) i] * 0.5f * (1.0f - std::cos (juce::MathConstants<float>::twoPi * i / size));
    fft.performFrequencyOnlyForwardTransform (data.data());
    data.resize (size / 2 + 1);
    const float top = std::max (1.0e-9f, *std::max_element (data.begin(), data.end()));
    for (auto& v : data)
        v = juce::Decibels::gainToDecibels (v / top, -90.0f);
    return data;
}

juce::Image draw (const std::vector<float>& signal)
{
    juce::Image image (juce::Image::RGB, width, height, true);
    juce::Graphics g (image);
    g.fillAll (juce::Colour (0xff16181d));

    const float half = height * 0.5f;
    g.setColour (juce::Colour (0xff2a2e36));
    g.drawHorizontalLine ((int) half, 0.0f, (float) width);

    // Top: the waveform's extent per column, on a dB scale so quiet tails show.
    const auto toHeight = [] (float x) { return juce::jlimit (0.0f, 1.0f, (juce::Decibels::gainToDecibels (x, -60.0f) + 60.0f) / 60.0f); };
    g.setColour (juce::Colour (0xffe8a33c));
    const size_t perColumn = std::max<size_t> (1, signal.size() / width);
    for (int x = 0; x < width; ++x)
    {
        float peak = 0.0f;
        for (size_t i = (size_t) x * perColumn; i < std::min (signal.size(), (size_t) (x + 1) * perColumn); ++i)
            peak = std::max (peak, std::abs (signal[i]));
        const float h = toHeight (peak) * (half - 6.0f) * 0.5f;
        g.fillRect ((float) x, half * 0.5f - h, 1.0f, std::max (1.0f, 2.0f * h));
    }

    // Bottom: the spectrum, 30 Hz to 16 kHz on a log axis, 0 to -90 dB.
    const auto spectrum = spectrumDb (signal);
    const double binHz = sampleRate / (2.0 * (double) (spectrum.size() - 1));
    juce::Path curve;
    curve.startNewSubPath (0.0f, (float) height);
    for (int x = 0; x < width; ++x)
    {
        const double lo = 30.0 * std::pow (16000.0 / 30.0, x / (double) width);
        const double hi = 30.0 * std::pow (16000.0 / 30.0, (x + 1) / (double) width);
        float level = -90.0f;
        for (size_t k = (size_t) (lo / binHz); k <= (size_t) (hi / binHz) && k < spectrum.size(); ++k)
            level = std::max (level, spectrum[k]);
        curve.lineTo ((float) x, (float) height - 2.0f - (level + 90.0f) / 90.0f * (half - 6.0f));
    }
    curve.lineTo ((float) width, (float) height);
    curve.closeSubPath();
    g.setColour (juce::Colour (0xff3cb8e8).withAlpha (0.55f));
    g.fillPath (curve);
    g.setColour (juce::Colour (0xff3cb8e8));
    g.strokePath (curve, juce::PathStrokeType (1.0f));
    return image;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 3 || juce::String (argv[1]) != "--out")
    {
        std::cerr << "usage: velmora-preview --out DIR\n";
        return 2;
    }
    juce::ScopedJuceInitialiser_GUI framework;
    const auto dir = juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]);
    dir.createDirectory();

    const velmora::presets::Catalogue catalogue;
    std::vector<std::pair<const velmora::presets::PresetEntry*, juce::String>> chosen;
    for (const bool flagships : { true, false })
        for (const auto& category : catalogue.categories())
            for (const auto& entry : category.presets)
                if (entry.flagship == flagships && entry.available && (int) chosen.size() < previewCount)
                    chosen.emplace_back (&entry, category.id);

    for (const auto& [entry, category] : chosen)
    {
        const auto image = draw (renderMono (*entry, auditionFor (category)));
        const auto file = dir.getChildFile (entry->xml.upToLastOccurrenceOf (".xml", false, false) + "_preview.png");
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat png;
        if (! out.openedOk() || ! png.writeImageToStream (image, out))
        {
            std::cerr << "cannot write " << file.getFullPathName() << "\n";
            return 1;
        }
        std::cout << file.getFileName() << "  " << entry->displayName << "\n";
    }
    return 0;
}
