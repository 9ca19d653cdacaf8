/*
 * Draws the macro dial and builds the editor's bottom bar. The bar holds a strip of page tabs, a
 * row of modulation-source chips, a CPU and sample-rate readout, a help button and four macro
 * controls. Layout uses fixed pixel offsets along one 32-pixel row, centred vertically. Clicking a
 * tab sets the active page before onPageSelected fires. Macro edits from the mouse, wheel, keys or
 * accessibility all go through setMacroValueFromUi, which clamps, stores and refreshes the control
 * and then fires onMacroValueChanged. setMacroValue updates the footer without firing. The drag
 * state (dragMacro, dragStartValue, dragStartY) lives in the footer and is shared by all four
 * controls.
 */
#include "ui/editor/StatusFooter.h"

#include "common/UnitText.h"
#include "kit/Numeric.h"
#include "kit/SurfacePainter.h"
#include "kit/Theme.h"
#include "kit/Typography.h"
#include "ui/editor/IconSet.h"
#include "ui/editor/ModSources.h"
#include "ui/editor/Palette.h"
#include "ui/editor/Typography.h"

#include <charconv>
#include <cmath>

namespace velmora::ui
{

void paintMacroDial (juce::Graphics& g, juce::Rectangle<float> bounds, float value, const MacroDialStyle& style)
{
    // The radius is half the shorter side minus the inset. For example, 40 by 30 bounds with an
    // inset of 3 give r = 12. A zero or negative radius draws nothing.
    const auto r = juce::jmin (bounds.getWidth(), bounds.getHeight()) * 0.5f - style.inset;
    if (r <= 0.0f)
        return;

    constexpr float sweepStart = -2.4504423f;
    // The sweep is exactly twice sweepStart's size, so the track runs from sweepStart to
    // -sweepStart, symmetric about the top of the dial. JUCE measures arc angles clockwise from
    // twelve o'clock.
    constexpr float sweep = 4.9008846f;
    const auto centre = bounds.getCentre();
    // The value must be strictly above the threshold. At or below it, the track keeps its plain
    // colour and no value arc is drawn.
    const auto active = value > style.threshold;
    const juce::PathStrokeType::JointStyle joint = juce::PathStrokeType::curved;

    // The backing disc's diameter is 2r plus fillExtra. With r = 12 and fillExtra = 4, the disc is
    // 28 across.
    const auto disc = 2.0f * r + style.fillExtra;
    g.setColour (style.fill);
    g.fillEllipse (juce::Rectangle<float> (disc, disc).withCentre (centre));

    juce::Path track;
    track.addCentredArc (centre.x, centre.y, r, r, 0.0f, sweepStart, -sweepStart, true);
    // When the dial is active, the whole track takes the value colour at ringAlpha, and the value
    // arc is then drawn over it at full colour.
    g.setColour (active ? style.value.withAlpha (style.ringAlpha) : style.track);
    g.strokePath (track, juce::PathStrokeType (style.trackWidth, joint, juce::PathStrokeType::rounded));

    if (active)
    {
        juce::Path arc;
        // The value is clamped to 0..1 before it is mapped onto the sweep. A value of 0.5 ends the
        // arc at sweepStart + sweep / 2 = 0, the top of the dial.
        arc.addCentredArc (centre.x, centre.y, r, r, 0.0f, sweepStart,
                           juce::jlimit (0.0f, 1.0f, value) * sweep + sweepStart, true);
        g.setColour (style.value);
        g.strokePath (arc, juce::PathStrokeType (style.valueWidth, joint, juce::PathStrokeType::rounded));
    }
}

} // namespace velmora::ui

