#include "ui/editor/Header.h"

#include "common/UnitText.h"
#include "processor/Parameters.h"
#include "processor/PluginProcessor.h"
#include "ui/editor/IconSet.h"
#include "ui/editor/Palette.h"
#include "ui/editor/Typography.h"

#include <cmath>

namespace velmora::ui
{
namespace
{
constexpr int kRowHeight = 32;
constexpr double kFallbackTempo = 120.0;
} // namespace

Header::MenuButton::MenuButton()
    : IconButton ("settings", &MenuButton::paintMenuGlyph)
{
    setSize (48, 48);
    setTitle ("Workflow & settings");
    setTooltip ("Workflow & settings");
}

void Header::MenuButton::paintMenuGlyph (juce::Graphics& g, const juce::Rectangle<float>& area, juce::Colour colour)
{
    const auto s = juce::jmin (area.getWidth(), area.getHeight(), 18.0f);
    const auto box = juce::Rectangle<float> (s, s).withCentre (area.getCentre());
    const auto t = juce::jmax (s / 12.0f, 1.5f);
    g.setColour (colour);
    for (const auto top : { box.getY(), box.getY() + (s - t) / 2.0f, box.getY() + s - t })
        g.fillRoundedRectangle (box.getX(), top, s, t, t / 2.0f);
}

Header::Header (VelmoraAudioProcessor& p)
    : processor (p), state (p.parameters)
{
    addAndMakeVisible (navigator);
    navigator.onPrevious = [this] { if (onPrevious) onPrevious(); };
    navigator.onNext = [this] { if (onNext) onNext(); };
    navigator.onBrowse = [this] { if (onBrowse) onBrowse(); };

    addAndMakeVisible (compareButton);
    compareButton.setTooltip ("Compare snapshots");
    compareButton.onClick = [this] { if (onCompare) onCompare (compareButton); };

    addAndMakeVisible (manageButton);
    manageButton.setTooltip ("Manage presets: randomise, save, load from file");
    manageButton.onClick = [this] { if (onManage) onManage (manageButton); };

    addAndMakeVisible (bpmChip);
    bpmChip.setValueTextStyle (6);
    if (state.getParameter ("lfoSyncBpm") != nullptr)
        bpmChip.attach (state, "lfoSyncBpm");
    bpmChip.setValueFormatter ([] (double value) { return formatTempo (value); });

    addAndMakeVisible (masterChip);
    masterChip.setValueTextStyle (6);
    if (auto* master = state.getParameter ("outputGain"))
    {
        masterChip.attach (state, "outputGain");
        masterChip.setValueParser (typedTextParser (*master)); // also "OFF" and "-inf" for the minimum
    }
    masterChip.setTooltip ("Master output gain. Click to edit.");
    masterChip.setValueFormatter ([] (double value) { return formatMasterGain (value); });

    addAndMakeVisible (meter);
    addAndMakeVisible (menuButton);
    menuButton.onClick = [this] { if (onMenu) onMenu(); };

    bpmListener = skelda::widgets::AsyncParamListener::forComponent (state, { "lfo1Sync", "lfoSyncBpm" }, *this,
                                                                     [] (Header& header) { header.refreshBpm(); });
    refreshBpm();
}

Header::~Header() = default;

juce::String Header::formatTempo (double bpm)
{
    // One decimal below 100 BPM, whole BPM from there. Decided on the value
    // as shown, so 99.96 reads "100" rather than "100.0"; a double asked for
    // no decimals would keep every digit ("122.037").
    const auto tenths = std::round (bpm * 10.0) / 10.0;
    return tenths < 100.0 ? juce::String (tenths, 1) : juce::String ((int) std::lround (bpm));
}

juce::String Header::formatMasterGain (double dB)
{
    // The minimum, -60 dB, still plays (only -90 dB would silence the
    // output), so it shows as the number a host shows, never as "OFF".
    return decibelText (dB);
}

void Header::refreshBpm()
{
    auto* sync = dynamic_cast<juce::AudioParameterChoice*> (state.getParameter ("lfo1Sync"));
    const bool synced = sync != nullptr && sync->getIndex() != 0;
    // Read from what the last audio block published: the play head itself is
    // only valid inside the block.
    const auto hostTempo = processor.getHostTempo();

    // Synced, the chip shows the tempo everything synced runs at. Without a
    // host tempo that is the chip's own value, so the chip stays the place to
    // set it; only with no such parameter is it the engine's fallback.
    std::optional<double> readOnlyTempo;
    if (synced && hostTempo.has_value())
        readOnlyTempo = *hostTempo;
    else if (synced && state.getParameter ("lfoSyncBpm") == nullptr)
        readOnlyTempo = kFallbackTempo;

    TempoChipState chip { synced, hostTempo.has_value(), {} };
    if (readOnlyTempo)
        chip.syncedTempo = formatTempo (*readOnlyTempo);

    // Called on every tick of the editor's timer: only a change repaints.
    if (chip == tempoChipShown)
        return;
    tempoChipShown = chip;

    bpmChip.setLabel (synced ? "SYNC" : "BPM");
    bpmChip.setEnabled (! readOnlyTempo.has_value());

    if (readOnlyTempo)
    {
        bpmChip.setValueFormatter ([text = chip.syncedTempo] (double) { return text; });
        bpmChip.setTooltip ("Host tempo (read-only while sync is active)");
    }
    else
    {
        bpmChip.setValueFormatter ([] (double value) { return formatTempo (value); });
        bpmChip.setTooltip (synced ? "Sets the tempo while the host gives none. Click to edit."
                                   : "Internal tempo used for LFO sync. Click to edit.");
    }
    bpmChip.repaint();
}

void Header::setOutputLevel (float dB)
{
    meter.setLevel (dB < skelda::widgets::PeakLevelMeter::silenceDb
                        ? skelda::widgets::PeakLevelMeter::silenceDb
                        : juce::jmin (dB, skelda::widgets::PeakLevelMeter::maximumDb));
}

void Header::setPresetPosition (int position, int count)
{
    navigator.setPosition (juce::jmax (1, position), juce::jmax (1, count));
    navigator.repaint();
}

void Header::setPresetName (const juce::String& name, bool modified)
{
    navigator.setPresetName (name);
    navigator.setModified (modified);
}

void Header::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds();
    const auto x = bounds.getX();
    const auto r = bounds.getY() + (bounds.getHeight() - kRowHeight) / 2;
    const auto brand = Palette::colour (PaletteToken::accentBrand);

