/*
 * Builds the LFO 1 card: a title, a scrolling preview, an optional sync switch, a shape dropdown,
 * and rate, depth and phase scrub fields attached to the lfo1 parameters. Power has no parameter
 * of its own. The card counts as off whenever lfo1Depth is zero, and the power toggle writes
 * either zero or a remembered depth back to that parameter. Depth changes come back through an
 * async listener into onDepthChanged, which remembers the last positive depth and calls
 * applyPowerState to dim the controls and set the badge. A second listener repaints the rate field
 * when lfo1Sync moves, so its text switches between hertz and sync divisions.
 */
#include "ui/pages/LfoCard.h"

#include "common/UnitText.h"
#include "common/ValueText.h"
#include "dsp/LfoSyncDivisions.h"
#include "processor/ModDestinationTable.h"
#include "processor/PluginProcessor.h"
#include "ui/editor/ComponentProperties.h"
#include "ui/editor/ControlWiring.h"
#include "ui/editor/HierarchyTier.h"
#include "ui/pages/CardHelpers.h"
#include "ui/pages/CardSections.h"

namespace velmora::ui::widgets
{
namespace
{
std::unique_ptr<skelda::widgets::ScrubField> makeField (juce::AudioProcessorValueTreeState& tree,
                                                        VelmoraAudioProcessor& processor, const char* parameterId,
                                                        const char* label, bool bipolar, const char* tooltip,
                                                        int destination)
{
    // Attaches the field to its parameter, then wires it into the modulation matrix under the
    // given destination number.
    auto field = std::make_unique<skelda::widgets::ScrubField> (1, bipolar);
    field->setLabel (label);
    field->setBaseTooltip (tooltip);
    field->attach (tree, parameterId);
    matrix::wireScrubField (*field, processor, parameterId, destination);
    return field;
}

bool keepsOwnAlpha (const juce::Component& component)
{
    // Components that carry this property keep their own alpha when the card dims. Without the
    // property the default is false, so the component dims with the card.
    return (bool) component.getProperties().getWithDefault (properties::velmoraIgnoresParentAlpha, false);
}
} // namespace

LfoCard::LfoCard (juce::AudioProcessorValueTreeState& state, VelmoraAudioProcessor& processor) : tree (state)
{
    applyHierarchyTier (*this, hierarchy_tiers::secondary);

    title = std::make_unique<skelda::widgets::SectionTitle> ("LFO 1");
    addAndMakeVisible (*title);
    setTitle ("LFO 1 panel");

    preview = std::make_unique<LfoPreviewStrip> (tree);
    // The preview scrolls only while the engine's output level is above its floor. The lambda
    // holds the processor by reference, so the processor must outlive the preview.
    preview->setScrollsWhile ([&processor]
                              { return processor.getEngine().outputLevelDb() > dsp::SynthEngine::levelFloorDb; });
    addAndMakeVisible (*preview);

    // The switch exists only when lfo1Sync is a choice parameter. Layout and dimming both allow
    // for it to be null.
    if (auto* sync = dynamic_cast<juce::AudioParameterChoice*> (tree.getParameter ("lfo1Sync")))
    {
        syncSwitch = std::make_unique<LfoSyncSegmentedControl> (*sync);
        if (auto* cell = syncSwitch->getSegments().getCell (0))
            cell->setTooltip ("Tempo-synced LFO at musical division");
        if (auto* cell = syncSwitch->getSegments().getCell (1))
            cell->setTooltip ("Free-running LFO at Hz rate");
        addAndMakeVisible (*syncSwitch);
    }

    shapeDropdown = std::make_unique<skelda::widgets::ChoiceDropdown> (tree, "lfo1Shape", "LFO shape");
    shapeDropdown->setStyle (1);
    shapeDropdown->getComboBox().setTooltip ("LFO waveform shape");
    addAndMakeVisible (*shapeDropdown);

    rateField = makeField (tree, processor, "lfo1Rate", "RATE", false, "LFO rate",
                           modDestinationForParamId ("lfo1Rate"));
    // Both lambdas go through syncedRate, so the same field value is shown and typed as a division
    // while synced and as a frequency otherwise.
    rateField->setValueFormatter ([this] (double hertz) { return rateText (hertz); });
    rateField->setValueParser ([this] (const juce::String& text) { return parseRateText (text); });
    addAndMakeVisible (*rateField);

    depthField = makeField (tree, processor, "lfo1Depth", "DEPTH", false, "LFO depth",
                            modDestinationForParamId ("lfo1Depth"));
    depthField->setValueFormatter (percentText);
    addAndMakeVisible (*depthField);

    // The start phase is no modulation destination.
    phaseField = makeField (tree, processor, "lfo1Phase", "PHASE", true, "LFO start phase offset", 0);
    // Shows the phase rounded to a whole number with a unit suffix.
    phaseField->setValueFormatter ([] (double v) { return juce::String (juce::roundToInt (v)) + juce::String::fromUTF8 ("\xc2\xb0"); });
    addAndMakeVisible (*phaseField);

    // Both callbacks run asynchronously on the card. Sync changes only repaint the rate field,
    // because its formatter reads the sync state each time it draws.
    depthListener = skelda::widgets::AsyncParamListener::forComponent (tree, { "lfo1Depth" }, *this,
                                                                        [] (LfoCard& card) { card.onDepthChanged(); });
    syncListener = skelda::widgets::AsyncParamListener::forComponent (tree, { "lfo1Sync" }, *this,
                                                                       [] (LfoCard& card) { card.rateField->repaint(); });

    powerToggle = primitives::makePowerToggleButton ("LFO enable", "Toggle LFO. When off the depth is 0%.");
    powerToggle->onClick = [this] { togglePower(); };
    addAndMakeVisible (*powerToggle);

    if (depthField != nullptr)
    {
        // Sets the starting power state from the parameter itself. A depth of zero or less starts
        // the card dimmed, and only a positive depth is remembered for turning the card back on.
        const auto depth = currentDepth();
        if (! poweredOff && depth > 0.0f)
            storedDepth = depth;
        applyPowerState (depth <= 0.0f);
    }
}

LfoCard::~LfoCard()
{
    // The listeners may otherwise deliver into a half-destroyed card.
    syncListener.reset();
    depthListener.reset();
}

// The parameter's own value, never the depth field's: off the message thread
// the field's attachment delivers later, so a card that a host builds on its
// own thread, or a host's change, can come before the field shows the depth.
float LfoCard::currentDepth() const
{
    if (auto* depth = tree.getRawParameterValue ("lfo1Depth"))
        return depth->load();
    return 0.0f;
}

juce::RangedAudioParameter* LfoCard::syncedRate() const
{
    // Returns the rate parameter only while the sync choice is at index 1. A null return makes
    // rateText and parseRateText fall back to plain frequencies.
    auto* sync = dynamic_cast<juce::AudioParameterChoice*> (tree.getParameter ("lfo1Sync"));
    return sync != nullptr && sync->getIndex() == 1 ? tree.getParameter ("lfo1Rate") : nullptr;
}

juce::String LfoCard::rateText (double hertz) const
{
    if (auto* rate = syncedRate())
        return kLfoSyncDivisions[(size_t) lfoSyncDivisionRow (rate->convertTo0to1 ((float) hertz))].label;
    return frequencyText (hertz);
}

std::optional<double> LfoCard::parseRateText (const juce::String& text) const
{
    if (auto* rate = syncedRate())
    {
        const auto typed = squeezeValueText (text);
        // Each label must match exactly after squeezing. Row r maps to the normalised value r /
        // (rows - 1). For example, with 9 rows, row 4 gives 0.5, which the rate's range turns back
        // into hertz.
        const auto lastRow = (float) (kLfoSyncDivisions.size() - 1);
        for (size_t row = 0; row < kLfoSyncDivisions.size(); ++row)
            if (typed == kLfoSyncDivisions[row].label)
                return rate->convertFrom0to1 ((float) row / lastRow);
    }
    // A division that is not there ("1/5") reads as no value, like any fraction.
    return parseValueText (text, rateField->getMinimum(), rateField->getMaximum());
}

void LfoCard::onDepthChanged()
{
    if (depthField == nullptr)
        return;

    const auto depth = currentDepth();
    // Depth is stored only while the card is on, so turning it off keeps the last positive depth
    // for togglePower to restore.
    if (! poweredOff && depth > 0.0f)
        storedDepth = depth;
    applyPowerState (depth <= 0.0f);
}

void LfoCard::applyPowerState (bool off)
{
    poweredOff = off;
    applyHierarchyTier (*this, off ? hierarchy_tiers::utility : hierarchy_tiers::secondary);
    const auto offStyle = hierarchyTierStyle (hierarchy_tiers::utility);
    const auto onStyle = hierarchyTierStyle (hierarchy_tiers::secondary);

    // A null component, such as a sync switch that was never built, is skipped.
    const auto setAlpha = [] (juce::Component* component, float alpha)
    {
        if (component != nullptr && ! keepsOwnAlpha (*component))
            component->setAlpha (alpha);
    };

    setAlpha (title.get(), off ? offStyle.offAlpha : onStyle.titleAlpha);
    for (juce::Component* c : { (juce::Component*) preview.get(), (juce::Component*) shapeDropdown.get(),
                                (juce::Component*) syncSwitch.get(), (juce::Component*) rateField.get(),
                                (juce::Component*) depthField.get(), (juce::Component*) phaseField.get() })
        setAlpha (c, off ? offStyle.offAlpha : onStyle.contentAlpha);

    if (title != nullptr)
        title->setBadgeText (off ? "OFF" : juce::String());
    if (powerToggle != nullptr)
        powerToggle->setToggleState (! off, juce::dontSendNotification);

    // Lays out again and repaints, because the tier and the title badge have changed.
    resized();
    repaint();
}

// Only writes the depth parameter; the card's power state changes later, when the depth listener
// calls onDepthChanged. Turning on restores the remembered depth, or 1.0 in the parameter's own
// units when none is stored. Turning off remembers the current depth, then writes zero.
void LfoCard::togglePower()
{
    auto* depth = tree.getParameter ("lfo1Depth");
    if (depth == nullptr)
        return;

    float target = 0.0f;
    if (poweredOff)
    {
        target = storedDepth > 0.0f ? storedDepth : 1.0f;
    }
    else
    {
        storedDepth = currentDepth();
    }

    // The begin and end calls wrap the change so the host records it as one gesture.
    depth->beginChangeGesture();
    depth->setValueNotifyingHost (depth->convertTo0to1 (target));
    depth->endChangeGesture();
}

void LfoCard::resized()
{
    CardSectionsSpec spec;
    spec.title = title.get();
    spec.choice = shapeDropdown.get();
    spec.powerToggle = powerToggle.get();
    // layoutCardSections places the title, the dropdown and the power toggle, and returns the area
    // left for content.
    const auto sections = layoutCardSections (getLocalBounds(), spec);
    const auto content = sections.content;

    if (content.isEmpty())
    {
        if (preview != nullptr)
            preview->setBounds ({});
        return;
    }

    // The preview grows to fill the space above an 8 px spacer and a 24 px control row.
    juce::FlexBox column;
    column.flexDirection = juce::FlexBox::Direction::column;
    column.alignItems = juce::FlexBox::AlignItems::stretch;
    column.items.add (juce::FlexItem().withFlex (1.0f));
    column.items.add (juce::FlexItem().withWidth (8.0f).withHeight (8.0f));
    column.items.add (juce::FlexItem().withHeight (24.0f));
    column.performLayout (content.toFloat());

    if (preview != nullptr)
        preview->setBounds (column.items[0].currentBounds.toNearestInt());

    const auto row = column.items[2].currentBounds.toNearestInt();
    if (row.isEmpty())
        return;

    juce::FlexBox controls;
    controls.flexDirection = juce::FlexBox::Direction::row;
    controls.alignItems = juce::FlexBox::AlignItems::stretch;
    // The switch gets at least 1 px, followed by a 16 px spacer before the fields.
    const int switchWidth = syncSwitch != nullptr ? juce::jmax (1, syncSwitch->getPreferredWidth()) : 0;
    int switchItem = -1;
    if (syncSwitch != nullptr)
    {
        switchItem = controls.items.size();
        controls.items.add (juce::FlexItem().withWidth ((float) switchWidth));
        controls.items.add (juce::FlexItem().withWidth (16.0f));
    }

    // Records each field's flex item index. A 4 px spacer goes only between fields that exist, and
    // the fields share the remaining width equally.
    std::vector<std::pair<int, juce::Component*>> fields;
    for (auto* field : { rateField.get(), depthField.get(), phaseField.get() })
    {
        if (field == nullptr)
            continue;
        if (! fields.empty())
            controls.items.add (juce::FlexItem().withWidth (4.0f));
        fields.emplace_back (controls.items.size(), field);
        controls.items.add (juce::FlexItem().withFlex (1.0f));
    }
    controls.performLayout (row.toFloat());

    for (auto& [index, field] : fields)
        field->setBounds (controls.items[index].currentBounds.toNearestInt());

    if (switchItem >= 0)
    {
        const auto item = controls.items[switchItem].currentBounds.toNearestInt();
        // The switch is centred in its slot. Its height is capped at 44 px, so in the 24 px row it
        // takes the row's full height.
        syncSwitch->setBounds (item.withSizeKeepingCentre (juce::jmin (item.getWidth(), switchWidth),
                                                           juce::jmin (item.getHeight(), 44)));
    }
}

} // namespace velmora::ui::widgets
