/*
 * Builds one oscillator's card: a header with title, copy button, a sync toggle on oscillator 2
 * only and a power button, above a DCW display, a wave strip, a shape knob, a level knob and three
 * scrub fields. Three listeners on the wave, the oscillator relation and the level drive
 * onWaveChanged, onRelationChanged and onLevelChanged, which keep the shared state powerOff,
 * relationMode and shapeBinding and the children's dimming in step. The power button works only
 * through the level parameter: off parks it at the floor, on restores a remembered level.
 * layoutAreas is a pure function of the bounds, used by resized, paint, veilArea and
 * paintOverChildren, so all of them agree on the same rectangles.
 */
#include "ui/pages/OscCard.h"

#include "common/UnitText.h"
#include "kit/AsyncListeners.h"
#include "kit/SurfacePainter.h"
#include "kit/Toast.h"
#include "processor/ModDestinationTable.h"
#include "processor/PluginProcessor.h"
#include "processor/WaveShapes.h"
#include "ui/editor/ComponentProperties.h"
#include "ui/editor/ControlWiring.h"
#include "ui/editor/HierarchyTier.h"
#include "ui/editor/IconSet.h"
#include "ui/editor/Palette.h"
#include "ui/editor/Typography.h"
#include "ui/pages/CardHelpers.h"
#include "ui/pages/CardLayout.h"

#include <cmath>