    {
        juce::Graphics::ScopedSaveState saved (g);
        juce::Path clip;
        clip.addRoundedRectangle (juce::Rectangle<float> ((float) x + 56.0f, (float) r, 48.0f, 32.0f), 12.0f);
        g.reduceClipRegion (clip);
        drawIcon (g, IconKind (22), juce::Rectangle<float> ((float) x + 60.0f, (float) r + 4.0f, 40.0f, 24.0f), brand, 0.0f);
    }

    auto font = fontForTextRoleInFace (0, 2);
    font.setExtraKerningFactor (0.025f);
    g.setFont (font);
    g.setColour (brand);
    g.drawText ("VELMORA", juce::Rectangle<int> (x + 112, r, 104, kRowHeight), juce::Justification::centredLeft, true);
}

void Header::resized()
{
    const auto bounds = getLocalBounds();
    const auto x = bounds.getX();
    const auto r = bounds.getY() + (bounds.getHeight() - kRowHeight) / 2;
    const auto place = [r] (juce::Component& c, int left, int width) { c.setBounds (left, r, width, kRowHeight); };

    place (menuButton, x, 48);
    place (navigator, x + 224, 552);
    place (compareButton, x + 784, 104);
    place (manageButton, x + 896, 104);
    place (bpmChip, x + 1008, 104);
    place (masterChip, x + 1120, 192);
    place (meter, x + 1320, 16);
}

} // namespace velmora::ui