namespace velmora::ui::widgets
{
namespace
{
constexpr int kRowHeight = 32;
// The tab strip is this wide and is cut into one equal slot per main page.
constexpr int kStripWidth = 544;

struct TabRow
{
    MainPage page;
    const char* text;
    const char* description; // UTF-8
    // A tab marked last draws no divider on its right edge. Pattern is the only such tab, and it
    // is also the last entry in kSlotOrder.
    bool last;
};

// The tabs are created in this order but stored by page value, so this order does not affect
// placement; kSlotOrder decides that.
constexpr TabRow kTabs[] = {
    { MainPage::sound, "Main", "Design the sound \xe2\x80\x94 oscillators, filter, drive, envelope, and LFOs", false },
    { MainPage::perform, "Perform", "Set how patterns, arp, latch, and macros respond while playing", false },
    { MainPage::pattern, "Seq", "Write the sequence. Preview it here; enable Seq on Perform for playable triggering", true },
    { MainPage::effects, "FX", "Shape the voice and master bus with drive, modulation, EQ, delay, reverb, and more", false },
    { MainPage::matrix, "Matrix", "Route any modulation source to any destination with depth, mode, and curve control", false },
};

// Left to right in the tab strip.
constexpr MainPage kSlotOrder[] = { MainPage::sound, MainPage::effects, MainPage::matrix, MainPage::perform,
                                    MainPage::pattern };

struct ChipRow
{
    const char* sourceId;
    const char* tooltip;
};

// The constructor reads one entry of kChips for each slot in sourceChips, so this table needs at
// least that many rows. Each id must also exist in the modulation-source table, because the lookup
// result is dereferenced after only a debug assertion.
constexpr ChipRow kChips[] = {
    { "lfo1", "LFO 1" },
    { "velocity", "Velocity" },
    { "key", "Keytrack" },
    { "modwheel", "Mod wheel" },
    { "aftertouch", "Aftertouch" },
};

// The value is rounded to a whole number. For example, 42.6 with the prefix "CPU " gives "CPU
// 43%".
juce::String percentText (float value, const char* prefix)
{
    return juce::String (prefix) + juce::String (juce::roundToInt (value)) + "%";
}

// There are four macros, numbered 0 to 3. Every public macro accessor checks the index with this.
bool validMacro (int macro) { return macro >= 0 && macro < 4; }
} // namespace

//==============================================================================
StatusFooter::FooterButton::FooterButton (const juce::String& text, const juce::String& desc, bool isLastTab)
    : Tab (text), description (desc), last (isLastTab)
{
    // A click does not toggle the tab. Only setActivePage changes the toggle state, so exactly one
    // tab stays lit.
    setClickingTogglesState (false);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setTooltip (description);
    setHelpText (description);
    setTitle (description);
}

void StatusFooter::FooterButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    using skelda::widgets::ColourRole;
    const auto& theme = skelda::widgets::currentTheme();
    const auto on = getToggleState();
    const auto bounds = getLocalBounds().toFloat();

    if (on || highlighted || down)
    {
        // Pressed beats selected, and selected beats hover: the overlay alpha is 0.62, 0.48 or 0.3
        // in those cases.
        const auto alpha = down ? 0.62f : on ? 0.48f : 0.3f;
        g.setColour (theme.colour (on ? ColourRole::surfaceOverlay : ColourRole::surfaceRaised).withAlpha (alpha));
        g.fillRect (bounds.reduced (1.0f));
    }
    if (on)
    {
        g.setColour (theme.colour (ColourRole::accentPrimary).withAlpha (0.86f));
        // The selected tab gets a 2-pixel accent underline at its bottom edge, inset 12 pixels on
        // each side.
        g.fillRoundedRectangle (bounds.getX() + 12.0f, bounds.getBottom() - 2.0f, bounds.getWidth() - 24.0f, 2.0f, 1.0f);
    }

    // A disabled tab is dimmed first. Otherwise a selected or hovered tab uses primary text, and
    // any other tab uses secondary text.
    const auto textColour = ! isEnabled() ? Palette::colour (PaletteToken::textDisabled)
                          : (on || highlighted) ? Palette::colour (PaletteToken::textPrimary)
                                                : Palette::colour (PaletteToken::textSecondary);
    drawRoleText (g, 14, getButtonText().toUpperCase(), bounds.reduced (8.0f, 0.0f), textColour,
                  juce::Justification::centred);

