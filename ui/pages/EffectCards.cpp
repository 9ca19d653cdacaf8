/*
 * Builds every effect card from three constant tables. kCards gives each kind its title, enable
 * parameter, body layout and row width. kModes gives its dropdown fields, and kKnobs its knobs in
 * order. EffectCard's constructor collects the rows of its kind and creates fields, knobs,
 * attachments and modulation wiring from them, keeping knobs in row order so that index i names
 * one parameter throughout. resized hands the standard body to the shared layout and lays out
 * every other body itself in layoutOwnBody. The per-effect classes only fix the kind.
 */
#include "ui/pages/EffectCards.h"

#include "common/UnitText.h"
#include "processor/ModDestinationTable.h"
#include "processor/PluginProcessor.h"
#include "ui/editor/ControlWiring.h"
#include "ui/pages/CardHelpers.h"

#include <array>
#include <string_view>

namespace velmora::ui::widgets
{

namespace
{
using skelda::widgets::KnobSize;

// How a card fills the space between its header band and its knob row.
enum class Body
{
    standard,  // the shared layout: one full-width mode field (or none) above the row
    modeRow,   // three mode fields side by side above the row
    emptyBand, // the mode band left empty above the row
    flush,     // no mode band and no gap: the row sits right under the header
};

struct CardRow
{
    EffectKind kind;
    const char* title;
    const char* enableParameter;
    const char* chipTitle;
    const char* helpText;
    Body body;
    int rowWidth; // the knob row's widest extent, centred in the inner width
};

// There is one row per kind. cardRow searches this table linearly, and a kind with no row gets the
// MULTIBAND DRIVE row.
constexpr CardRow kCards[] {
    { EffectKind::multibandDrive, "MULTIBAND DRIVE", "mbdEnable", "Multiband drive enable", "Enable multiband drive.", Body::modeRow, 304 },
    { EffectKind::modFx, "MOD FX", "modFxEnable", "Mod FX enable", "Enable mod FX.", Body::standard, 200 },
    { EffectKind::postEq, "POST EQ", "postEqEnable", "Post EQ enable", "Enable post EQ.", Body::flush, 148 },
    { EffectKind::delay, "DELAY", "delayEnable", "Delay enable", "Enable master delay.", Body::standard, 200 },
    { EffectKind::reverb, "REVERB", "reverbEnable", "Reverb enable", "Enable plate reverb.", Body::flush, 252 },
    { EffectKind::bitCrush, "BIT CRUSH", "crushEnable", "Bit crush enable", "Enable bit crusher.", Body::standard, 200 },
    { EffectKind::limiter, "LIMITER", "limiterEnable", "Limiter enable", "Enable final output limiter.", Body::emptyBand, 96 },
};

struct ModeRow
{
    EffectKind kind;
    const char* fieldLabel;
    const char* dropdownLabel;
    const char* parameter;
    const char* tooltip;
};

// Rows of one kind appear left to right in table order. Only multiband drive has three. modFx,
// delay and bitCrush have one each, which becomes the standard body's single field.
constexpr ModeRow kModes[] {
    { EffectKind::multibandDrive, "LOW MODE", "Multiband low mode", "mbdLowMode", "Low drive mode" },
    { EffectKind::multibandDrive, "MID MODE", "Multiband mid mode", "mbdMidMode", "Mid drive mode" },
    { EffectKind::multibandDrive, "HIGH MODE", "Multiband high mode", "mbdHighMode", "High drive mode" },
    { EffectKind::modFx, "MODE", "Mod FX mode", "modFxMode", "Modulation effect type: chorus, flanger, or phaser" },
    { EffectKind::delay, "MODE", "Delay mode", "delayPingPong", "Delay routing: stereo or ping-pong" },
    { EffectKind::bitCrush, "DITHER", "Crush dither", "crushDither", "Dither shape" },
};

enum class Factory
{
    standard, // makeDefaultKnob
    plain,    // makeKnob with the default style
    bipolar,  // makeKnob, small and bipolar
};

// The unit a knob shows its value in.
enum class Text
{
    decibels,
    hertz,
    percent,
    milliseconds,
    bits,
};

struct KnobRow
{
    EffectKind kind;
    const char* caption;
    const char* parameter;
    Factory factory;
    Text text;
    bool detent;
    const char* tooltip;
    bool wired;
};

// Table order within a kind is the knob order, and it is also the slot index used by
// knobParameterId and by the layouts. detent gives the knob detents from detentsFor, and wired
// marks the knobs that are passed to matrix::wireKnob.
constexpr KnobRow kKnobs[] {
    { EffectKind::multibandDrive, "LOW", "mbdLowAmount", Factory::standard, Text::decibels, false, "Low drive", true },
    { EffectKind::multibandDrive, "MID", "mbdMidAmount", Factory::standard, Text::decibels, false, "Mid drive", true },
    { EffectKind::multibandDrive, "HIGH", "mbdHighAmount", Factory::standard, Text::decibels, false, "High drive", true },
    { EffectKind::multibandDrive, "X-LOW", "mbdLowCross", Factory::standard, Text::hertz, false, "Low crossover", false },
    { EffectKind::multibandDrive, "X-HI", "mbdHighCross", Factory::standard, Text::hertz, false, "High crossover", false },
    { EffectKind::multibandDrive, "MIX", "mbdMix", Factory::standard, Text::percent, true, "Multiband mix", false },
    { EffectKind::modFx, "RATE", "modFxRate", Factory::standard, Text::hertz, false, "Mod FX rate", true },
    { EffectKind::modFx, "DEPTH", "modFxDepth", Factory::standard, Text::percent, false, "Sweep depth", true },
    { EffectKind::modFx, "FDBK", "modFxFeedback", Factory::standard, Text::percent, false, "Mod FX feedback", false },
    { EffectKind::modFx, "MIX", "modFxMix", Factory::standard, Text::percent, true, "Mod FX mix", false },
    { EffectKind::postEq, "TILT", "postEqTilt", Factory::bipolar, Text::decibels, true, "Spectral tilt", false },
    { EffectKind::postEq, "NOTCH", "postEqNotchHz", Factory::plain, Text::hertz, false, "Notch frequency", true },
    { EffectKind::postEq, "DEPTH", "postEqNotchDepth", Factory::plain, Text::percent, false, "Notch depth", false },
    { EffectKind::delay, "TIME", "delayTimeMs", Factory::plain, Text::milliseconds, false, "Delay time", false },
    { EffectKind::delay, "FDBK", "delayFeedback", Factory::plain, Text::percent, false, "Delay feedback", false },
    { EffectKind::delay, "TONE", "delayTone", Factory::plain, Text::hertz, false, "Delay tone", false },
    { EffectKind::delay, "MIX", "delayMix", Factory::plain, Text::percent, true, "Delay mix", false },
    { EffectKind::reverb, "PRE", "reverbPredelayMs", Factory::standard, Text::milliseconds, false, "Pre-delay", false },
    { EffectKind::reverb, "BW", "reverbBandwidth", Factory::standard, Text::percent, false, "Reverb bandwidth", false },
    { EffectKind::reverb, "DECAY", "reverbDecay", Factory::standard, Text::percent, false, "Reverb decay", false },
    { EffectKind::reverb, "DAMP", "reverbDamping", Factory::standard, Text::percent, false, "Reverb damping", false },
    { EffectKind::reverb, "MIX", "reverbMix", Factory::standard, Text::percent, true, "Reverb mix", false },
    { EffectKind::bitCrush, "BITS", "crushBits", Factory::standard, Text::bits, false, "Bit depth", false },
    { EffectKind::bitCrush, "RATE", "crushRateHz", Factory::standard, Text::hertz, false, "Crush rate", false },
    { EffectKind::bitCrush, "JITT", "crushJitter", Factory::standard, Text::percent, false, "Clock jitter", false },
    { EffectKind::bitCrush, "MIX", "crushMix", Factory::standard, Text::percent, true, "Crush mix", false },
    { EffectKind::limiter, "CEIL", "limiterCeilingDb", Factory::plain, Text::decibels, true, "Limiter ceiling", false },
    { EffectKind::limiter, "REL", "limiterReleaseMs", Factory::plain, Text::milliseconds, false, "Limiter release", false },
};

// The card measures every body shares with the standard layout.
using namespace effect_card_measures;
// Three 104 px fields need 312 px, which is more than the 304 px row, so the last field is
// narrowed to whatever width remains.
constexpr int kModeFieldWidth = 104;
constexpr int kModeRowWidth = 304;

const CardRow& cardRow (EffectKind kind)
{
    for (const auto& row : kCards)
        if (row.kind == kind)
            return row;
    return kCards[0];
}

ValueFormatter formatterFor (Text text)
{
    switch (text)
    {
        case Text::decibels: return [] (double v) { return decibelText (v); };
        case Text::hertz: return [] (double v) { return frequencyText (v); };
        case Text::percent: return [] (double v) { return percentText (v); };
        // Milliseconds are divided by 1000 before timeText, so 250 ms is passed as 0.25.
        case Text::milliseconds: return [] (double v) { return timeText (v / 1000.0); };
        case Text::bits: return [] (double v) { return bitsText (v); };
    }
    // This is reached only for a value outside the listed enumerators, and yields an empty
    // formatter.
    return {};
}

std::unique_ptr<skelda::widgets::Knob> makeCardKnob (const KnobRow& row)
{
    switch (row.factory)
    {
        case Factory::standard: return makeDefaultKnob (row.caption, formatterFor (row.text));
        // plain and bipolar differ only in the fourth argument passed to makeKnob.
        case Factory::plain: return makeKnob (row.caption, formatterFor (row.text), KnobSize::small, false, false);
        case Factory::bipolar: return makeKnob (row.caption, formatterFor (row.text), KnobSize::small, true, false);
    }
    return {};
}

} // namespace

EffectCard::EffectCard (EffectKind cardKind, juce::AudioProcessorValueTreeState& state,
                        VelmoraAudioProcessor& processor)
    : BypassablePanel (cardRow (cardKind).title), tree (state), kind (cardKind)
{
    const auto& card = cardRow (kind);
    enableChip = installEnableControl (tree, card.enableParameter, card.chipTitle, card.helpText, 24);

    for (const auto& mode : kModes)
    {
        if (mode.kind != kind)
            continue;
        // Each dropdown sits inside a compact labelled field. The field is what gets added, dimmed
        // and laid out, while the dropdown itself is kept in modeDropdowns.
        auto dropdown = std::make_unique<skelda::widgets::ChoiceDropdown> (tree, mode.parameter, mode.dropdownLabel);
        dropdown->setJustificationType (juce::Justification::centredLeft);
        dropdown->setCompact (true);
        auto field = std::make_unique<skelda::widgets::FieldBox> (mode.fieldLabel);
        field->setCompact (true);
        field->setContent (dropdown.get());
        dropdown->getComboBox().setTooltip (mode.tooltip);
        addAndMakeVisible (*field);
        addDimmedComponent (field.get());
        modeDropdowns.push_back (std::move (dropdown));
        modeFields.push_back (std::move (field));
    }

    // The pointers keep kKnobs order, and every later loop uses the same index i for a row and its
    // knob.
    std::vector<const KnobRow*> rows;
    for (const auto& row : kKnobs)
        if (row.kind == kind)
            rows.push_back (&row);

    for (const auto* row : rows)
    {
        auto knob = makeCardKnob (*row);
        if (row->detent)
            knob->setDetents (detentsFor (row->parameter));
        knob->setTooltip (row->tooltip);
        knobs.push_back (std::move (knob));
    }
    for (auto& knob : knobs)
        addAndMakeVisible (*knob);
    for (auto& knob : knobs)
        addDimmedComponent (knob.get());

    // Attachments are created only once all knobs exist, in the same order. Each knob also gets
    // the value parser from typedValueParser for its own parameter.
    for (size_t i = 0; i < rows.size(); ++i)
    {
        attachments.push_back (
            std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (tree, rows[i]->parameter, *knobs[i]));
        knobs[i]->setValueParser (typedValueParser (tree, rows[i]->parameter));
    }

    // Rows not marked wired are never passed to wireKnob.
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i]->wired)
            matrix::wireKnob (*knobs[i], processor, rows[i]->parameter, modDestinationForParamId (rows[i]->parameter));
}

