/*
 * Builds the card frame that can mark a section as bypassed, and the round chip that drives it
 * from a parameter. BypassToggleChip reads the parameter's on or off value at construction. A
 * listener made by AsyncParamListener::forComponent resyncs it and calls onStateChange, and a
 * click writes 1 or 0 back inside one gesture. BypassablePanel owns a SectionTitle;
 * installEnableControl wires the chip's onStateChange to setSectionEnabled, which sets the alpha
 * of the title and of each registered dimmed component and swaps the badge. resized puts the title
 * and chip in one header row.
 */
#include "kit/BypassablePanel.h"

#include "kit/Theme.h"

#include <cmath>

namespace skelda::widgets
{
namespace
{
// Scales the existing alpha instead of replacing it: alpha 0.3 times 0.45 gives 0.135.
juce::Colour withAlphaTimes (juce::Colour colour, float factor)
{
    return colour.withAlpha (colour.getFloatAlpha() * factor);
}
} // namespace

SectionTitle::SectionTitle (const juce::String& titleText)
{
    setTextStyle (2);
    setTitleText (titleText);
    // Clicks on the title fall through to the panel beneath.
    setInterceptsMouseClicks (false, false);
}

void SectionTitle::setBadgeText (const juce::String& text)
{
    setActionText (text);
}

//==============================================================================
BypassToggleChip::BypassToggleChip (juce::AudioProcessorValueTreeState& tree, const juce::String& id,
                                    const juce::String& title, const juce::String& helpText)
    : juce::Button (juce::String()), state (tree), parameterId (id)
{
    // The framework flips the toggle before onClick runs, so writeParameter reads the new state.
    setClickingTogglesState (true);
    // Null when the id is unknown; the chip then reads as on and its clicks write nothing.
    parameter = state.getParameter (parameterId);
    setTitle (title);
    setHelpText (helpText);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setWantsKeyboardFocus (true);
    setSize (24, 24);
    // Taken from the parameter before the listener exists.
    setToggleState (parameterSaysOn(), juce::dontSendNotification);

    listener = AsyncParamListener::forComponent (state, juce::StringArray { parameterId }, *this,
                                                 [] (BypassToggleChip& chip) { chip.syncFromParameter(); });
    onClick = [this] { writeParameter(); };
}

BypassToggleChip::~BypassToggleChip()
{
    listener.reset();
}

bool BypassToggleChip::parameterSaysOn() const
{
    // Compares the normalised value: 0.5 counts as on, 0.49 as off.
    return parameter == nullptr || parameter->getValue() >= 0.5f;
}

void BypassToggleChip::syncFromParameter()
{
    const auto on = parameterSaysOn();
    // dontSendNotification keeps the mirrored value from reaching onClick, which would write it
    // back as a fresh gesture.
    setToggleState (on, juce::dontSendNotification);
    repaint();
    // Fires on every sync, even if nothing changed; setSectionEnabled ignores repeats.
    if (onStateChange)
        onStateChange (on);
}

void BypassToggleChip::writeParameter()
{
    if (parameter == nullptr)
        return;

    // Begin and end bracket the single write, so the host sees one complete gesture.
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (getToggleState() ? 1.0f : 0.0f);
    parameter->endChangeGesture();
}

void BypassToggleChip::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto disc = getLocalBounds().toFloat().reduced (1.0f);
    const auto on = getToggleState();
    const auto focused = hasKeyboardFocus (false);
    const auto accent = themeColour (ColourRole::accentPrimary);

    // Focus colour wins over on and off; hovering raises the ring's alpha.
    const auto ring = focused ? themeColour (ColourRole::borderFocus)
                              : (on ? accent.withAlpha (highlighted ? 0.92f : 0.74f)
                                    : themeColour (ColourRole::borderSubtle).withAlpha (highlighted ? 0.82f : 0.56f));

    auto fill = on ? accent.withAlpha (down ? 0.34f : (highlighted ? 0.28f : 0.2f))
                   : themeColour (ColourRole::surfaceOverlay).withAlpha (down ? 0.34f : (highlighted ? 0.3f : 0.2f));
    // A disabled chip keeps its fill colour at 45% of the alpha it would have had.
    if (! isEnabled())
        fill = withAlphaTimes (fill, 0.45f);
    g.setColour (fill);
    g.fillEllipse (disc);

    // An extra halo just outside the disc when an on chip is hovered or focused.
    if (on && (highlighted || focused))
    {
        g.setColour (accent.withAlpha (highlighted ? 0.16f : 0.1f));
        g.drawEllipse (disc.expanded (2.0f), 2.0f);
    }

    g.setColour (ring);
    // The ring doubles in width on hover, press or focus.
    g.drawEllipse (disc.reduced (0.5f), highlighted || down || focused ? 2.0f : 1.0f);

    if (on)
    {
        g.setColour (accent.withAlpha (0.18f));
        g.fillEllipse (disc.reduced (5.5f));
        g.setColour (themeColour (ColourRole::surfaceRaised).withAlpha (0.32f));
        g.fillEllipse (disc.reduced (8.0f));
    }