    if (! last)
    {
        g.setColour (Palette::colour (PaletteToken::borderHair).withAlpha (on || highlighted ? 0.3f : 0.18f));
        g.fillRect (bounds.getRight() - 1.0f, bounds.getY() + 6.0f, 1.0f, bounds.getHeight() - 12.0f);
    }

    skelda::widgets::paintFocusRing (g, bounds.reduced (2.0f), *this, skelda::widgets::FocusRingShape::rounded, 4.0f);
}

//==============================================================================
class StatusFooter::MacroValueInterface : public juce::AccessibilityRangedNumericValueInterface
{
public:
    // Screen-reader changes go through setMacroValueFromUi, so they clamp and fire
    // onMacroValueChanged exactly as mouse and key edits do.
    MacroValueInterface (StatusFooter& f, int m) : footer (f), macro (m) {}
    bool isReadOnly() const override { return false; }
    double getCurrentValue() const override { return footer.getMacroValue (macro); }
    void setValue (double newValue) override { footer.setMacroValueFromUi (macro, (float) newValue); }
    AccessibleValueRange getRange() const override { return { { 0.0, 1.0 }, 0.01 }; }

private:
    StatusFooter& footer;
    int macro;
};

StatusFooter::MacroControl::MacroControl (StatusFooter& o, int m) : owner (o), macro (m)
{
    setWantsKeyboardFocus (true);
    setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
}

void StatusFooter::MacroControl::refresh()
{
    // The name is trimmed, and a blank name falls back to M and the macro's number. For example,
    // unnamed macro 2 at 0.25 gets the title "Macro 3: M3" and the description "25%".
    auto name = owner.macroNames[(size_t) macro].trim();
    if (name.isEmpty())
        name = "M" + juce::String (macro + 1);
    const auto title = "Macro " + juce::String (macro + 1) + ": " + name;
    const auto description = juce::String (juce::roundToInt (owner.macroValues[(size_t) macro] * 100.0f)) + "%";
    setTitle (title);
    setDescription (description);
    const auto help = title + ", " + description + ". Drag up or down to adjust; double-click resets to 0%.";
    setTooltip (help);
    setHelpText (help);
}

void StatusFooter::MacroControl::mouseDown (const juce::MouseEvent& e)
{
    // Focus is taken even on a right-click, so keys work on this control afterwards.
    grabKeyboardFocus();
    // A right-click asks for a menu, not a macro value.
    if (e.mods.isPopupMenu())
        return;
    // A drag starts only here. mouseDrag and mouseUp check dragMacro, so a right-click that
    // returned early produces neither a drag nor a gesture end.
    owner.dragMacro = macro;
    owner.dragStartValue = owner.macroValues[(size_t) macro];
    owner.dragStartY = e.getPosition().y;
    if (owner.onMacroGestureBegin)
        owner.onMacroGestureBegin (macro);
}

void StatusFooter::MacroControl::mouseDrag (const juce::MouseEvent& e)
{
    if (owner.dragMacro != macro)
        return;
    // One full range takes 200 pixels, or 400 with Shift held. Dragging up 50 pixels from 0.2
    // gives 0.45, or 0.325 with Shift. The result is clamped to 0..1.
    const auto range = e.mods.isShiftDown() ? 400.0f : 200.0f;
    owner.setMacroValueFromUi (macro, owner.dragStartValue + (float) (owner.dragStartY - e.getPosition().y) / range);
}

void StatusFooter::MacroControl::mouseUp (const juce::MouseEvent&)
{
    if (owner.dragMacro < 0)
        return;
    const auto ended = owner.dragMacro;
    // dragMacro is cleared before the callback runs, so the callback sees no drag in progress.
    owner.dragMacro = -1;
    if (owner.onMacroGestureEnd)
        owner.onMacroGestureEnd (ended);
}

void StatusFooter::MacroControl::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (! e.mods.isPopupMenu())
        owner.setMacroValueFromUi (macro, 0.0f);
}

