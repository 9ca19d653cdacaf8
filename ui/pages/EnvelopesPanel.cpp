/*
 * Builds the envelope section from two kinds of component. An EnvelopeCard stacks an AdsrRow curve
 * above four ScrubFields, one per ADSR stage, each attached to its parameter in the processor's
 * tree and wired into the modulation matrix. EnvelopesPanel makes four such cards (amp, filter,
 * and one phase-distortion card per oscillator), plus a velocity field and two chips. The two DCW
 * cards share the third column, and showDcwCard keeps one of them visible with the chip selection
 * matching it. resized splits the width into three equal columns and records two divider
 * rectangles, which paint then draws.
 */
#include "ui/pages/EnvelopesPanel.h"

#include "common/UnitText.h"
#include "processor/ModDestinationTable.h"
#include "processor/PluginProcessor.h"
#include "ui/editor/ControlWiring.h"
#include "ui/editor/HierarchyTier.h"
#include "ui/editor/Palette.h"
#include "ui/pages/CardHelpers.h"
#include "ui/pages/CardSections.h"

namespace velmora::ui::widgets
{
namespace
{
// Describes one stage's field: label is its short caption, stage and quantity make up its tooltip,
// and isTime chooses the time formatter over the percent one.
struct EnvelopeField
{
    const char* label;
    const char* stage;
    const char* quantity;
    bool isTime;
};

// Indexed in step with the ids array in the EnvelopeCard constructor, so this order (attack,
// decay, sustain, release) must match the constructor's parameter order. The four entries also
// match the size of fields.
constexpr EnvelopeField kEnvelopeFields[] {
    { "A", "attack", "time", true },
    { "D", "decay", "time", true },
    { "S", "sustain", "level", false },
    { "R", "release", "time", true },
};

// sideInset is the margin left and right of the three columns; columnGap is the space between
// columns, and each divider sits 16 px into it.
constexpr int sideInset = 24;
constexpr int columnGap = 33;

// A horizontal FlexBox whose items fill its height; it serves the header strips and the row of
// stage fields.
juce::FlexBox headerRow()
{
    juce::FlexBox row;
    row.flexDirection = juce::FlexBox::Direction::row;
    row.alignItems = juce::FlexBox::AlignItems::stretch;
    return row;
}
} // namespace

//==============================================================================
EnvelopeCard::EnvelopeCard (VelmoraAudioProcessor& processor, const juce::String& attackId,
                            const juce::String& decayId, const juce::String& sustainId, const juce::String& releaseId,
                            AdsrRow::PreviewRole role, const juce::String& title)
{
    auto& tree = processor.parameters;
    row = std::make_unique<AdsrRow> (tree, attackId, decayId, sustainId, releaseId);
    row->setCompact (true);
    row->setPreviewRole (role);
    row->setShowSurface (false);
    addAndMakeVisible (*row);

    // Field i takes ids[i] and kEnvelopeFields[i] together, so each field gets its own stage's
    // parameter.
    const std::array<juce::String, 4> ids { attackId, decayId, sustainId, releaseId };
    for (size_t i = 0; i < fields.size(); ++i)
    {
        const auto& spec = kEnvelopeFields[i];
        auto field = std::make_unique<skelda::widgets::ScrubField> (5, false);
        field->setLabel (spec.label);
        if (spec.isTime)
            field->setValueFormatter (timeText);
        else
            field->setValueFormatter (percentText);
        // For example, "Filter envelope attack time" or "Amplifier envelope sustain level".
        field->setBaseTooltip (title + " envelope " + spec.stage + " " + spec.quantity);
        field->attach (tree, ids[i]);
        field->setValueParser (typedValueParser (tree, ids[i])); // a bare time is in milliseconds
        // Registers the field with the modulation wiring, using the destination that belongs to
        // its parameter id.
        matrix::wireScrubField (*field, processor, ids[i], modDestinationForParamId (ids[i]));
        addAndMakeVisible (*field);
        fields[i] = std::move (field);
    }
}

EnvelopeCard::~EnvelopeCard() = default;

void EnvelopeCard::resized()
{
    // A zero-sized card skips layout, so the FlexBox never works on empty bounds.
    if (getLocalBounds().isEmpty())
        return;

    // The curve takes flex 1.1 and the fields flex 1.0, with an 8 px spacer between them. With a
    // height of 218, the 210 px left over splits into 110 for the curve and 100 for the fields.
    juce::FlexBox column;
    column.flexDirection = juce::FlexBox::Direction::column;
    column.alignItems = juce::FlexBox::AlignItems::stretch;
    column.items.add (juce::FlexItem().withFlex (1.1f));
    column.items.add (juce::FlexItem().withWidth (8.0f).withHeight (8.0f));
    column.items.add (juce::FlexItem().withFlex (1.0f));
    column.performLayout (getLocalBounds().toFloat());
    row->setBounds (column.items[0].currentBounds.toNearestInt());

    // The four fields share the width equally, with 4 px spacers between them. With a width of
    // 100, the three gaps take 12 px and each field gets 22 px.
    juce::FlexBox strip = headerRow();
    for (size_t i = 0; i < fields.size(); ++i)
    {
        if (i > 0)
            strip.items.add (juce::FlexItem().withWidth (4.0f).withHeight (4.0f));
        strip.items.add (juce::FlexItem (*fields[i]).withFlex (1.0f));
    }
    // The fields' band is rounded to whole pixels before layout, so the fields land on integer
    // positions.
    strip.performLayout (column.items[2].currentBounds.toNearestInt().toFloat());
}

//==============================================================================
EnvelopesPanel::EnvelopesPanel (juce::AudioProcessorValueTreeState& tree, VelmoraAudioProcessor& processor)
{
    applyHierarchyTier (*this, hierarchy_tiers::primary);
    setTitle (juce::String::fromUTF8 ("Envelopes \xe2\x80\x94 amplifier, filter and phase-distortion ADSR"));

    // Indexed in step with titles, which has three slots.
    const char* names[] { "AMP", "FILTER", "DCW" };
    for (size_t i = 0; i < titles.size(); ++i)
    {
        titles[i] = std::make_unique<skelda::widgets::SectionTitle> (names[i]);
        addAndMakeVisible (*titles[i]);
    }

    ampCard = std::make_unique<EnvelopeCard> (processor, "ampAttack", "ampDecay", "ampSustain", "ampRelease",
                                              AdsrRow::amplifierRole, "Amplifier");
    filterCard = std::make_unique<EnvelopeCard> (processor, "filterAttack", "filterDecay", "filterSustain",
                                                 "filterRelease", AdsrRow::filterRole, "Filter");
    dcwACard = std::make_unique<EnvelopeCard> (processor, "osc1DcwAttack", "osc1DcwDecay", "osc1DcwSustain",
                                               "osc1DcwRelease", AdsrRow::phaseDistortionRole, "OSC A phase distortion");
    dcwBCard = std::make_unique<EnvelopeCard> (processor, "osc2DcwAttack", "osc2DcwDecay", "osc2DcwSustain",
                                               "osc2DcwRelease", AdsrRow::phaseDistortionRole, "OSC B phase distortion");
    addAndMakeVisible (*ampCard);
    addAndMakeVisible (*filterCard);
    addAndMakeVisible (*dcwACard);
    // Added hidden. showDcwCard at the end of the constructor decides which DCW card is visible.
    addChildComponent (*dcwBCard);

    velocityField = std::make_unique<skelda::widgets::ScrubField> (1, false);
    velocityField->setLabel ("VEL");
    velocityField->setValueFormatter (percentText);
    velocityField->setBaseTooltip (juce::String::fromUTF8 (
        "Velocity sensitivity \xe2\x80\x94 how strongly key velocity scales amp envelope depth. "
        "0% = fixed level, 100% = full velocity."));
    velocityField->attach (tree, "velToAmpEnv");
    // The velocity amount is no modulation destination.
    matrix::wireScrubField (*velocityField, processor, "velToAmpEnv", 0);
    addAndMakeVisible (*velocityField);

    oscAChip = std::make_unique<skelda::widgets::ChipButton> ("OSC A", 0);
    oscAChip->setTooltip ("Edit OSC A phase-distortion envelope");
    oscAChip->onClick = [this] { showDcwCard (0); };
    addAndMakeVisible (*oscAChip);
    oscBChip = std::make_unique<skelda::widgets::ChipButton> ("OSC B", 0);
    oscBChip->setTooltip ("Edit OSC B phase-distortion envelope");
    oscBChip->onClick = [this] { showDcwCard (1); };
    addAndMakeVisible (*oscBChip);

    // Must come after both chips and both DCW cards exist, because showDcwCard uses all four. The
    // panel starts on OSC A.
    showDcwCard (0);
}

EnvelopesPanel::~EnvelopesPanel() = default;

void EnvelopesPanel::showDcwCard (int oscillatorIndex)
{
    // Any index other than 1 shows OSC A.
    const bool showB = oscillatorIndex == 1;
    oscAChip->setSelected (! showB);
    oscBChip->setSelected (showB);
    dcwACard->setVisible (! showB);
    dcwBCard->setVisible (showB);
}

void EnvelopesPanel::resized()
{
    const auto bounds = getLocalBounds();
    // The 16 covers the 8 px margins at top and bottom, since the columns start 8 px below the
    // top.
    const int W = juce::jmax (0, bounds.getWidth() - 2 * sideInset);
    const int H = juce::jmax (0, bounds.getHeight() - 16);
    if (W == 0 || H == 0)
        return;

    // c is the column width, and r is what integer division leaves over; half of r shifts the
    // columns right to centre them. With W = 400, c = (400 - 66) / 3 = 111 and r = 1, so the shift
    // is 0.
    const int c = (W - 2 * columnGap) / 3;
    const int r = W - 2 * columnGap - 3 * c;
    std::array<juce::Rectangle<int>, 3> columns;
    for (int k = 0; k < 3; ++k)
        columns[(size_t) k] = { bounds.getX() + sideInset + r / 2 + k * (c + columnGap), bounds.getY() + 8, c, H };

    for (int k = 0; k < 2; ++k)
        dividers[(size_t) k] = { columns[(size_t) k].getX() + c + 16, bounds.getY() + 16, 1, juce::jmax (0, H - 16) };

    // The rectangle returned for each column is used as that column's header strip.
    const auto ampHeader = layoutStackedColumn (columns[0], { ampCard.get() });
    const auto filterHeader = layoutStackedColumn (columns[1], { filterCard.get() });
    // Both DCW cards get the same bounds, so the hidden one is already placed when the chips
    // switch to it.
    const auto dcwHeader = layoutStackedColumn (columns[2], { dcwACard.get(), dcwBCard.get() });

    auto amp = headerRow();
    amp.items.add (juce::FlexItem (*titles[0]).withFlex (1.0f));
    amp.items.add (juce::FlexItem().withWidth (4.0f).withHeight (4.0f));
    // The velocity field is at most 104 px wide and never more than half the header.
    amp.items.add (juce::FlexItem (*velocityField).withWidth ((float) juce::jmin (104, ampHeader.getWidth() / 2)));
    amp.performLayout (ampHeader);

    titles[1]->setBounds (filterHeader);

    auto dcw = headerRow();
    dcw.items.add (juce::FlexItem (*titles[2]).withFlex (1.0f));
    dcw.items.add (juce::FlexItem().withWidth (4.0f).withHeight (4.0f));
    dcw.items.add (juce::FlexItem (*oscAChip).withWidth (56.0f));
    dcw.items.add (juce::FlexItem().withWidth (4.0f).withHeight (4.0f));
    dcw.items.add (juce::FlexItem (*oscBChip).withWidth (56.0f));
    dcw.performLayout (dcwHeader);
}

// Dividers stay empty until a layout has given them size, and empty ones are skipped.
void EnvelopesPanel::paint (juce::Graphics& g)
{
    SectionFrame::paint (g);
    g.setColour (Palette::colour (palette_tokens::borderHair).withAlpha (0.55f));
    for (const auto& divider : dividers)
        if (! divider.isEmpty())
            g.fillRect (divider);
}

} // namespace velmora::ui::widgets
