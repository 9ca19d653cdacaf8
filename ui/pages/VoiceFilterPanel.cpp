/*
 * Builds and lays out the voice filter card. A bypassable panel holds the enable chip and model
 * dropdown in its header. The response strip and the envelope-amount field sit in a flexible left
 * column, and the cutoff and resonance knobs in a fixed 112 px right column. Each parameter
 * control is also passed to addDimmedComponent, and the panel owns the knobs' slider attachments.
 */
#include "ui/pages/VoiceFilterPanel.h"

#include "common/UnitText.h"
#include "processor/ModDestinationTable.h"
#include "processor/PluginProcessor.h"
#include "ui/editor/ControlWiring.h"
#include "ui/editor/HierarchyTier.h"
#include "ui/editor/Typography.h"
#include "ui/pages/CardHelpers.h"
#include "ui/pages/CardLayout.h"
#include "ui/pages/CardMeasures.h"

namespace velmora::ui::widgets
{

namespace
{
constexpr int kStripGap = 8;
// Height of the ENV field under the response strip; kStripGap separates the two.
constexpr int kEnvelopeFieldHeight = 24;
constexpr int kColumnGap = 16;
constexpr int kRightColumnWidth = 112;
// Upper limits given to centredIn for each knob's cell.
constexpr int kCutoffMaxWidth = 104, kCutoffMaxHeight = 108;
constexpr int kResoMaxWidth = 44, kResoMaxHeight = 104;
// The knobs' compact captions and values: a large circle with both rows
// (56 + 2 x 15), and the half of the body's bottom inset the knob column
// may use, so that both knobs show their values on the 216-pixel card.
constexpr int kCutoffCellHeight = 86;
constexpr int kKnobColumnBottomRoom = card_measures::bodyInset / 2;

// Rounds position and size separately, so an item's right edge can end up a pixel off its
// neighbour's left edge.
juce::Rectangle<int> rounded (juce::Rectangle<float> r)
{
    return { juce::roundToInt (r.getX()), juce::roundToInt (r.getY()), juce::roundToInt (r.getWidth()),
             juce::roundToInt (r.getHeight()) };
}

// Lays out fixed and flexible items along one axis of the area; returns the
// items' rectangles.
std::vector<juce::Rectangle<int>> flexItems (juce::Rectangle<int> area, juce::FlexBox::Direction direction,
                                             std::initializer_list<juce::FlexItem> items)
{
    juce::FlexBox box;
    box.flexDirection = direction;
    box.alignItems = juce::FlexBox::AlignItems::stretch;
    for (const auto& item : items)
        box.items.add (item);
    box.performLayout (area.toFloat());

    std::vector<juce::Rectangle<int>> result;
    for (const auto& item : box.items)
        result.push_back (rounded (item.currentBounds));
    return result;
}
} // namespace

VoiceFilterPanel::VoiceFilterPanel (juce::AudioProcessorValueTreeState& state, VelmoraAudioProcessor& processor)
    : BypassablePanel ("FILTER"), tree (state)
{
    // The bypass text reads OFF, as on the source cards' level knobs.
    setBypassText ("OFF");
    applyHierarchyTier (*this, HierarchyTier::primary);
    setTitle ("Voice filter panel");

    responseStrip = std::make_unique<FilterResponseStrip> (tree);
    responseStrip->setShowEnvelopeCurve (true);
    addAndMakeVisible (*responseStrip);
    addDimmedComponent (responseStrip.get());

    // The chip is kept as a member so it lives as long as the panel.
    enableChip = installEnableControl (tree, "filterEnabled", "Filter enable", "Enable the voice filter.", 24);

    modelDropdown = std::make_unique<skelda::widgets::ChoiceDropdown> (tree, "filterModel", "Filter model");
    modelDropdown->setStyle (1);
    // The phase model is an all-pass network; its name stays "phase" in
    // presets and automation. The kit shows choices in capitals.
    auto& combo = modelDropdown->getComboBox();
    // Only the text shown changes. The item ID, and so the parameter value that presets and
    // automation store, stays the same.
    for (int i = 0; i < combo.getNumItems(); ++i)
        if (combo.getItemText (i).equalsIgnoreCase ("phase"))
            modelDropdown->setItemText (combo.getItemId (i), "ALL-PASS");
    combo.setTooltip ("Filter model: ladder, diode, state variable, or all-pass");
    addAndMakeVisible (*modelDropdown);
    addDimmedComponent (modelDropdown.get());

    using Attachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    // The attachment goes into the caller's member. The attachments are declared after the knobs,
    // so they are destroyed first and never outlive the slider they track.
    const auto bindKnob = [this, &processor] (skelda::widgets::Knob& knob, const char* parameterId,
                                              const char* tooltip, std::unique_ptr<Attachment>& attachment)
    {
        knob.setCompactLabel (true);
        knob.setTooltip (tooltip);
        attachment = std::make_unique<Attachment> (tree, parameterId, knob);
        matrix::wireKnob (knob, processor, parameterId, modDestinationForParamId (parameterId));
        addAndMakeVisible (knob);
        addDimmedComponent (&knob);
    };

    // The large knob shows frequency text; the small RESO knob below shows percent.
    cutoffKnob = makeKnob (
        "CUTOFF", [] (double v) { return frequencyText (v); }, skelda::widgets::KnobSize::large, false, false);
    bindKnob (*cutoffKnob, "filterCutoff", "Filter cutoff", cutoffAttachment);

    resonanceKnob = makeKnob ("RESO", percentText, skelda::widgets::KnobSize::small, false, false);
    bindKnob (*resonanceKnob, "filterReso", "Filter resonance", resonanceAttachment);

    envelopeField = std::make_unique<skelda::widgets::ScrubField> (1, true);
    envelopeField->setLabel ("ENV");
    // The envelope moves the cutoff in semitones.
    envelopeField->setValueFormatter ([] (double v) { return semitoneText (v, 1); });
    // The field is bound to filterEnvAmount and, below, wired for modulation just as the knobs
    // are.
    envelopeField->attach (tree, "filterEnvAmount");
    envelopeField->setBaseTooltip (juce::String::fromUTF8 (
        "Filter envelope amount \xe2\x80\x94 how many semitones the envelope opens or closes the filter"));
    matrix::wireScrubField (*envelopeField, processor, "filterEnvAmount", modDestinationForParamId ("filterEnvAmount"));
    addAndMakeVisible (*envelopeField);
    addDimmedComponent (envelopeField.get());
}

VoiceFilterPanel::~VoiceFilterPanel() = default;

// Returns an empty rectangle while there is no cutoff knob, so callers need not check for one.
juce::Rectangle<int> VoiceFilterPanel::cutoffBounds() const
{
    return cutoffKnob != nullptr ? cutoffKnob->getBounds() : juce::Rectangle<int>();
}

void VoiceFilterPanel::resized()
{
    // The base panel lays itself out first; the header row is then placed over it.
    BypassablePanel::resized();

    // With no dropdown, the header row is laid out for a zero-width choice.
    const auto choiceWidth = modelDropdown != nullptr ? modelDropdown->getIdealWidth() : 0;
    const auto header = layoutCardHeaderRow (getLocalBounds(), choiceWidth,
                                             headerRightInset(), card_measures::minTitleWidth,
                                             card_measures::minChoiceWidth, card_measures::sideInset);
    getTitle().setBounds (header.title);
    if (modelDropdown != nullptr)
        modelDropdown->setBounds (header.choice);

    // If the body has no room, the body controls keep their previous bounds.
    const auto content = card_measures::contentArea (getLocalBounds());
    if (content.isEmpty())
        return;

    // A flexible left column, a 16 px gap and a 112 px knob column. Example: 540 px of content
    // gives 412, 16 and 112.
    const auto columns = flexItems (content, juce::FlexBox::Direction::row,
                                    { juce::FlexItem().withFlex (1.0f),
                                      juce::FlexItem ((float) kColumnGap, (float) kColumnGap),
                                      juce::FlexItem().withWidth ((float) kRightColumnWidth) });

    // The response strip takes the height left above an 8 px gap and the 24 px ENV field.
    const auto left = flexItems (columns[0], juce::FlexBox::Direction::column,
                                 { juce::FlexItem().withFlex (1.0f),
                                   juce::FlexItem ((float) kStripGap, (float) kStripGap),
                                   juce::FlexItem().withHeight ((float) kEnvelopeFieldHeight) });
    responseStrip->setBounds (left[0]);
    envelopeField->setBounds (left[2]);

    // The knob column: CUTOFF with its whole read-out, RESO below it. Two
    // equal cells cut CUTOFF's value off and hid its typed entry under RESO.
    auto knobColumn = columns[2].withBottom (juce::jmin (getHeight(), columns[2].getBottom() + kKnobColumnBottomRoom));
    // CUTOFF gets 86 px, or half the column plus 16 when that is less. Example: a 180 px column
    // gives min(86, 106) = 86; a 120 px column gives min(86, 76) = 76. RESO takes the rest.
    const auto cutoffCell = knobColumn.removeFromTop (juce::jmin (kCutoffCellHeight, knobColumn.getHeight() / 2 + 16));
    cutoffKnob->setBounds (card_measures::centredIn (cutoffCell, kCutoffMaxWidth, kCutoffMaxHeight));
    resonanceKnob->setBounds (card_measures::centredIn (knobColumn, kResoMaxWidth, kResoMaxHeight));
}

} // namespace velmora::ui::widgets