void StatusFooter::MacroControl::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // Each wheel delta unit moves the value by 0.05, or by 0.01 with Shift, and a reversed wheel
    // flips the direction.
    const auto step = e.mods.isShiftDown() ? 0.01f : 0.05f;
    owner.setMacroValueFromUi (macro, owner.macroValues[(size_t) macro]
                                          + step * (wheel.isReversed ? -1.0f : 1.0f) * wheel.deltaY);
}

bool StatusFooter::MacroControl::keyPressed (const juce::KeyPress& key)
{
    const auto step = key.getModifiers().isShiftDown() ? 0.01f : 0.05f;
    const auto value = owner.macroValues[(size_t) macro];
    const auto code = key.getKeyCode();

    if (code == juce::KeyPress::upKey || code == juce::KeyPress::rightKey)
        owner.setMacroValueFromUi (macro, value + step);
    else if (code == juce::KeyPress::downKey || code == juce::KeyPress::leftKey)
        owner.setMacroValueFromUi (macro, value - step);
    else if (code == juce::KeyPress::backspaceKey || code == juce::KeyPress::deleteKey)
        owner.setMacroValueFromUi (macro, 0.0f);
    else
        return false;
    return true;
}

std::unique_ptr<juce::AccessibilityHandler> StatusFooter::MacroControl::createAccessibilityHandler()
{
    // The handler exposes the control as a slider whose value is handled by MacroValueInterface,
    // with no extra actions.
    return std::make_unique<juce::AccessibilityHandler> (
        *this, juce::AccessibilityRole::slider, juce::AccessibilityActions{},
        juce::AccessibilityHandler::Interfaces { std::make_unique<MacroValueInterface> (owner, macro) });
}

//==============================================================================
StatusFooter::StatusFooter (juce::AudioProcessorValueTreeState& tree)
    : helpButton ("Help", makeIconPainter (20, 16)), parameters (tree)
{
    // Each tab is stored at its page's index, so tabs[(size_t) page] finds it later regardless of
    // this table's order.
    for (const auto& row : kTabs)
    {
        tabs[(size_t) row.page] = std::make_unique<FooterButton> (row.text, juce::String::fromUTF8 (row.description),
                                                                  row.last);
        addAndMakeVisible (*tabs[(size_t) row.page]);
    }

    helpButton.setTitle ("Help");
    helpButton.setTooltip ("Open help for the current page.");
    helpButton.setHelpText ("Open help for the current page.");
    setPageHelpTooltip (activePage);
    helpButton.onClick = [this] { if (onHelp) onHelp(); };
    addAndMakeVisible (helpButton);

    // The macro controls are added hidden. The initial refresh gives them a title, description and
    // tooltip before any value is set.
    for (int i = 0; i < 4; ++i)
    {
        macroControls[(size_t) i] = std::make_unique<MacroControl> (*this, i);
        addChildComponent (*macroControls[(size_t) i]);
        macroControls[(size_t) i]->refresh();
    }

    // The click handlers set the active page before telling onPageSelected, so the tab highlight
    // is already correct when the listener runs.
    for (const auto& row : kTabs)
        tabs[(size_t) row.page]->onClick = [this, page = row.page]
        {
            setActivePage (page);
            if (onPageSelected)
                onPageSelected (page);
        };
    // This syncs the toggle states with the default page. The page has not changed, so no repaint
    // is requested.
    setActivePage (activePage);

    readout.setValueTextStyle (10);
    addAndMakeVisible (readout);
    refreshReadout();

    for (size_t i = 0; i < sourceChips.size(); ++i)
    {
        const auto* source = matrix::findModSource (kChips[i].sourceId);
        jassert (source != nullptr);
        auto chip = std::make_unique<SourceChip> (source->id, source->chipLabel);
        // The tooltip text becomes the chip's description. The parameter tree lets a click open
        // the source-assignment menu.
        chip->setSource (source->id, source->chipLabel, kChips[i].tooltip, false);
        chip->setCompact (true);
        chip->setValueTreeState (parameters);
        addAndMakeVisible (*chip);
        sourceChips[i] = std::move (chip);
    }
}

