/*
 * Builds the narrow source cards for the sub oscillator and the noise generator. The SourceCard
 * base lays out a title, a power button, one dropdown and two knobs bound to parameters; the
 * subclasses only supply their control descriptions and dropdowns. The power button does not use
 * an enable parameter: it writes the level parameter down to -90 dB and later writes a remembered
 * level back. An async listener on the level parameter then updates the power state and dimming,
 * whether the change came from the button, the knob or the host. SubCard maps its one shape
 * dropdown onto two choice parameters, subMode and subWave, and resyncs it when either changes.
 */
#include "ui/pages/SourceCards.h"

#include "common/UnitText.h"
#include "kit/Typography.h"
#include "processor/ModDestinationTable.h"
#include "processor/PluginProcessor.h"
#include "processor/WaveShapes.h"
#include "ui/editor/ComponentProperties.h"
#include "ui/editor/ControlWiring.h"
#include "ui/editor/HierarchyTier.h"
#include "ui/editor/Palette.h"
#include "ui/editor/RouteFunctions.h"
#include "ui/editor/Typography.h"
#include "ui/pages/CardHelpers.h"

#include <cmath>

namespace velmora::ui::widgets
{
namespace
{
// A source at or below this level counts as off; the power button switches
// off to exactly this level.
constexpr float offLevelDb = -90.0f;
// Item ID of SINE in the sub dropdown. Wave shapes take the IDs above it: shape index i gets ID i
// + 2, so index 0 is ID 2. ID 0 stays free because a ComboBox reports 0 when nothing is selected.
constexpr int sineItemId = 1;

// The property is absent on most components, and then the default of false lets the card dim them.
bool keepsOwnAlpha (const juce::Component& component)
{
    return (bool) component.getProperties().getWithDefault (properties::velmoraIgnoresParentAlpha, false);
}

// Filled by hand, with no parameter attachment, because this one list stands for two parameters;
// SubCard writes them itself in onShapeChosen.
std::unique_ptr<skelda::widgets::ChoiceDropdown> makeSubShapeDropdown()
{
    auto dropdown = std::make_unique<skelda::widgets::ChoiceDropdown> ("Sub shape");
    dropdown->addItem ("SINE", sineItemId);
    for (const auto& shape : kWaveShapes)
        dropdown->addItem (shape.shortLabel, sineItemId + 1 + shape.index);
    dropdown->getComboBox().setTooltip (juce::String::fromUTF8 ("Sub waveform \xe2\x80\x94 SINE or one of the PD wave family"));
    return dropdown;
}

// Unlike the sub list, this dropdown is built from the tree and the noiseColour parameter ID, so
// the card adds no handler of its own.
std::unique_ptr<skelda::widgets::ChoiceDropdown> makeNoiseColourDropdown (juce::AudioProcessorValueTreeState& tree)
{
    auto dropdown = std::make_unique<skelda::widgets::ChoiceDropdown> (tree, "noiseColour", "Noise colour");
    dropdown->getComboBox().setTooltip ("Noise colour: white, pink, or brown");
    return dropdown;
}

// Returns -1 when the ID is unknown or the parameter is not a choice; callers have to handle that
// value.
int choiceIndex (juce::AudioProcessorValueTreeState& tree, const char* parameterId)
{
    if (auto* parameter = dynamic_cast<juce::AudioParameterChoice*> (tree.getParameter (parameterId)))
        return parameter->getIndex();
    return -1;
}
} // namespace

// The OFF threshold is the same -90 dB that the power button writes, so a card switched off reads
// OFF on its level knob.
juce::String subLevelText (double decibels)
{
    return decibels <= offLevelDb ? juce::String ("OFF") : decibelText (decibels);
}

// Passes straight to the shared formatter; unlike the sub level, noise level has no OFF text.
juce::String noiseLevelText (double decibels)
{
    return decibelText (decibels);
}

juce::String noiseHpfText (double hertz)
{
    return frequencyText (hertz);
}

//==============================================================================
SourceCard::SourceCard (VelmoraAudioProcessor& owner, const Controls& controls,
                        std::unique_ptr<skelda::widgets::ChoiceDropdown> choiceToUse)
    : parameters (owner.parameters), processor (owner), levelId (controls.levelId), choice (std::move (choiceToUse))
{
    applyHierarchyTier (*this, hierarchy_tiers::primary);
    setTitle (controls.accessibilityTitle);

    titleLabel.setText (controls.title, juce::dontSendNotification);
    titleLabel.setFont (skelda::widgets::fontFor (13));
    titleLabel.setJustificationType (juce::Justification::centredLeft);
    // The label lets clicks through to the card beneath it.
    titleLabel.setInterceptsMouseClicks (false, false);
    titleLabel.setColour (juce::Label::textColourId, Palette::colour (palette_tokens::textSecondary));
    titleLabel.getProperties().set (properties::themeLabel, "text.secondary");
    addAndMakeVisible (titleLabel);

    // togglePower only writes the parameter. The button's look and the dimming change later, when
    // the level listener calls onLevelChanged.
    powerButton = primitives::makePowerToggleButton (controls.powerName, controls.powerHelp);
    powerButton->onClick = [this] { togglePower(); };
    addAndMakeVisible (*powerButton);

    choice->setStyle (1);
    choice->setJustificationType (juce::Justification::centredLeft);
    choice->setCompact (true);
    addAndMakeVisible (*choice);

    // Each knob is attached to its parameter, parses typed text the way it shows values, and is
    // wired into modulation with its destination.
    const auto makeBoundKnob = [this] (const char* label, const std::function<juce::String (double)>& text,
                                       skelda::widgets::KnobSize size, const char* parameterId, const juce::String& tooltip)
    {
        auto knob = makeKnob (label, text, size, false, false);
        knob->attach (parameters, parameterId);
        knob->setValueParser (typedValueParser (parameters, parameterId)); // a level reads "OFF" as it shows
        knob->setTooltip (tooltip);
        matrix::wireKnob (*knob, processor, parameterId, modDestinationForParamId (parameterId));
        addAndMakeVisible (*knob);
        return knob;
    };
    // Both knobs exist before the listener below is created, so its callback finds them.
    levelKnob = makeBoundKnob ("LEVEL", controls.levelText, (skelda::widgets::KnobSize) 2, controls.levelId,
                               controls.levelTooltip);
    secondKnob = makeBoundKnob (controls.secondLabel, controls.secondText, (skelda::widgets::KnobSize) 0,
                                controls.secondId, controls.secondTooltip);

    // Only the level is watched: it alone decides the power state. The second knob needs no
    // card-level reaction.
    levelListener = skelda::widgets::AsyncParamListener::forComponent (parameters, { levelId }, *this,
                                                                        [] (SourceCard& card) { card.onLevelChanged(); });
}

SourceCard::~SourceCard()
{
    // Stops level callbacks before any of the card's members are torn down.
    levelListener.reset();
}

// powerOff starts false, so any level above -90 dB seeds the remembered level. For example, -6 dB
// gives remembered -6 and the card on; -90 dB leaves the remembered level at 0 dB and the card
// off.
void SourceCard::initialisePowerState()
{
    const auto level = levelDb();
    if (! powerOff && level > offLevelDb)
        rememberedLevelDb = level;
    applyPowerState (level <= offLevelDb);
}

// The parameter's own value, never the knob's: off the message thread the
// knob's attachment delivers later, so a card that a host builds on its own
// thread, or a host's change, can come before the knob shows the level.
float SourceCard::levelDb() const
{
    // An unknown ID reads as the off level, so the card shows as off.
    if (auto* level = parameters.getRawParameterValue (levelId))
        return level->load();
    return offLevelDb;
}

void SourceCard::togglePower()
{
    auto* parameter = parameters.getParameter (levelId);
    if (parameter == nullptr)
        return;

    // When turning on, go back to the remembered level, or to 0 dB if none above the floor was
    // recorded. When turning off, store the current level first so it can be restored.
    float target = offLevelDb;
    if (powerOff)
        target = rememberedLevelDb > offLevelDb ? rememberedLevelDb : 0.0f;
    else
        rememberedLevelDb = levelDb();

    // One gesture around the write lets the host record a single edit. The target in dB is
    // converted to 0..1 through the parameter's own range.
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (target));
    parameter->endChangeGesture();
}

