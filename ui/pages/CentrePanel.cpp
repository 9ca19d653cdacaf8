/*
 * Shows how oscillator 2 relates to oscillator 1 and keeps the two in step. Three chips write the
 * oscRelation choice (0 split, 1 linked, 2 clone). Listeners on that choice, on detuneMode and on
 * the twenty shared osc1/osc2 parameters call back into OscRelationHub. The hub mirrors values
 * between the oscillators, disables and dims the offset knobs in clone, and rebinds the detune
 * knob between its cents and hertz parameters, converting the value when the user picks a unit.
 * CentrePanel only hosts the hub at its full size.
 */
#include "ui/pages/CentrePanel.h"

#include "common/UnitText.h"
#include "processor/ModDestinationTable.h"
#include "processor/PluginProcessor.h"
#include "ui/editor/ControlWiring.h"
#include "ui/editor/Palette.h"
#include "ui/editor/Typography.h"
#include "ui/pages/CardHelpers.h"
#include "ui/pages/CardMeasures.h"

#include <array>
#include <cmath>

namespace velmora::ui::widgets
{

namespace
{
// The parameters both oscillators have, as "osc1"/"osc2" + suffix.
constexpr std::array<const char*, 10> kSharedSuffixes {
    "Wave", "DcwDepth", "DcwAttack", "DcwDecay", "DcwSustain",
    "DcwRelease", "Level", "PulseWidth", "Semitone", "Fine",
};

// The detune knob is bound to one of these two parameters at a time.
constexpr const char* kCentsId = "osc2Detune";
constexpr const char* kHertzId = "osc2DetuneHz";

// Detune units are carried over at A4, where the ear judges the beating.
constexpr double kReferenceHz = 440.0;

// Copies compare normalised values; closer than this counts as equal, which
// stops a copy's own notification from copying back.
constexpr float kCopyTolerance = 0.000001f;

constexpr float kDisabledAlpha = 0.35f;

constexpr int kInset = 8;
constexpr int kChipRowHeight = 24;
constexpr int kGap = 8;
constexpr int kBottomRowHeight = 78;
constexpr int kDetuneWidth = 104, kDetuneHeight = 108;
constexpr int kSmallKnobWidth = 44, kSmallKnobHeight = 104;
constexpr int kSeparatorBelowKnobTop = 28;

juce::String accessibleTitle()
{
    return juce::String::fromUTF8 ("Oscillator relationship \xe2\x80\x94 detune, drift, phase and voicing");
}

juce::String signedInteger (double value)
{
    // Worked: 2.6 gives +3, −2.6 gives -3, and −0.4 rounds to 0 and shows as 0 with no sign.
    const auto k = juce::roundToInt (value);
    if (k > 0)
        return "+" + juce::String (k);
    if (k < 0)
        return "-" + juce::String (-k);
    return juce::String (k);
}

} // namespace

juce::String OscRelationHub::formatCents (double cents)
{
    return signedInteger (cents) + " ct";
}

juce::String OscRelationHub::formatHertz (double hertz)
{
    return frequencyText (hertz, true);
}

juce::String OscRelationHub::formatDegrees (double degrees)
{
    return signedInteger (degrees) + juce::String::fromUTF8 ("\xc2\xb0");
}

OscRelationHub::OscRelationHub (VelmoraAudioProcessor& p) : parameters (p.parameters), processor (p)
{
    setTitle (accessibleTitle());

    const std::array<std::pair<skelda::widgets::ChipButton*, const char*>, 3> chips { {
        { &splitChip, "OSC 2 runs independently. Offset controls apply to OSC 2." },
        { &linkedChip, "OSC 2 mirrors OSC 1 with offsets." },
        { &cloneChip, "OSC 2 is an exact copy of OSC 1. Offsets disabled." },
    } };
    for (int index = 0; index < (int) chips.size(); ++index)
    {
        auto* chip = chips[(size_t) index].first;
        chip->setTooltip (chips[(size_t) index].second);
        // A chip's position in the list is the relation index it writes: 0 split, 1 linked, 2
        // clone.
        chip->onClick = [this, index] { setRelation (index); };
        addAndMakeVisible (*chip);
    }

    // No formatter or binding yet: syncDetuneBinding below picks both from detuneMode.
    detuneKnob = makeKnob ("DETUNE", {}, skelda::widgets::KnobSize::large, true, false);
    detuneKnob->setCompactLabel (true);
    detuneKnob->setTooltip (juce::String::fromUTF8 (
        "Static OSC 2 detune \xe2\x80\x94 the Reese. Right-click for cents / Hz unit."));
    detuneKnob->setContextMenuExtender ([this] (juce::PopupMenu& menu) { addDetuneUnitItems (menu); });
    addAndMakeVisible (*detuneKnob);

    driftKnob = makeKnob ("DRIFT", percentText, skelda::widgets::KnobSize::small, false, false);
    driftKnob->setCompactLabel (true);
    driftKnob->setTooltip ("Slow analog pitch wander between OSC 1 and OSC 2");
    driftKnob->attach (parameters, "oscDrift");
    matrix::wireKnob (*driftKnob, processor, "oscDrift", modDestinationForParamId ("oscDrift"));
    addAndMakeVisible (*driftKnob);

    phaseKnob = makeKnob ("PHASE", formatDegrees, skelda::widgets::KnobSize::small, true, false);
    phaseKnob->setCompactLabel (true);
    phaseKnob->setTooltip ("OSC 2 phase offset");
    phaseKnob->attach (parameters, "osc2PhaseOffset");
    matrix::wireKnob (*phaseKnob, processor, "osc2PhaseOffset", modDestinationForParamId ("osc2PhaseOffset"));
    addAndMakeVisible (*phaseKnob);

    relationListener = skelda::widgets::AsyncParamListener::forComponent (
        parameters, { "oscRelation" }, *this, [] (OscRelationHub& hub) { hub.applyRelation(); });
    // Whoever changed the unit (automation, a preset, a state load, undo)
    // also set the detune value that goes with it: only rebind.
    detuneModeListener = skelda::widgets::AsyncParamListener::forComponent (
        parameters, { "detuneMode" }, *this, [] (OscRelationHub& hub) { hub.syncDetuneBinding (false); });

    for (const auto* oscillator : { "osc1", "osc2" })
        for (const auto* suffix : kSharedSuffixes)
            syncedIds.add (juce::String (oscillator) + suffix);
    // One listener covers all twenty ids; the id passed back says which parameter moved.
    syncedListener = skelda::widgets::AsyncParamListener::forComponentWithParameterId (
        parameters, syncedIds, *this,
        [] (OscRelationHub& hub, const juce::String& id) { hub.onOscillatorParameterChanged (id); });

    // The detune knob is bound first, while detuneBinding is still empty so nothing converts. Then
    // the relation is shown, which in clone also copies oscillator 1.
    syncDetuneBinding (false);
    applyRelation();
}

OscRelationHub::~OscRelationHub() = default;

skelda::widgets::ChipButton& OscRelationHub::getChip (int relation) noexcept
{
    return relation == 0 ? splitChip : relation == 1 ? linkedChip : cloneChip;
}

int OscRelationHub::choiceIndex (const juce::String& parameterId) const
{
    // A missing or non-choice parameter reads as index 0, the split relation.
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameters.getParameter (parameterId)))
        return choice->getIndex();
    return 0;
}