StatusFooter::~StatusFooter() = default;

void StatusFooter::setActivePage (MainPage page)
{
    // The toggle states are rewritten on every call, but a repaint is requested only when the page
    // actually changes.
    const auto changed = page != activePage;
    activePage = page;
    for (int i = 0; i < kNumMainPages; ++i)
        tabs[(size_t) i]->setToggleState (i == (int) page, juce::dontSendNotification);
    if (changed)
        repaint();
}

void StatusFooter::setPageHelpTooltip (MainPage page)
{
    // Any page not named here, Sound included, gets "Sound".
    const char* name = page == MainPage::perform ? "Perform"
                     : page == MainPage::pattern ? "Pattern"
                     : page == MainPage::effects ? "Effects"
                     : page == MainPage::matrix  ? "Matrix"
                                                 : "Sound";
    helpButton.setTooltip (juce::String ("Help for ") + name);
    helpButton.setHelpText (juce::String ("Help for ") + name);
}

void StatusFooter::setCpuLoad (float percent)
{
    // A load equal to the current one within rounding is ignored, so the readout is not rebuilt
    // for every unchanged update.
    if (skelda::widgets::equalWithinRounding (percent, cpuLoad))
        return;
    cpuLoad = percent;
    refreshReadout();
}

void StatusFooter::setSampleRate (double rate)
{
    if (skelda::widgets::equalWithinRounding (rate, sampleRate))
        return;
    sampleRate = rate;
    refreshReadout();
}

void StatusFooter::setMacroName (int macro, const juce::String& name)
{
    if (! validMacro (macro) || macroNames[(size_t) macro] == name)
        return;
    macroNames[(size_t) macro] = name;
    // Only the named macro's control is refreshed, and only when the name changed.
    macroControls[(size_t) macro]->refresh();
}

void StatusFooter::setMacroValue (int macro, float value)
{
    if (! validMacro (macro))
        return;
    // This path is for values coming from outside, such as the host. It clamps and stores but
    // never calls onMacroValueChanged.
    value = juce::jlimit (0.0f, 1.0f, value);
    if (skelda::widgets::equalWithinRounding (value, macroValues[(size_t) macro]))
        return;
    macroValues[(size_t) macro] = value;
    macroControls[(size_t) macro]->refresh();
}

void StatusFooter::setMacroValueFromUi (int macro, float value)
{
    if (! validMacro (macro))
        return;
    value = juce::jlimit (0.0f, 1.0f, value);
    // onMacroValueChanged fires even when setMacroValue found the value unchanged and returned
    // early. It receives the clamped value, so 1.3 reports as 1.0.
    setMacroValue (macro, value);
    if (onMacroValueChanged)
        onMacroValueChanged (macro, value);
}

float StatusFooter::getMacroValue (int macro) const
{
    // An invalid macro index reads as 0 rather than failing.
    return validMacro (macro) ? macroValues[(size_t) macro] : 0.0f;
}

juce::String StatusFooter::getMacroName (int macro) const
{
    return validMacro (macro) ? macroNames[(size_t) macro] : juce::String();
}

juce::Rectangle<int> StatusFooter::lfoChipBounds() const
{
    // The result is the bounds of the chip whose id is lfo1, or an empty rectangle if there is
    // none.
    for (const auto& chip : sourceChips)
        if (chip != nullptr && chip->getSourceId() == "lfo1")
            return chip->getBounds();
    return {};
}

juce::String StatusFooter::rateText (double rate)
{
    return frequencyText (rate);
}