EffectCard::~EffectCard() = default;

juce::String EffectCard::knobParameterId (size_t slot) const
{
    // index counts only the rows of this card's kind, so slot 1 of the delay card gives
    // "delayFeedback". A slot past the last knob gives an empty string.
    size_t index = 0;
    for (const auto& row : kKnobs)
        if (row.kind == kind && index++ == slot)
            return row.parameter;
    return {};
}

void EffectCard::resized()
{
    // The standard body goes to the shared layout with the first mode field (or none) and up to
    // four knob slots. modFx, delay and bitCrush each have exactly four knobs, so every one gets a
    // slot.
    if (cardRow (kind).body == Body::standard)
    {
        std::array<juce::Component*, 4> slots {};
        for (size_t i = 0; i < slots.size() && i < knobs.size(); ++i)
            slots[i] = knobs[i].get();
        layoutStandardCard (*this, modeFields.empty() ? nullptr : modeFields.front().get(), slots);
        return;
    }

    BypassablePanel::resized();
    // A card without knobs keeps only the base panel's layout.
    if (knobs.empty() || knobs.front() == nullptr)
        return;
    layoutOwnBody();
}

void EffectCard::layoutOwnBody()
{
    const auto& card = cardRow (kind);
    // x and top are the top-left corner of the body below the header, and innerWidth and
    // innerHeight are its size.
    auto [x, top, innerWidth, innerHeight] = cardBodyBelowHeader (getLocalBounds());

    if (card.body == Body::modeRow || card.body == Body::emptyBand)
    {
        // The band is modeBand tall, or as tall as the body when that is shorter. An emptyBand
        // card reserves the band but places nothing in it.
        const int band = juce::jmin (innerHeight, modeBand);
        if (card.body == Body::modeRow)
        {
            // left is the width still free in the centred mode row. Each field takes up to 104 px
            // and each gap up to knobGap, both shrinking to what is left, so on a narrow card the
            // last fields get zero width rather than overflowing.
            int left = juce::jmin (innerWidth, kModeRowWidth);
            int fieldX = x + (innerWidth - left) / 2;
            for (auto& field : modeFields)
            {
                const int w = juce::jmin (left, kModeFieldWidth);
                field->setBounds (fieldX, top, w, band);
                fieldX += w;
                left -= w;
                const int gap = juce::jmin (left, knobGap);
                fieldX += gap;
                left -= gap;
            }
        }
        innerHeight -= band;
        top += band;
    }

    int rowTop = top;
    int rest = innerHeight;
    if (card.body != Body::flush)
    {
        // Bodies that are not flush put up to rowGap between the band (or the header) and the knob
        // row, cut short when the body is shorter than rowGap.
        const int gap = juce::jmin (innerHeight, rowGap);
        rest = innerHeight - gap;
        rowTop += gap;
    }
    // A card too short for the knob box pulls the row up by half the shortfall.
    if (rest < knobHeight)
        rowTop -= (knobHeight - rest) / 2;

    // The knob row is centred at the card's rowWidth, or at the full inner width when that is
    // narrower. placeKnobRow then places every knob, in table order, within that width.
    const int rowWidth = juce::jmin (innerWidth, card.rowWidth);
    std::vector<juce::Component*> slots;
    for (auto& knob : knobs)
        slots.push_back (knob.get());
    placeKnobRow (slots, x + (innerWidth - rowWidth) / 2, rowTop, rowWidth);
}