void OscRelationHub::applyRelation()
{
    const auto mode = choiceIndex ("oscRelation");
    splitChip.setSelected (mode == 0);
    linkedChip.setSelected (mode == 1);
    cloneChip.setSelected (mode == 2);

    const auto clone = mode == 2;
    for (auto* knob : { detuneKnob.get(), driftKnob.get(), phaseKnob.get() })
    {
        knob->setEnabled (! clone);
        knob->setAlpha (clone ? kDisabledAlpha : 1.0f);
    }

    // This runs on every relation change, including changes from automation or a load, so
    // oscillator 2 is brought to oscillator 1 however clone was chosen. After setRelation has
    // already copied, each copy finds the values equal and does nothing.
    if (clone)
        cloneOscillatorOne();
}

void OscRelationHub::cloneOscillatorOne()
{
    for (const auto* suffix : kSharedSuffixes)
        copyParameter (juce::String ("osc1") + suffix, juce::String ("osc2") + suffix);
}

void OscRelationHub::setChoiceIndex (const juce::String& parameterId, int index)
{
    if (auto* parameter = parameters.getParameter (parameterId))
    {
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) index));
        parameter->endChangeGesture();
    }
}

void OscRelationHub::setRelation (int index)
{
    // Choosing CLONE copies oscillator 1 at once, in the same undo step:
    // undoing the choice brings oscillator 2's own values back with it.
    const auto step = processor.getUndoRecorder().beginAction ("OSC relation");
    setChoiceIndex ("oscRelation", index);
    if (index == 2)
        cloneOscillatorOne();
}