void SourceCard::onLevelChanged()
{
    // Returns without effect while there is no level knob.
    if (levelKnob == nullptr)
        return;

    // While on, the remembered level follows every change, so the power
    // button brings back the latest level.
    const auto level = levelDb();
    // Example: knob moved to -12 dB while on sets remembered to -12, and power off then on brings
    // back -12.
    if (! powerOff && level > offLevelDb)
        rememberedLevelDb = level;
    applyPowerState (level <= offLevelDb);
}

void SourceCard::applyPowerState (bool off)
{
    // powerOff is updated before anything is redrawn, so isPowerOff agrees with the dimming.
    powerOff = off;
    const auto setAlpha = [] (juce::Component& component, float alpha)
    {
        if (! keepsOwnAlpha (component))
            component.setAlpha (alpha);
    };

    // The card dims its children by the secondary tier's opacities, whatever its own tier.
    const auto style = hierarchyTierStyle (hierarchy_tiers::secondary);
    // The power button is not in this list, so it keeps full alpha while the rest is dimmed.
    for (juce::Component* c : { (juce::Component*) choice.get(), (juce::Component*) levelKnob.get(),
                                (juce::Component*) secondKnob.get() })
        setAlpha (*c, off ? style.offAlpha : style.contentAlpha);
    setAlpha (titleLabel, off ? style.offAlpha : style.titleAlpha);

    // dontSendNotification keeps this state change from running onClick, and with it togglePower,
    // a second time.
    powerButton->setToggleState (! off, juce::dontSendNotification);
    repaint();
}