namespace velmora::ui::widgets
{

namespace
{
using skelda::widgets::ColourRole;

// The level that counts as off, and that the power button parks it at.
constexpr float kOffLevelDb = -90.0f;
// The shape number whose knob drives pulse width instead of DCW depth, and for which the separate
// pulse-width field stays hidden.
constexpr int kPwmShape = 8;

// The ten settings a copy takes over, in the order it writes them.
constexpr const char* kCopiedSuffixes[] { "Wave",       "DcwDepth", "DcwAttack",  "DcwDecay",   "DcwSustain",
                                          "DcwRelease", "Level",    "PulseWidth", "Semitone",   "Fine" };

// Opacities of the card's states beyond the tiers' own.
constexpr float kDcwOffAlpha = 0.14f;
// Applied in onRelationChanged: the first only to the DCW view, the second through setLockedLook
// to each locked control.
constexpr float kDcwLockedAlpha = 0.55f;
constexpr float kLockedControlAlpha = 0.3f;

// Header slots, filled from the right.
constexpr int kPowerSlot = 24;
// Header slot widths; the power slot matches the button's 24 px size and the header band is 24 px
// tall.
constexpr int kCopySlot = 96;
constexpr int kSyncSlot = 56;
constexpr int kHeaderGap = 8;

// Any number other than 2 reads as A.
juce::String letterOf (int oscillator) { return oscillator == 2 ? "B" : "A"; }

juce::String shapeTooltip (int oscillator, bool pulseWidth)
{
    const auto n = juce::String (oscillator);
    return pulseWidth ? "PWM duty cycle. Appears as 'osc" + n + " pw' when selected as a modulation destination"
                      : "Phase distortion amount. Appears as 'osc" + n
                            + " dcw' when selected as a modulation destination";
}

// Whole cents, rounded here: the number helper writes a double asked for no
// decimals at full precision.
juce::String fineText (double value)
{
    // A value of 7.6 reaches the helper as 8.0, so the text carries no fraction.
    return formatSignedNumber ((double) juce::roundToInt (value), 0, false, true, false) + " ct";
}

juce::String levelText (double value)
{
    // At or below the -90 dB floor reads OFF, the same test powerOff uses, so the knob's text and
    // the power button agree.
    return value <= kOffLevelDb ? juce::String ("OFF") : decibelText (value);
}

// Gives a child of the card an opacity unless it keeps its own.
void setChildAlpha (juce::Component& child, float alpha)
{
    // The power button carries this flag, so it stays fully opaque while the rest of the card
    // dims.
    if (! static_cast<bool> (child.getProperties()[properties::velmoraIgnoresParentAlpha]))
        child.setAlpha (alpha);
}

void setLockedLook (juce::Component* control, bool locked)
{
    // Null for controls this card doesn't have, such as the sync toggle on oscillator 1.
    if (control == nullptr)
        return;
    control->setAlpha (locked ? kLockedControlAlpha : 1.0f);
    // Disabled as well as faded, so a locked control takes no input.
    control->setEnabled (! locked);
}

// A rectangle of the given size centred in the slot, no larger than the slot.
juce::Rectangle<int> centredIn (juce::Rectangle<int> slot, int width, int height)
{
    return slot.withSizeKeepingCentre (juce::jmin (width, slot.getWidth()), juce::jmin (height, slot.getHeight()));
}

// Splits a length into spans: fixed sizes first, then the one flexible span
// takes what they leave.
struct Span
{
    int size; // -1: flexible
};

// Fixed sizes are summed first, negatives counting as zero. removeFromTop and removeFromLeft clamp
// to what is left, so a too-small area leaves the trailing spans short or empty: a 30 px column of
// 24, 8 and flexible gives 24, 6 and 0.
std::vector<juce::Rectangle<int>> split (juce::Rectangle<int> area, std::initializer_list<Span> spans, bool vertical)
{
    int fixed = 0;
    for (const auto& p : spans)
        fixed += juce::jmax (0, p.size);
    const auto flexible = juce::jmax (0, (vertical ? area.getHeight() : area.getWidth()) - fixed);

    std::vector<juce::Rectangle<int>> result;
    for (const auto& p : spans)
    {
        const auto size = p.size < 0 ? flexible : p.size;
        result.push_back (vertical ? area.removeFromTop (size) : area.removeFromLeft (size));
    }
    return result;
}

std::vector<juce::Rectangle<int>> column (juce::Rectangle<int> area, std::initializer_list<Span> spans)
{
    return split (area, spans, true);
}

std::vector<juce::Rectangle<int>> row (juce::Rectangle<int> area, std::initializer_list<Span> spans)
{
    return split (area, spans, false);
}
} // namespace

//==============================================================================
// The oscillator's on/off switch: a round button with a power glyph, lit in
// the accent while the oscillator sounds.
class OscPowerButton : public juce::Button
{
public:
    // Nameless; the card gives it a title and help text instead.
    OscPowerButton() : juce::Button (juce::String()) {}

protected:
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override
    {
        const auto& theme = skelda::widgets::currentTheme();
        const auto on = getToggleState();
        const auto focused = hasKeyboardFocus (false);
        const auto b = getLocalBounds().toFloat();
        // One pixel in from each edge and floored at zero size, so the ring's stroke stays inside
        // the bounds.
        const juce::Rectangle<float> r { b.getX() + 1.0f, b.getY() + 1.0f, juce::jmax (0.0f, b.getWidth() - 2.0f),
                                         juce::jmax (0.0f, b.getHeight() - 2.0f) };

        // Focus takes precedence over the on/off colour; hovering only raises the ring's opacity.
        juce::Colour ring;
        if (focused)
            ring = theme.colour (ColourRole::borderFocus);
        else if (on)
            ring = theme.colour (ColourRole::accentPrimary).withAlpha (highlighted ? 0.92f : 0.74f);
        else
            ring = theme.colour (ColourRole::borderSubtle).withAlpha (highlighted ? 0.82f : 0.56f);

        // Pressed takes precedence over hovered, and hovered over resting.
        const auto fillAlpha = down ? 0.34f : highlighted ? (on ? 0.28f : 0.3f) : 0.2f;
        g.setColour (theme.colour (on ? ColourRole::accentPrimary : ColourRole::surfaceOverlay).withAlpha (fillAlpha));
        g.fillEllipse (r);

        // A soft halo 2 px outside the disc, only while on and hovered or focused.
        if (on && (highlighted || focused))
        {
            g.setColour (theme.colour (ColourRole::accentPrimary).withAlpha (highlighted ? 0.16f : 0.10f));
            g.drawEllipse (r.expanded (2.0f), 2.0f);
        }

        g.setColour (ring);
        g.drawEllipse ({ r.getX() + 0.5f, r.getY() + 0.5f, juce::jmax (0.0f, r.getWidth() - 1.0f),
                         juce::jmax (0.0f, r.getHeight() - 1.0f) },
                       highlighted || down || focused ? 2.0f : 1.0f);

        juce::Colour glyph;
        if (on)
        {
            // Two nested discs, 5.5 px and 8 px in, give the lit centre.
            g.setColour (theme.colour (ColourRole::accentPrimary).withAlpha (0.18f));
            g.fillEllipse (inset (r, 5.5f));
            g.setColour (theme.colour (ColourRole::surfaceRaised).withAlpha (0.32f));
            g.fillEllipse (inset (r, 8.0f));
            glyph = theme.colour (ColourRole::accentPrimary);
        }
        else
        {
            glyph = theme.colour (ColourRole::textMuted).brighter (highlighted ? 0.18f : 0.04f);
        }

        // The glyph fits a box 5 px inside the disc: an arc open 0.7 rad either side of the top,
        // nudged 0.8 px down, and a stem from just above the box to just below its middle.
        const auto gx = r.getX() + 5.0f, gy = r.getY() + 5.0f;
        const auto gw = juce::jmax (0.0f, r.getWidth() - 10.0f), gh = juce::jmax (0.0f, r.getHeight() - 10.0f);
        const auto cx = gx + gw * 0.5f;
        juce::Path symbol;
        symbol.addCentredArc (cx, gy + gh * 0.5f + 0.8f, gw * 0.5f, gh * 0.5f, 0.0f, 0.7f,
                              juce::MathConstants<float>::twoPi - 0.7f, true);
        symbol.startNewSubPath (cx, gy - 0.5f);
        symbol.lineTo (cx, gy + gh * 0.5f + 1.0f);
        g.setColour (glyph);
        g.strokePath (symbol, juce::PathStrokeType (on ? 1.8f : 1.45f, juce::PathStrokeType::curved,
                                                    juce::PathStrokeType::rounded));

        // The focus ring is drawn last, over everything else.
        if (focused)
            skelda::widgets::paintFocusRing (g, r.expanded (2.0f), skelda::widgets::FocusRingShape::ellipse, 0.0f);
    }

private:
    static juce::Rectangle<float> inset (juce::Rectangle<float> r, float by)
    {
        return { r.getX() + by, r.getY() + by, juce::jmax (0.0f, r.getWidth() - 2.0f * by),
                 juce::jmax (0.0f, r.getHeight() - 2.0f * by) };
    }
};

//==============================================================================
OscCard::OscCard (VelmoraAudioProcessor& p, int oscillatorNumber)
    : processor (p),
      parameters (p.parameters),
      oscillator (oscillatorNumber),
      prefix ("osc" + juce::String (oscillatorNumber)),
      title ("Oscillator " + letterOf (oscillatorNumber)),
      copyButton ("Copy from " + letterOf (oscillatorNumber == 2 ? 1 : 2), 0),
      dcwView (p.parameters, oscillatorNumber),
      waveStrip (p.parameters, oscillatorNumber)
{
    const auto letter = letterOf (oscillator);
    const auto otherLetter = letterOf (oscillator == 2 ? 1 : 2);

    applyHierarchyTier (*this, HierarchyTier::primary);

    addAndMakeVisible (title);
    setTitle ("Oscillator " + letter + " panel");

    copyButton.setIcon (makeIconPainter (IconKind::copy, 14), 16);
    copyButton.setTooltip ("Copy all settings from OSC " + otherLetter + " to OSC " + letter
                           + " (wave, shape, envelope, pitch and level). Undoable.");
    copyButton.onClick = [this] { copyFromOtherOscillator(); };
    addAndMakeVisible (copyButton);

    // Only oscillator 2 creates the toggle; on oscillator 1 syncToggle stays null, which
    // setLockedLook and resized both check.
    if (oscillator == 2)
    {
        syncToggle = std::make_unique<skelda::widgets::Toggle> ("SYNC");
        syncToggle->setTooltip (
            juce::String::fromUTF8 ("Hard-sync OSC B to OSC A \xe2\x80\x94 B's phase resets on every A cycle."));
        syncToggle->attachToParameter (parameters, "syncOsc2");
        addAndMakeVisible (*syncToggle);
    }

    addAndMakeVisible (dcwView);
    addAndMakeVisible (waveStrip);

    // Not attached here: bindShapeControl, reached through onWaveChanged at the end of the
    // constructor, attaches it to DCW depth or pulse width.
    shapeKnob = makeKnob ("SHAPE", percentText, skelda::widgets::KnobSize::large, false, false);
    shapeKnob->setCompactLabel (true);
    addAndMakeVisible (*shapeKnob);

    pulseWidthField.setLabel ("PW");
    pulseWidthField.setValueFormatter (percentText);
    pulseWidthField.setBaseTooltip ("Osc " + letter + " pulse width");
    pulseWidthField.attach (parameters, prefix + "PulseWidth");
    matrix::wireScrubField (pulseWidthField, processor, prefix + "PulseWidth",
                            modDestinationForParamId (prefix + "PulseWidth"));
    addAndMakeVisible (pulseWidthField);

    semitoneField.setLabel ("SEMI");
    semitoneField.setValueFormatter ([] (double v) { return semitoneText (v, 0); });
    semitoneField.setBaseTooltip ("Oscillator " + letter + " semitone");
    semitoneField.attach (parameters, prefix + "Semitone");
    addAndMakeVisible (semitoneField);

    fineField.setLabel ("FINE");
    fineField.setValueFormatter (fineText);
    fineField.setBaseTooltip ("Oscillator " + letter + " fine pitch");
    fineField.attach (parameters, prefix + "Fine");
    addAndMakeVisible (fineField);

    levelKnob = makeKnob ("LVL", levelText, skelda::widgets::KnobSize::small, false, false);
    levelKnob->setCompactLabel (true);
    levelKnob->setTooltip ("Oscillator " + letter + " mix level");
    levelKnob->attach (parameters, prefix + "Level");
    levelKnob->setValueParser (typedValueParser (parameters, prefix + "Level")); // reads "OFF" as it shows
    matrix::wireKnob (*levelKnob, processor, prefix + "Level", modDestinationForParamId (prefix + "Level"));
    addAndMakeVisible (*levelKnob);

    using skelda::widgets::AsyncParamListener;
    // Each listener routes one parameter's changes to one handler on this card: wave, relation and
    // level.
    waveListener = AsyncParamListener::forComponent (parameters, juce::StringArray { prefix + "Wave" }, *this,
                                                     [] (OscCard& card) { card.onWaveChanged(); });
    relationListener = AsyncParamListener::forComponent (parameters, juce::StringArray { "oscRelation" }, *this,
                                                         [] (OscCard& card) { card.onRelationChanged(); });
    levelListener = AsyncParamListener::forComponent (parameters, juce::StringArray { prefix + "Level" }, *this,
                                                      [] (OscCard& card) { card.onLevelChanged(); });

    // refreshPowerState, called below, dereferences it without a check, so it has to exist before
    // that call.
    powerButton = std::make_unique<OscPowerButton>();
    powerButton->setClickingTogglesState (true);
    powerButton->setTitle ("Oscillator " + letter + " enable");
    powerButton->setHelpText ("Toggle OSC " + letter + ". When off its level is at -inf dB.");
    powerButton->setMouseCursor (juce::MouseCursor::PointingHandCursor);
    powerButton->setWantsKeyboardFocus (true);
    powerButton->setSize (24, 24);
    powerButton->onClick = [this] { togglePower(); };
    powerButton->getProperties().set (properties::velmoraIgnoresParentAlpha, true);
    addAndMakeVisible (*powerButton);

    // Run once by hand so the shape binding, the pulse-width field and the lock look match the
    // parameters before any change arrives.
    onWaveChanged();
    onRelationChanged();
    // The button shows the oscillator's real state from the start; nothing
    // is remembered yet, so switching on brings 0 dB.
    powerOff = currentLevelDb() <= kOffLevelDb;
    refreshPowerState();
}

OscCard::~OscCard() = default;

juce::Button& OscCard::getPowerButton() noexcept { return *powerButton; }

// Reads 0 dB when the level parameter is missing, which counts as on.
float OscCard::currentLevelDb() const
{
    if (auto* level = parameters.getRawParameterValue (prefix + "Level"))
        return level->load();
    return 0.0f;
}

void OscCard::togglePower()
{
    auto* level = parameters.getParameter (prefix + "Level");
    if (level == nullptr)
        return;

    // One gesture around a single write, so the host sees one change.
    level->beginChangeGesture();
    float target = kOffLevelDb;
    // Switching on restores the remembered level, or 0 dB if nothing above the floor is
    // remembered; switching off first stores the current level. At -6 dB, off stores -6 and writes
    // -90, and on writes -6 back.
    if (powerOff)
        target = rememberedLevelDb <= kOffLevelDb ? 0.0f : rememberedLevelDb;
    else
        rememberedLevelDb = currentLevelDb();
    // Only the parameter is written here; powerOff and the button's look follow when the level
    // listener calls onLevelChanged.
    level->setValueNotifyingHost (level->convertTo0to1 (target));
    level->endChangeGesture();
}

void OscCard::onLevelChanged()
{
    const auto level = currentLevelDb();
    const auto off = level <= kOffLevelDb;
    // Level moves that don't cross the floor return here, so ordinary knob turns don't restyle the
    // card.
    if (off == powerOff)
        return;

    powerOff = off;
    // Whatever switched it on (automation, a preset, the knob), the first
    // level seen above the floor is the one to come back to.
    if (! off)
        rememberedLevelDb = level;
    refreshPowerState();
}

void OscCard::refreshPowerState()
{
    // While cloned, the lock look owns the card's opacities; onRelationChanged calls this again
    // once the lock lifts.
    if (isCloneLocked())
        return;

    // Off drops the card to the utility tier and dims its children with that tier's offAlpha.
    const auto tier = powerOff ? HierarchyTier::utility : HierarchyTier::primary;
    const auto style = hierarchyTierStyle (tier);
    applyHierarchyTier (*this, tier);

    setChildAlpha (title, powerOff ? style.offAlpha : style.titleAlpha);
    title.setBadgeText (powerOff ? "OFF" : "");

    powerButton->setToggleState (! powerOff, juce::dontSendNotification);
    // Reset to fully opaque, since setLockedLook fades it while locked.
    powerButton->setAlpha (1.0f);

    dcwView.setAlpha (powerOff ? kDcwOffAlpha : 1.0f);
    setChildAlpha (waveStrip, powerOff ? style.offAlpha : style.contentAlpha);
    setChildAlpha (*shapeKnob, powerOff ? style.offAlpha : style.contentAlpha);
    // Coming back on, the field keeps this until the wave is applied again.
    if (powerOff)
        setChildAlpha (pulseWidthField, style.offAlpha);

    // Laid out again because resized sizes the title by powerOff, with room for the OFF badge.
    resized();
    repaint();
}

void OscCard::onRelationChanged()
{
    int mode = 0;
    // Only indices 1 and 2 count as relation modes; any other index, or a missing parameter, is
    // mode 0.
    if (auto* relation = dynamic_cast<juce::AudioParameterChoice*> (parameters.getParameter ("oscRelation")))
    {
        const auto index = relation->getIndex();
        mode = index == 1 || index == 2 ? index : 0;
    }
    if (mode == relationMode)
        return;

    relationMode = mode;
    const auto locked = isCloneLocked();

    applyHierarchyTier (*this, locked ? HierarchyTier::utility : HierarchyTier::primary);

    // Hidden, transparent and disabled together; resized only places visible buttons, so the sync
    // toggle moves right into the freed header space.
    copyButton.setVisible (! locked);
    copyButton.setAlpha (locked ? 0.0f : 1.0f);
    copyButton.setEnabled (! locked);

    dcwView.setAlpha (locked ? kDcwLockedAlpha : 1.0f);

    // Pitch stays editable: a clone may still be tuned against its source.
    // The power button goes with the level: the hub would restore a level
    // it wrote while the button kept showing "off".
    for (auto* control : { static_cast<juce::Component*> (&pulseWidthField), static_cast<juce::Component*> (shapeKnob.get()),
                           static_cast<juce::Component*> (levelKnob.get()), static_cast<juce::Component*> (&waveStrip),
                           static_cast<juce::Component*> (syncToggle.get()),
                           static_cast<juce::Component*> (powerButton.get()) })
        setLockedLook (control, locked);

    // Rerun so the shape binding follows the wave; while locked it leaves the pulse-width field's
    // visibility and opacity alone.
    onWaveChanged();
    // Unlocking restores the power look that refreshPowerState skipped while locked.
    if (! locked)
        refreshPowerState();
    resized();
    repaint();
}

void OscCard::onWaveChanged()
{
    // Stays 0 when the wave parameter is missing or not a choice.
    int wave = 0;
    if (auto* parameter = dynamic_cast<juce::AudioParameterChoice*> (parameters.getParameter (prefix + "Wave")))
        wave = parameter->getIndex();
    waveStrip.refreshSelection();

    // The wave index maps through kWaveShapes to a shape number; an index outside the table uses
    // row 0.
    const auto row = wave >= 0 && wave < (int) kWaveShapes.size() ? wave : 0;
    const auto shape = (int) kWaveShapes[(size_t) row].index;
    bindShapeControl (shape);

    if (! isCloneLocked())
    {
        // These three shapes show the field; on kPwmShape the knob takes pulse width instead, so
        // the field is hidden.
        const auto showsPulseWidth = shape == 1 || shape == 2 || shape == 9;
        pulseWidthField.setVisible (showsPulseWidth);
        pulseWidthField.setEnabled (showsPulseWidth);
        // Off, the field dims like the rest of the card, not further: its text stays readable.
        pulseWidthField.setAlpha (powerOff ? hierarchyTierStyle (HierarchyTier::utility).offAlpha : 1.0f);
        resized();
    }
}

void OscCard::bindShapeControl (int shape)
{
    const auto pulseWidth = shape == kPwmShape;
    const auto id = prefix + (pulseWidth ? "PulseWidth" : "DcwDepth");
    // Rebinds only when the id changes, so a wave change that keeps the same target doesn't
    // reattach or rewire the knob.
    if (id == shapeBinding)
        return;

    shapeBinding = id;
    // attach and wireKnob both run again so the knob's value and its matrix destination follow the
    // new parameter.
    shapeKnob->attach (parameters, id);
    matrix::wireKnob (*shapeKnob, processor, id, modDestinationForParamId (id));
    shapeKnob->setTooltip (shapeTooltip (oscillator, pulseWidth));
}

void OscCard::copyFromOtherOscillator()
{
    const auto other = oscillator == 2 ? 1 : 2;
    const auto otherPrefix = "osc" + juce::String (other);
    {
        // The returned step is held only for this inner block, so all the writes happen while it
        // lives and the toast comes after it is gone.
        const auto step = processor.getUndoRecorder().beginAction ("Copy OSC " + letterOf (other) + " to OSC "
                                                                   + letterOf (oscillator));
        for (const auto* suffix : kCopiedSuffixes)
        {
            auto* source = parameters.getParameter (otherPrefix + suffix);
            auto* destination = parameters.getParameter (prefix + suffix);
            // A missing pair is skipped; the others are still copied.
            if (source == nullptr || destination == nullptr)
                continue;

            destination->beginChangeGesture();
            // Copies the normalized 0..1 value, as each parameter holds it.
            destination->setValueNotifyingHost (source->getValue());
            destination->endChangeGesture();
        }
    }

    // The toast is shown on the top-level component for 4000 ms.
    if (auto* top = getTopLevelComponent())
        skelda::widgets::Toast::show (*top,
                                      "OSC " + letterOf (oscillator) + " copied from OSC " + letterOf (other)
                                          + ". Undo",
                                      skelda::widgets::Toast::success, 4000);
}

//==============================================================================
OscCard::Areas OscCard::layoutAreas (juce::Rectangle<int> bounds)
{
    // Every area stays empty when the bounds are too small; paint and veilArea check dcw, and
    // resized checks bottomRow, before using them.
    Areas areas;
    if (bounds.isEmpty())
        return areas;

    // 16 px of padding at the sides, 8 px at top and bottom.
    const juce::Rectangle<int> content { bounds.getX() + 16, bounds.getY() + 8, juce::jmax (0, bounds.getWidth() - 32),
                                         juce::jmax (0, bounds.getHeight() - 16) };
    if (content.isEmpty())
        return areas;

    // Header 24 px, an 8 px gap, and the body takes the rest.
    const auto outer = column (content, { { 24 }, { 8 }, { -1 } });
    areas.header = outer[0];
    const auto body = outer[2];
    if (body.isEmpty())
        return areas;

    // Body: a flexible left side, an 8 px gap, and a 104 px right column for the knobs.
    const auto sides = row (body, { { -1 }, { 8 }, { 104 } });
    // Left side: the DCW display flexes, the wave strip is 36 px and the fields row 24 px, with 8
    // px gaps. A body 200 px tall gives the display 200 - 76 = 124 px.
    const auto left = column (sides[0], { { -1 }, { 8 }, { 36 }, { 8 }, { 24 } });
    areas.dcw = left[0];
    areas.waveStrip = left[2];
    areas.bottomRow = left[4];

    // Right column: shape knob 86 px, an 8 px gap, level 74 px; the remainder is unused.
    const auto right = column (sides[2], { { 86 }, { 8 }, { 74 }, { -1 } });
    areas.shape = right[0];
    areas.level = right[2];
    return areas;
}

juce::Colour OscCard::veilColour (bool locked)
{
    // A locked card is veiled slightly lighter than a card that is off.
    return Palette::colour (PaletteToken::bgGround).withAlpha (locked ? 0.14f : 0.18f);
}

juce::Rectangle<float> OscCard::veilArea() const
{
    const auto areas = layoutAreas (getLocalBounds());
    if (areas.dcw.isEmpty())
        return {};

    // From halfway between the header and the body out to the frame's inner
    // edge: any margin left undimmed reads as a lit strip around the display
    // and a patch behind the knobs.
    const auto bounds = getLocalBounds().toFloat();
    const auto edge = getBorderWidth();
    // At a zero origin the header ends at 32 and the body starts at 40, giving a veil top of 36.
    const auto top = (float) (areas.header.getBottom() + areas.dcw.getY()) / 2.0f;
    return juce::Rectangle<float>::leftTopRightBottom (bounds.getX() + edge, top, bounds.getRight() - edge,
                                                       bounds.getBottom() - edge);
}

void OscCard::resized()
{
    const auto areas = layoutAreas (getLocalBounds());

    auto header = areas.header;
    bool placed = false;
    // Fills the header from the right, with an 8 px gap before every slot but the first and only
    // while room remains; each component is centred at most 24 px tall.
    auto placeFromRight = [&] (juce::Component& component, int slotWidth)
    {
        if (placed && header.getWidth() > kHeaderGap)
            header.removeFromRight (kHeaderGap);
        const auto slot = header.removeFromRight (juce::jmin (slotWidth, header.getWidth()));
        component.setBounds (centredIn (slot, slotWidth, 24));
        placed = true;
    };

    placeFromRight (*powerButton, kPowerSlot);
    if (copyButton.isVisible())
        placeFromRight (copyButton, kCopySlot);
    if (syncToggle != nullptr && syncToggle->isVisible())
        placeFromRight (*syncToggle, kSyncSlot);

    // The title's width follows its text, plus room for the OFF badge while off or 12 px of slack
    // otherwise, capped at what the buttons left.
    auto titleWidth = fontForTextRole (2).getStringWidthFloat ("OSCILLATOR " + letterOf (oscillator))
                      + (powerOff ? fontForTextRole (13).getStringWidthFloat ("OFF") + 20.0f : 12.0f);
    title.setBounds (header.removeFromLeft (juce::jmin ((int) std::ceil (titleWidth), header.getWidth())));

    dcwView.setBounds (areas.dcw);
    waveStrip.setBounds (areas.waveStrip);
    shapeKnob->setBounds (centredIn (areas.shape, 104, 108));
    // The level knob is 44 px wide at the full height of its area.
    levelKnob->setBounds (centredIn (areas.level, 44, areas.level.getHeight()));

    const auto pulseWidthShown = pulseWidthField.isVisible();
    // With no room for the fields they get empty bounds.
    if (areas.bottomRow.isEmpty())
    {
        semitoneField.setBounds ({});
        fineField.setBounds ({});
        pulseWidthField.setBounds ({});
        return;
    }

    // 88 px rather than 64: a 64 px field leaves its value about 14 px beside
    // the caption, so "+12 st" showed only as an ellipsis.
    RowPlacer placer (areas.bottomRow, 4);
    placer.place (semitoneField, 88);
    placer.place (fineField, 88);
    if (pulseWidthShown)
        placer.place (pulseWidthField, 96);
    else
        pulseWidthField.setBounds ({});
}

void OscCard::paint (juce::Graphics& g)
{
    SectionFrame::paint (g);

    const auto well = layoutAreas (getLocalBounds()).dcw;
    if (well.isEmpty())
        return;

    const auto area = well.toFloat();
    g.setColour (Palette::colour (PaletteToken::bgSurface2).withAlpha (0.35f));
    g.fillRoundedRectangle (area, 2.0f);
    g.setColour (Palette::colour (PaletteToken::borderHair).withAlpha (0.2f));
    g.drawRoundedRectangle ({ area.getX() + 0.5f, area.getY() + 0.5f, area.getWidth() - 1.0f, area.getHeight() - 1.0f },
                            2.0f, 1.0f);

    // An oscillator that is off or cloned has its whole body veiled, out to
    // the frame: any margin left undimmed reads as a lit strip or patch. The
    // veil lies under the controls, whose own dimming keeps their texts
    // readable; the pictures are veiled again over the top.
    const auto locked = isCloneLocked();
    // Only the bottom corners are rounded, to the frame's inner radius; the top edge sits mid-gap
    // under the header.
    if (const auto veil = veilArea(); (locked || powerOff) && ! veil.isEmpty())
    {
        const auto radius = juce::jmax (0.0f, getCornerRadius() - getBorderWidth());
        juce::Path shape;
        shape.addRoundedRectangle (veil.getX(), veil.getY(), veil.getWidth(), veil.getHeight(), radius, radius,
                                   false, false, true, true);
        g.setColour (veilColour (locked));
        g.fillPath (shape);
    }
}

void OscCard::paintOverChildren (juce::Graphics& g)
{
    const auto locked = isCloneLocked();
    // A locked card counts as locked even while off; dimmed covers the off case alone.
    const auto dimmed = powerOff && ! locked;
    // relationMode 1 without the lock still gets the accent bar below.
    if (! locked && ! dimmed && relationMode != 1)
        return;

    const auto b = getLocalBounds();
    // 8 px in at the sides and 44 px down, below the header.
    const juce::Rectangle<float> overlay { (float) b.getX() + 8.0f, (float) b.getY() + 44.0f,
                                           (float) juce::jmax (0, b.getWidth() - 16),
                                           (float) juce::jmax (0, b.getHeight() - 52) };
    if (overlay.isEmpty())
        return;

    // Over the fields and captions the veil would take their text below
    // readable (SEMI and FINE stay in use): over the children it shades the
    // pictures only.
    if (locked || dimmed)
    {
        const auto areas = layoutAreas (b);
        // Only the display and the wave strip are veiled again, clipped to the overlay.
        const auto pictures = areas.dcw.getUnion (areas.waveStrip).toFloat().getIntersection (overlay);
        g.setColour (veilColour (locked));
        g.fillRoundedRectangle (pictures, 2.0f);
    }

    if (locked || relationMode == 1)
    {
        g.setColour (Palette::colour (PaletteToken::accentPrimary).withAlpha (locked ? 0.72f : 0.45f));
        // A 3 px accent bar down the left edge, stronger when locked.
        g.fillRoundedRectangle ({ overlay.getX(), overlay.getY() + 4.0f, 3.0f, overlay.getHeight() - 8.0f }, 1.5f);
    }
}

} // namespace velmora::ui::widgets