    const auto glyph = disc.reduced (5.0f);
    const auto colour = ! isEnabled() ? themeColour (ColourRole::textDisabled)
                                      : (on ? accent.withAlpha (1.0f)
                                            : themeColour (ColourRole::textMuted)
                                                  .brighter (highlighted ? 0.18f : 0.04f));
    const auto thickness = on ? 1.8f : 1.45f;
    const auto cx = glyph.getCentreX();
    // The arc sits 0.8 px low, and the stem runs from just above the glyph box to 1 px below its
    // centre.
    const auto cy = glyph.getCentreY() + 0.8f;

    juce::Path arc;
    // With angles measured clockwise from the top, the arc runs from 0.7 to 2π − 0.7 radians,
    // leaving a gap at the top where the stem goes.
    arc.addCentredArc (cx, cy, glyph.getWidth() / 2.0f, glyph.getHeight() / 2.0f, 0.0f, 0.7f,
                       juce::MathConstants<float>::twoPi - 0.7f, true);
    juce::Path stem;
    stem.startNewSubPath (cx, glyph.getY() - 0.5f);
    stem.lineTo (cx, glyph.getCentreY() + 1.0f);

    const juce::PathStrokeType stroke (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    g.setColour (colour);
    g.strokePath (arc, stroke);
    g.strokePath (stem, stroke);
}

//==============================================================================
BypassablePanel::BypassablePanel (const juce::String& titleText) : title (titleText)
{
    addAndMakeVisible (title);
    setTitle (titleText);
}

BypassablePanel::~BypassablePanel() = default;

std::unique_ptr<BypassToggleChip> BypassablePanel::installEnableControl (juce::AudioProcessorValueTreeState& state,
                                                                         const juce::String& parameterId,
                                                                         const juce::String& chipTitle,
                                                                         const juce::String& helpText, int width)
{
    // The caller owns the chip; the panel keeps only a raw pointer, so the chip must not be
    // destroyed while the panel still lays it out.
    auto chip = std::make_unique<BypassToggleChip> (state, parameterId, chipTitle, helpText);
    addAndMakeVisible (*chip);
    enableChip = chip.get();
    chipWidth = std::max (width, 1);
    // Re-lays out at once, so the chip gets bounds and the title shrinks for it.
    resized();
    chip->onStateChange = [this] (bool on) { setSectionEnabled (on); };
    // Syncs the section to the parameter right away instead of waiting for its first change.
    setSectionEnabled (chip->getToggleState());
    return chip;
}

void BypassablePanel::addDimmedComponent (juce::Component* component)
{
    // Null entries are kept but skipped; a SafePointer becomes null once its component is deleted,
    // so dead components are passed over.
    dimmed.emplace_back (component);
    // A late-added component takes the current state at once.
    if (component != nullptr)
        component->setAlpha (sectionEnabled ? 1.0f : bypassedAlpha);
}

void BypassablePanel::setSectionEnabled (bool enabled)
{
    if (enabled == sectionEnabled)
        return;

    sectionEnabled = enabled;
    const auto alpha = enabled ? 1.0f : bypassedAlpha;
    // The badge shows only while bypassed.
    title.setBadgeText (enabled ? juce::String() : bypassText);
    title.setAlpha (alpha);
    for (auto& component : dimmed)
        if (component != nullptr)
            component->setAlpha (alpha);
    repaint();
}

void BypassablePanel::setBypassText (const juce::String& text)
{
    // Does not touch a badge already shown; the text applies at the next switch to bypassed.
    bypassText = text;
}

int BypassablePanel::headerRightInset() const noexcept
{
    return enableChip != nullptr ? chipWidth + 12 : defaultRightInset;
}

void BypassablePanel::resized()
{
    SectionFrame::resized();

    const auto b = getLocalBounds();
    // The row starts 8 px down with 20 px margins and is at most 24 high: a 300 by 200 panel gives
    // a row at 20, 8 sized 260 by 24.
    const auto top = b.getY() + std::min (b.getHeight(), 8);
    const auto rowWidth = std::max (b.getWidth() - 40, 0);
    const juce::Rectangle<int> row (b.getX() + 20, top, rowWidth, std::min (b.getBottom() - top, 24));

    if (enableChip != nullptr)
    {
        const auto c = std::min (chipWidth, row.getWidth());
        // The chip sits at the row's right end, its width capped to the row, 4 px below the row's
        // top.
        enableChip->setBounds (row.getRight() - c, row.getY() + 4, c, row.getHeight());
        const auto rest = row.getWidth() - c;
        // The title takes the rest minus a 4 px gap, floored at 0: a 24 px chip in a 260 row
        // leaves 232.
        title.setBounds (row.withWidth (rest - std::min (rest, 4)));
    }
    else
    {
        // Without a chip the title leaves defaultRightInset free on the right.
        title.setBounds (row.withWidth (row.getWidth() - std::min (row.getWidth(), defaultRightInset)));
    }
}

} // namespace skelda::widgets