void StatusFooter::refreshReadout()
{
    readout.setLabel ("CPU");
    readout.setValueText (percentText (cpuLoad, ""));
    // The CPU value turns to the warning colour at 70% and above.
    readout.setValueColour (Palette::colour (cpuLoad >= 70.0f ? PaletteToken::semanticWarn : PaletteToken::textTertiary));
    readout.setTitle ("CPU load");
    // The help text reads "Audio ON", then the rate text, then for example "CPU 43%", separated by
    // middle dots.
    readout.setHelpText (juce::String ("Audio ON") + juce::String::fromUTF8 (" \xc2\xb7 ") + rateText (sampleRate)
                         + juce::String::fromUTF8 (" \xc2\xb7 ") + percentText (cpuLoad, "CPU "));
}

void StatusFooter::paletteChanged()
{
    refreshReadout();
    repaint();
}

void StatusFooter::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds();
    const auto x = (float) bounds.getX();
    // The row is centred vertically: a 40-pixel-high footer puts the 32-pixel row at y = 4.
    const auto top = (float) (bounds.getY() + (bounds.getHeight() - kRowHeight) / 2);
    const auto strip = juce::Rectangle<float> (x, top, (float) kStripWidth, (float) kRowHeight);
    const auto hair = Palette::colour (PaletteToken::borderHair);

    g.setColour (skelda::widgets::currentTheme().colour (skelda::widgets::ColourRole::surfaceRaised).withAlpha (0.18f));
    g.fillRoundedRectangle (strip, 2.0f);
    g.setColour (hair.withAlpha (0.38f));
    g.drawRoundedRectangle (strip.reduced (0.5f), 2.0f, 1.0f);

    g.setColour (hair.withAlpha (0.42f));
    // Each divider sits 12 pixels before the next group. At 556 it follows the 544-pixel strip and
    // precedes the chips at 568; at 1004 it follows the chip area ending at 1000; at 1228 it
    // follows the readout, which spans 1016 to 1216.
    for (const auto offset : { 556.0f, 1004.0f, 1228.0f })
        g.fillRect (x + offset, top + 4.0f, 1.0f, 24.0f);
}

void StatusFooter::resized()
{
    const auto bounds = getLocalBounds();
    const auto x = bounds.getX();
    const auto d = bounds.getY() + (bounds.getHeight() - kRowHeight) / 2;

    // Integer division: with five pages, each slot is 108 pixels wide and the last 4 pixels of the
    // strip stay empty.
    constexpr int slot = kStripWidth / kNumMainPages;
    for (int i = 0; i < kNumMainPages; ++i)
        tabs[(size_t) kSlotOrder[i]]->setBounds (x + i * slot, d, slot, kRowHeight);

    std::array<int, numSourceChips> widths {};
    int sum = 0;
    const auto font = skelda::widgets::fontFor (13);
    for (size_t i = 0; i < widths.size(); ++i)
    {
        // A chip is its label's width plus 18, but never narrower than 48.
        widths[i] = juce::jmax (48, skelda::widgets::textWidth (font, sourceChips[i]->getLabel()) + 18);
        sum += widths[i];
    }
    // Up to 408 pixels, the width left over is shared among the chips, and the first chips take
    // one extra pixel each from the remainder. For example, a total of 397 leaves 11: every chip
    // gets 2 more, and the first gets 1 more besides.
    const auto spare = juce::jmax (0, 408 - sum);
    int left = x + 568;
    const int right = x + 568 + 432;
    for (size_t i = 0; i < widths.size(); ++i)
    {
        const auto width = widths[i] + spare / numSourceChips + ((int) i < spare % numSourceChips ? 1 : 0);
        // Widths are clipped so that no chip runs past x + 1000, and a width never goes below
        // zero.
        sourceChips[i]->setBounds (left, d, juce::jmax (0, juce::jmin (width, right - left)), kRowHeight);
        left += width + 8;
    }

    readout.setBounds (x + 1016, d, 200, kRowHeight);
    helpButton.setBounds (x + 1304, d, 32, kRowHeight);

    // The macro controls get empty bounds and stay hidden in this layout. Their values, names and
    // accessibility text are still kept up to date by the setters.
    for (auto& control : macroControls)
    {
        control->setBounds ({});
        control->setVisible (false);
    }
}

} // namespace velmora::ui::widgets