void SourceCard::resized()
{
    // A card with no size is not laid out; its children keep their previous bounds.
    if (getWidth() <= 0 || getHeight() <= 0)
        return;

    const auto content = getLocalBounds().reduced (8);
    if (content.isEmpty())
        return;

    // Inside an 8 px inset the column stacks a 24 px header, a 4 px gap, a 28 px choice, an 8 px
    // gap and a flexible knob area. Example: a 440 px tall card gives 424 px of content and 360 px
    // for the knobs.
    juce::FlexBox column;
    column.flexDirection = juce::FlexBox::Direction::column;
    column.alignItems = juce::FlexBox::AlignItems::stretch;
    column.items.add (juce::FlexItem().withHeight (24.0f));
    column.items.add (juce::FlexItem().withHeight (4.0f));
    column.items.add (juce::FlexItem().withHeight (28.0f));
    column.items.add (juce::FlexItem().withHeight (8.0f));
    column.items.add (juce::FlexItem().withFlex (1.0f));
    column.performLayout (content.toFloat());

    const auto header = column.items[0].currentBounds.toNearestInt();
    const auto knobArea = column.items[4].currentBounds.toNearestInt();

    juce::FlexBox headerRow;
    headerRow.flexDirection = juce::FlexBox::Direction::row;
    headerRow.alignItems = juce::FlexBox::AlignItems::center;
    // Title takes what is left after an 8 px gap and a 24 px power slot at the right.
    headerRow.items.add (juce::FlexItem().withFlex (1.0f).withHeight ((float) header.getHeight()));
    headerRow.items.add (juce::FlexItem().withWidth (8.0f).withHeight (1.0f));
    headerRow.items.add (juce::FlexItem().withWidth (24.0f).withHeight (24.0f));
    headerRow.performLayout (header.toFloat());

    titleLabel.setBounds (headerRow.items[0].currentBounds.toNearestInt());
    const auto slot = headerRow.items[2].currentBounds.toNearestInt();
    // The button is at most 24 px square and centred in its slot, even when the slot is smaller.
    powerButton->setBounds (slot.withSizeKeepingCentre (juce::jmin (24, slot.getWidth()), juce::jmin (24, slot.getHeight())));

    choice->setBounds (column.items[2].currentBounds.toNearestInt());

    // With no knob area left, the knobs keep their last bounds.
    if (knobArea.isEmpty())
        return;

    juce::FlexBox knobs;
    knobs.flexDirection = juce::FlexBox::Direction::column;
    knobs.alignItems = juce::FlexBox::AlignItems::stretch;
    // Flexible spacers above and below centre the 108 px level knob, an 8 px gap and the 104 px
    // second knob. Example: in 360 px the pair takes 220 px and each spacer takes 70 px.
    knobs.items.add (juce::FlexItem().withFlex (1.0f));
    knobs.items.add (juce::FlexItem().withHeight (108.0f));
    knobs.items.add (juce::FlexItem().withHeight (8.0f));
    knobs.items.add (juce::FlexItem().withHeight (104.0f));
    knobs.items.add (juce::FlexItem().withFlex (1.0f));
    knobs.performLayout (knobArea.toFloat());

    const auto levelBounds = knobs.items[1].currentBounds.toNearestInt();
    const auto secondBounds = knobs.items[3].currentBounds.toNearestInt();
    // A cell squeezed to nothing leaves its knob where it was rather than giving it an empty size.
    if (! levelBounds.isEmpty())
        levelKnob->setBounds (levelBounds);
    if (! secondBounds.isEmpty())
        secondKnob->setBounds (secondBounds);
}

