/*
 * Draws the four macro dials of a compact strip and keeps their captions in step with the
 * processor's macro names. The strip builds each MacroDiscKnob and binds it to its "macroNValue"
 * parameter through a SliderAttachment. It then listens to macrosChangedBroadcaster, and every
 * broadcast re-reads all four names. Each knob keeps the kit knob's behaviour but paints itself: a
 * halo, a dial from paintMacroDial in its macro colour, a focus ring and a caption under the disc.
 * discBounds sizes the disc from whatever height the caption leaves. The destructor detaches the
 * listener first, then drops the attachments before the dials they refer to.
 */
#include "ui/pages/MacroInlineStrip.h"

#include "kit/SurfacePainter.h"
#include "kit/Typography.h"
#include "processor/PluginProcessor.h"
#include "ui/editor/HierarchyTier.h"
#include "ui/editor/StatusFooter.h"
#include "ui/pages/MacroColour.h"

#include <algorithm>
#include <cmath>

namespace velmora::ui::widgets
{

namespace
{
// When the knob is disabled, everything it paints, caption included, goes into one transparency
// layer at this opacity.
constexpr float kDisabledOpacity = 0.35f;
// Caption heights for normal and compact labels; the disc gets only what the caption leaves.
constexpr int kCaptionHeight = 24;
constexpr int kCompactCaptionHeight = 15;
// Below this proportion a dial reads as off: no value arc, a faint colour.
constexpr float kActiveThreshold = 0.0001f;
// The disc colour's alpha while the dial is active, hovered or focused, and otherwise.
constexpr float kActiveAlpha = 0.92f;
constexpr float kIdleAlpha = 0.42f;
// Alphas of the filled halo behind the disc; pressing takes precedence over hovering.
constexpr float kPressedHaloAlpha = 0.18f;
constexpr float kHoverHaloAlpha = 0.12f;

// The strip is inset by this on every side, and the dials are placed this far apart.
constexpr int kStripInset = 8;
constexpr float kDialGap = 8.0f;
} // namespace

// The macro index is not range-checked here; macroColour clamps it when the knob paints.
MacroDiscKnob::MacroDiscKnob (int macroIndex, bool bipolar)
    : Knob (skelda::widgets::KnobSize::small, bipolar, false), macro (macroIndex)
{
}

MacroDiscKnob::~MacroDiscKnob() = default;

// The transparency layer opens before any drawing and closes after the caption, so halo, dial,
// ring and text all dim together.
void MacroDiscKnob::paint (juce::Graphics& g)
{
    const bool disabled = ! isEnabled();
    if (disabled)
        g.beginTransparencyLayer (kDisabledOpacity);

    const auto b = getLocalBounds().toFloat();
    const auto& theme = skelda::widgets::currentTheme();
    const int captionHeight = isCompactLabel() ? kCompactCaptionHeight : kCaptionHeight;
    // The caption hugs the bottom edge, which is truncated to an int first: a height of 80.6 at y
    // 0 puts a normal caption at 56..80.
    const juce::Rectangle<float> caption (b.getX(), (float) ((int) (b.getY() + b.getHeight()) - captionHeight),
                                          b.getWidth(), (float) captionHeight);

    // The value's position along the slider's range, from 0 to 1; it drives the arc and the active
    // state.
    const auto proportion = (float) valueToProportionOfLength (getValue());
    const bool active = proportion > kActiveThreshold;
    const bool hovered = isMouseOverOrDragging();
    const bool pressed = isMouseButtonDown();
    const bool focused = hasKeyboardFocus (false);
    const auto colour = macroColour (macro).withAlpha (active || hovered || focused ? kActiveAlpha : kIdleAlpha);

    // With no room for a disc, the halo, dial and focus ring are skipped, but the caption is still
    // drawn.
    if (const auto dial = discBounds(); ! dial.isEmpty())
    {
        if (pressed || hovered)
        {
            g.setColour (colour.withAlpha (pressed ? kPressedHaloAlpha : kHoverHaloAlpha));
            g.fillEllipse (dial.reduced (1.0f));
        }

        MacroDialStyle style;
        style.fill = theme.colour (skelda::widgets::ColourRole::surfaceOverlay);
        style.track = theme.colour (skelda::widgets::ColourRole::borderSubtle);
        style.value = colour;
        style.ringAlpha = 0.28f;
        style.inset = 3.0f;
        style.fillExtra = 2.0f;
        style.trackWidth = 2.0f;
        style.valueWidth = 2.5f;
        style.threshold = kActiveThreshold;
        // A non-finite proportion is painted as 0, so the dial shows no arc instead of an
        // undefined one.
        paintMacroDial (g, dial, std::isfinite (proportion) ? proportion : 0.0f, style);

        if (focused)
            skelda::widgets::paintFocusRing (g, dial.reduced (1.0f), 1, 4.0f);
    }

    // Unlike the disc colour, the caption brightens only when the dial is active or hovered; focus
    // alone leaves it muted.
    skelda::widgets::drawText (g, isCompactLabel() ? 14 : 13, getLabel(), caption,
                               theme.colour (active || hovered ? skelda::widgets::ColourRole::textPrimary
                                                               : skelda::widgets::ColourRole::textMuted),
                               juce::Justification::centred);

    if (disabled)
        g.endTransparencyLayer();
}

juce::Rectangle<float> MacroDiscKnob::discBounds() const
{
    const auto b = getLocalBounds().toFloat();
    const int captionHeight = isCompactLabel() ? kCompactCaptionHeight : kCaptionHeight;
    // The caption's height is subtracted but capped at the full height, so dialHeight never goes
    // negative.
    const float dialHeight = b.getHeight() - std::min (b.getHeight(), (float) captionHeight);
    const float side = std::min (dialHeight, b.getWidth());
    if (side <= 0.0f)
        return {};

    // The square is centred in the area above the caption: at 60 wide and 100 tall with a 24
    // caption, dialHeight is 76, the side is 60, and the disc sits 8 pixels down.
    return { b.getX() + (b.getWidth() - side) * 0.5f, b.getY() + (dialHeight - side) * 0.5f, side, side };
}

juce::Point<float> MacroDiscKnob::getDialCentre() const
{
    // Without room for a disc, the middle of the dial.
    const auto dial = discBounds();
    return dial.isEmpty() ? getLocalBounds().toFloat().getCentre() : dial.getCentre();
}

// Each dial starts captioned "M1".."M4", shows its value to two decimals (0.5 reads "0.50"), and
// is bound to an id such as "macro3Value", which must exist in processor.parameters.
MacroInlineStrip::MacroInlineStrip (VelmoraAudioProcessor& p) : processor (p)
{
    applyHierarchyTier (*this, HierarchyTier::primary);
    setTitle ("Macros");

    for (int i = 0; i < 4; ++i)
    {
        const auto number = juce::String (i + 1);
        auto& dial = dials[(size_t) i];
        // The second argument makes every strip dial unipolar.
        dial = std::make_unique<MacroDiscKnob> (i, false);
        dial->setLabel ("M" + number);
        dial->setValueFormatter ([] (double value) { return juce::String (value, 2); });
        dial->setTooltip ("Macro " + number);
        attachments[(size_t) i] = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (
            processor.parameters, "macro" + number + "Value", *dial);
        addAndMakeVisible (*dial);
    }

    refreshNames();
    // The listener is registered only after all four dials exist, since the callback relabels
    // every one of them.
    processor.macrosChangedBroadcaster.addChangeListener (this);
}

MacroInlineStrip::~MacroInlineStrip()
{
    // A change message may already be queued: it must find no listener here.
    processor.macrosChangedBroadcaster.removeChangeListener (this);
    // JUCE's slider attachments must go before the sliders they refer to, so attachments are reset
    // ahead of the dials.
    for (auto& a : attachments)
        a.reset();
    for (auto& d : dials)
        d.reset();
}

void MacroInlineStrip::refreshNames()
{
    for (int i = 0; i < 4; ++i)
    {
        const auto name = processor.getMacroName (i);
        // An empty macro name falls back to the numbered label, so a cleared name reads "M2"
        // again.
        dials[(size_t) i]->setLabel (name.isEmpty() ? "M" + juce::String (i + 1) : name);
    }
}

// The source is ignored: any broadcast relabels all four dials.
void MacroInlineStrip::changeListenerCallback (juce::ChangeBroadcaster*) { refreshNames(); }

void MacroInlineStrip::resized()
{
    const auto b = getLocalBounds();
    const juce::Rectangle<float> content ((float) (b.getX() + kStripInset), (float) (b.getY() + kStripInset),
                                          (float) (b.getWidth() - 2 * kStripInset),
                                          (float) (b.getHeight() - 2 * kStripInset));
    // Content smaller than the insets leaves the dials at their previous bounds.
    if (content.isEmpty())
        return;

    juce::FlexBox box;
    box.flexDirection = juce::FlexBox::Direction::row;
    box.flexWrap = juce::FlexBox::Wrap::noWrap;
    box.alignItems = juce::FlexBox::AlignItems::stretch;
    // The items alternate as dial, gap, dial, and so on, so the dials sit at even indices 0, 2, 4
    // and 6; at a content width of 400 each dial gets (400 - 24) / 4 = 94.
    for (int i = 0; i < 4; ++i)
    {
        if (i > 0)
            box.items.add (juce::FlexItem (kDialGap, kDialGap));
        box.items.add (juce::FlexItem().withFlex (1.0f));
    }
    box.performLayout (content);

    // The framework truncates the float placements; round them instead.
    for (int i = 0; i < 4; ++i)
    {
        // i * 2 skips the gap items to reach the i-th dial.
        const auto r = box.items[i * 2].currentBounds;
        dials[(size_t) i]->setBounds (juce::roundToInt (r.getX()), juce::roundToInt (r.getY()),
                                      juce::roundToInt (r.getWidth()), juce::roundToInt (r.getHeight()));
    }
}

} // namespace velmora::ui::widgets