// Each subclass only fixes the kind. All building and layout come from EffectCard and the tables.
MultibandDriveCard::MultibandDriveCard (juce::AudioProcessorValueTreeState& t, VelmoraAudioProcessor& p)
    : EffectCard (EffectKind::multibandDrive, t, p)
{
}

ModFxCard::ModFxCard (juce::AudioProcessorValueTreeState& t, VelmoraAudioProcessor& p)
    : EffectCard (EffectKind::modFx, t, p)
{
}

PostEqCard::PostEqCard (juce::AudioProcessorValueTreeState& t, VelmoraAudioProcessor& p)
    : EffectCard (EffectKind::postEq, t, p)
{
}

DelayCard::DelayCard (juce::AudioProcessorValueTreeState& t, VelmoraAudioProcessor& p)
    : EffectCard (EffectKind::delay, t, p)
{
}

ReverbCard::ReverbCard (juce::AudioProcessorValueTreeState& t, VelmoraAudioProcessor& p)
    : EffectCard (EffectKind::reverb, t, p)
{
}

BitCrushCard::BitCrushCard (juce::AudioProcessorValueTreeState& t, VelmoraAudioProcessor& p)
    : EffectCard (EffectKind::bitCrush, t, p)
{
}

LimiterCard::LimiterCard (juce::AudioProcessorValueTreeState& t, VelmoraAudioProcessor& p)
    : EffectCard (EffectKind::limiter, t, p)
{
}

} // namespace velmora::ui::widgets