//==============================================================================
SubCard::SubCard (VelmoraAudioProcessor& owner)
    : SourceCard (owner,
                  { "SUB", "Sub oscillator", "Sub enable",
                    "Toggle Sub oscillator. When off the level is at -inf dB.", "subLevel", "Sub level",
                    subLevelText, "subDriveSend", "DIRT",
                    juce::String::fromUTF8 ("Sub drive send \xe2\x80\x94 amount routed through the Drive stage"),
                    percentText },
                  makeSubShapeDropdown())
{
    // The combo's handler writes both parameters; the listener keeps the dropdown in step when the
    // host or a preset changes subMode or subWave.
    getChoice().getComboBox().onChange = [this] { onShapeChosen(); };
    choiceListener = skelda::widgets::AsyncParamListener::forComponent (parameters, { "subMode", "subWave" }, *this,
                                                                         [] (SubCard& card) { card.syncShapeDropdown(); });
    // The dropdown is synced first, and initialisePowerState runs last, once the card is fully
    // built, as the header asks.
    syncShapeDropdown();
    initialisePowerState();
}

SubCard::~SubCard()
{
    // Shape callbacks stop before the base class and its controls are destroyed.
    choiceListener.reset();
}

void SubCard::onShapeChosen()
{
    const int id = getChoice().getSelectedId();
    // syncingChoice skips the selections that syncShapeDropdown makes itself. An ID of 0 or below
    // means nothing is selected.
    if (syncingChoice || id <= 0)
        return;

    // Two gestures: a host sees the mode and the wave as separate edits.
    if (id == sineItemId)
    {
        // SINE writes only subMode, so subWave keeps the last wave; choosing a wave again later
        // sets it anyway.
        setChoiceParameterIndex (parameters, "subMode", 0);
    }
    else
    {
        setChoiceParameterIndex (parameters, "subMode", 1);
        // Undoes the ID offset: ID 5 becomes subWave index 3.
        setChoiceParameterIndex (parameters, "subWave", id - sineItemId - 1);
    }
    // Shows what the parameters now hold rather than what was clicked.
    syncShapeDropdown();
}

void SubCard::syncShapeDropdown()
{
    int id = sineItemId;
    // Any subMode other than 0 selects a wave, including -1 when the parameter is missing. jmax
    // turns a missing subWave into the first wave, ID 2.
    if (choiceIndex (parameters, "subMode") != 0)
        id = sineItemId + 1 + juce::jmax (0, choiceIndex (parameters, "subWave"));

    // The flag stays set while the selection changes and its earlier value is restored on leaving,
    // so onShapeChosen ignores this update.
    const juce::ScopedValueSetter<bool> syncing (syncingChoice, true);
    getChoice().setSelectedId (id, juce::dontSendNotification);
    repaint();
}

//==============================================================================
NoiseCard::NoiseCard (VelmoraAudioProcessor& owner)
    : SourceCard (owner,
                  { "NOISE", "Noise generator", "Noise enable",
                    "Toggle Noise generator. When off the level is at -inf dB.", "noiseLevel", "Noise level",
                    noiseLevelText, "noiseHpf", "HPF", "Noise high-pass cutoff", noiseHpfText },
                  makeNoiseColourDropdown (owner.parameters))
{
    // The colour dropdown was built from the tree already, so only the power state needs setting
    // up.
    initialisePowerState();
}

} // namespace velmora::ui::widgets