void OscRelationHub::setDetuneMode (int index)
{
    setChoiceIndex ("detuneMode", index);
}

void OscRelationHub::chooseDetuneUnit (int index)
{
    // The step is held across both the unit change and the value conversion, so one undo restores
    // both.
    const auto step = processor.getUndoRecorder().beginAction ("Detune unit");
    setDetuneMode (index);
    // Converted now, from the unit the knob showed; the mode listener's
    // later message then finds the knob bound already.
    syncDetuneBinding (true);
}

void OscRelationHub::addDetuneUnitItems (juce::PopupMenu& menu)
{
    // A menu action may run when the hub is already gone; the SafePointer is null then and the
    // action does nothing.
    const juce::Component::SafePointer<OscRelationHub> safe (this);
    const auto cents = detuneBinding == kCentsId;
    menu.addSectionHeader ("Detune unit");
    juce::PopupMenu::Item centsItem ("Cents");
    centsItem.setID (centsMenuId).setTicked (cents).setAction ([safe] { if (safe) safe->chooseDetuneUnit (0); });
    menu.addItem (std::move (centsItem));
    juce::PopupMenu::Item hertzItem ("Hertz");
    hertzItem.setID (hertzMenuId).setTicked (! cents).setAction ([safe] { if (safe) safe->chooseDetuneUnit (1); });
    menu.addItem (std::move (hertzItem));
}

void OscRelationHub::syncDetuneBinding (bool convert)
{
    // detuneMode 1 picks hertz; any other index, or a missing parameter, picks cents.
    const auto target = juce::String (choiceIndex ("detuneMode") == 1 ? kHertzId : kCentsId);
    // This is the path the mode listener takes after chooseDetuneUnit has already rebound.
    if (target == detuneBinding && detuneKnob != nullptr)
        return;

    // Converts only when asked and only when a parameter was bound before, so the first binding in
    // the constructor writes nothing.
    if (convert && detuneBinding.isNotEmpty())
    {
        const auto old = (double) valueInUnits (detuneBinding);
        if (target == kHertzId)
        {
            // Worked: +100 cents gives 2^(100/1200) ≈ 1.0595, so (1.0595 − 1) × 440 ≈ 26.2 Hz. The
            // other branch turns 26.2 Hz back into 1200 × log2(466.2 / 440) ≈ 100 cents.
            setValueInUnits (target, (float) ((std::pow (2.0, old / 1200.0) - 1.0) * kReferenceHz));
        }
        else
        {
            const auto ratio = (old + kReferenceHz) / kReferenceHz;
            // An offset at or below −440 Hz has no positive ratio, so the cents value becomes 0.
            setValueInUnits (target, ratio > 0.0 ? (float) (1200.0 * std::log2 (ratio)) : 0.0f);
        }
    }

    // The knob is rebound only after conversion, so it attaches to a parameter that already holds
    // the converted value.
    detuneBinding = target;
    detuneKnob->setValueFormatter (target == kHertzId ? formatHertz : formatCents);
    detuneKnob->attach (parameters, target);
}

juce::String OscRelationHub::counterpartId (const juce::String& parameterId)
{
    // Worked: osc1Level gives osc2Level and osc2Fine gives osc1Fine. An id with neither prefix
    // gives an empty string, which the caller treats as having no counterpart.
    if (parameterId.startsWith ("osc1"))
        return "osc2" + parameterId.substring (4);
    if (parameterId.startsWith ("osc2"))
        return "osc1" + parameterId.substring (4);
    return {};
}

void OscRelationHub::onOscillatorParameterChanged (const juce::String& parameterId)
{
    if (parameters.getParameter ("oscRelation") == nullptr)
        return;

    const auto mode = choiceIndex ("oscRelation");
    const auto counterpart = counterpartId (parameterId);
    if (mode == 0 || counterpart.isEmpty())
        return;

    // Linked mirrors either way: whichever oscillator moved is copied to the other. The copy
    // raises this listener again for the destination, and that second call finds both values equal
    // within kCopyTolerance and stops.
    if (mode == 1 || parameterId.startsWith ("osc1"))
        copyParameter (parameterId, counterpart);
    else
        copyParameter (counterpart, parameterId); // clone: oscillator 2 takes oscillator 1's value back
}

