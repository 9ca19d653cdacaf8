/*
 * Builds the DRIVE card: an enable chip, a mode dropdown in the header, the curve thumbnail, and
 * three knobs made from one local table. Each knob is attached to its parameter and wired for
 * modulation. resized lays out the header row first, then splits the content area into a knob
 * strip at the bottom and the thumbnail above it.
 */
#include "ui/pages/DriveCard.h"

#include "common/UnitText.h"
#include "processor/ModDestinationTable.h"
#include "processor/PluginProcessor.h"
#include "ui/editor/ControlWiring.h"
#include "ui/editor/HierarchyTier.h"
#include "ui/pages/CardHelpers.h"
#include "ui/pages/CardLayout.h"
#include "ui/pages/CardMeasures.h"

namespace velmora::ui::widgets
{

namespace
{
constexpr int kKnobRowHeight = 104;
constexpr int kKnobRowWidth = 244;
constexpr int kThumbnailGap = 16;
constexpr int kKnobGap = 32;
constexpr int kKnobMaxWidth = 60, kKnobMaxHeight = 104;
} // namespace

DriveCard::DriveCard (juce::AudioProcessorValueTreeState& state, VelmoraAudioProcessor& processor)
    : BypassablePanel ("DRIVE"), tree (state)
{
    applyHierarchyTier (*this, HierarchyTier::secondary);
    setBypassText ("OFF");
    // The chip is bound to driveMix, the same parameter as the MIX knob below.
    enableChip = installEnableControl (tree, "driveMix", "Drive enable", "Enable drive.", 24);

    modeDropdown = std::make_unique<skelda::widgets::ChoiceDropdown> (tree, "driveMode", "Drive mode");
    modeDropdown->setStyle (1);
    modeDropdown->getComboBox().setTooltip ("Saturation character: soft clip, diode clip, or wave fold");
    addAndMakeVisible (*modeDropdown);
    addDimmedComponent (modeDropdown.get());

    thumbnail = std::make_unique<DriveThumbnail> (tree);
    addAndMakeVisible (*thumbnail);
    addDimmedComponent (thumbnail.get());

    struct KnobRow
    {
        std::unique_ptr<skelda::widgets::Knob>& knob;
        std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>& attachment;
        const char* label;
        const char* parameterId;
        ValueFormatter formatter;
        bool detents;
        const char* tooltip;
        int destination;
    };
    // driveMix is no modulation destination: its knob refuses dropped sources.
    KnobRow rows[] {
        { amountKnob, amountAttachment, "AMOUNT", "drive", decibelText, true, "Drive amount",
          modDestinationForParamId ("drive") },
        { feedbackKnob, feedbackAttachment, "FDBK", "feedbackAmount", percentText, false, "Drive feedback",
          modDestinationForParamId ("feedbackAmount") },
        { mixKnob, mixAttachment, "MIX", "driveMix", percentText, true,
          "Parallel mix: blend between dry and saturated signal", 0 },
    };
    // The rows hold references to the member pointers, so this loop fills amountKnob,
    // feedbackKnob, mixKnob and their attachments in place.
    for (auto& row : rows)
    {
        row.knob = makeDefaultKnob (row.label, row.formatter);
        if (row.detents)
            row.knob->setDetents (detentsFor (row.parameterId));
        row.knob->setTooltip (row.tooltip);
        row.attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (tree, row.parameterId,
                                                                                                 *row.knob);
        matrix::wireKnob (*row.knob, processor, row.parameterId, row.destination);
        addAndMakeVisible (*row.knob);
        addDimmedComponent (row.knob.get());
    }
}

DriveCard::~DriveCard() = default;

void DriveCard::resized()
{
    BypassablePanel::resized();
    // A card of zero size skips the rest of the layout, and its children keep their old bounds.
    if (getLocalBounds().isEmpty())
        return;

    // Without a dropdown, the header row reserves no width for the choice.
    const auto choiceWidth = modeDropdown != nullptr ? modeDropdown->getIdealWidth() : 0;
    const auto header = layoutCardHeaderRow (getLocalBounds(), choiceWidth,
                                             headerRightInset(), card_measures::minTitleWidth,
                                             card_measures::minChoiceWidth, card_measures::sideInset);
    getTitle().setBounds (header.title);
    if (modeDropdown != nullptr)
        modeDropdown->setBounds (header.choice);

    auto content = card_measures::contentArea (getLocalBounds());
    if (content.isEmpty())
        return;

    // The strip is at most 104 px tall and takes all of the content when the card is shorter than
    // that. The 16 px gap is cut only when more than 16 px remain, so the thumbnail can end up
    // with zero height.
    const auto knobStrip = content.removeFromBottom (juce::jmin (kKnobRowHeight, content.getHeight()));
    if (content.getHeight() > kThumbnailGap)
        content.removeFromBottom (kThumbnailGap);
    thumbnail->setBounds (content);

    // Three knob columns of at most 60 px and two 32 px gaps add up to exactly the 244 px row: 3 ×
    // 60 + 2 × 32 = 244.
    const auto knobRow = card_measures::centredIn (knobStrip, kKnobRowWidth, kKnobRowHeight);
    layoutEqualColumns (knobRow, 3, kKnobGap, { amountKnob.get(), feedbackKnob.get(), mixKnob.get() }, kKnobMaxWidth,
                        kKnobMaxHeight);
}

} // namespace velmora::ui::widgets