void OscRelationHub::copyParameter (const juce::String& sourceId, const juce::String& destinationId)
{
    auto* source = parameters.getParameter (sourceId);
    auto* destination = parameters.getParameter (destinationId);
    if (source == nullptr || destination == nullptr)
        return;

    // Normalised values are copied, so the plain values agree only where both parameters share a
    // range.
    const auto value = source->getValue();
    if (std::abs (value - destination->getValue()) <= kCopyTolerance)
        return;

    // A mirrored value follows the change that caused it, which has its own
    // undo step (or came from a host, an undo or a load, which have none):
    // recorded apart, undoing it alone would only be mirrored back.
    const velmora::UndoRecorder::Following following (processor.getUndoRecorder());
    destination->beginChangeGesture();
    destination->setValueNotifyingHost (value);
    destination->endChangeGesture();
}

float OscRelationHub::valueInUnits (const juce::String& parameterId) const
{
    if (auto* parameter = parameters.getParameter (parameterId))
        return parameter->convertFrom0to1 (parameter->getValue());
    return 0.0f;
}

void OscRelationHub::setValueInUnits (const juce::String& parameterId, float value)
{
    auto* parameter = parameters.getParameter (parameterId);
    if (parameter == nullptr)
        return;

    const auto& range = parameter->getNormalisableRange();
    // snapToLegalValue pulls a converted value into the target's range and onto its interval, and
    // jlimit keeps the normalised result between 0 and 1.
    const auto normalised = juce::jlimit (0.0f, 1.0f, range.convertTo0to1 (range.snapToLegalValue (value)));
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (normalised);
    parameter->endChangeGesture();
}

void OscRelationHub::paint (juce::Graphics& g)
{
    // separatorY stays 0 until a layout with area sets it, and a zero-size layout resets it, so no
    // separator is drawn in those cases.
    if (separatorY <= 0)
        return;
    g.setColour (Palette::colour (PaletteToken::borderHair).withAlpha (0.55f));
    g.fillRect (0, separatorY, getWidth(), 1);
}

void OscRelationHub::resized()
{
    // A collapsed panel gives every child empty bounds, so no child keeps its last size.
    if (getWidth() <= 0 || getHeight() <= 0)
    {
        for (auto* child : getChildren())
            child->setBounds ({});
        separatorY = 0;
        return;
    }

    auto content = getLocalBounds().reduced (kInset);
    auto chipRow = content.removeFromTop (kChipRowHeight);
    content.removeFromTop (kGap);
    auto bottomRow = content.removeFromBottom (kBottomRowHeight);
    content.removeFromBottom (kGap);
    const auto detuneArea = content;

    // Worked: width 240 leaves a 224-px chip row; split and linked get 74 each and clone takes the
    // remaining 76.
    const auto chipWidth = chipRow.getWidth() / 3;
    splitChip.setBounds (chipRow.removeFromLeft (chipWidth));
    linkedChip.setBounds (chipRow.removeFromLeft (chipWidth));
    cloneChip.setBounds (chipRow);

    detuneKnob->setBounds (card_measures::centredIn (detuneArea, kDetuneWidth, kDetuneHeight));
    // The separator follows the detune knob, 28 px below its top, wherever centring placed it.
    separatorY = detuneKnob->getY() + kSeparatorBelowKnobTop;

    // The bottom row is 78 px high, so on a tall enough panel centredIn gives both small knobs 78
    // of their 104 px. Worked: a 224-px row gives a drift column of (224 − 8) / 2 = 108 and leaves
    // the phase knob the other 108.
    const auto columnWidth = juce::jmax (0, (bottomRow.getWidth() - kGap) / 2);
    const auto driftColumn = bottomRow.removeFromLeft (columnWidth);
    bottomRow.removeFromLeft (kGap);
    driftKnob->setBounds (card_measures::centredIn (driftColumn, kSmallKnobWidth, kSmallKnobHeight));
    phaseKnob->setBounds (card_measures::centredIn (bottomRow, kSmallKnobWidth, kSmallKnobHeight));
}

//==============================================================================
CentrePanel::CentrePanel (VelmoraAudioProcessor& processor) : hub (processor)
{
    setTitle (accessibleTitle());
    addAndMakeVisible (hub);
}

CentrePanel::~CentrePanel() = default;

void CentrePanel::resized()
{
    hub.setBounds (getLocalBounds());
}

} // namespace velmora::ui::widgets
