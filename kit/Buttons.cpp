/*
 * Paints four button kinds (chips, text commands with an optional icon, icon-only commands and
 * tabs) over one shared surface painter. Each class builds a SurfaceState from the framework's
 * hover and press flags plus its own focus, enabled, toggle and variant data. It hands that state
 * to paintSurfaceState for the background, then draws its label or icon in a colour chosen for the
 * same state. Every constructor runs setUpButton for focus, cursor and title, and setters that
 * change what is drawn call repaint so the next paint picks the change up.
 */
#include "kit/Buttons.h"

#include "kit/ReadableColour.h"
#include "kit/Typography.h"

namespace skelda::widgets
{
namespace
{
// Used both to draw every label and to measure CommandButton text in layoutFor, so the measured
// width matches the drawn one.
constexpr TextStyle buttonTextStyle = 9;
// Pixels trimmed from each side of a CommandButton before its icon and text are placed.
constexpr int textInset = 8;
// Space between icon and text; layoutFor drops it when either one has no width.
constexpr int iconGap = 4;
// How far the IconButton painter's box sits inside the bounds, capped in paintButton at half of
// each side so the box can never turn negative.
constexpr int iconInset = 4;

void setUpButton (juce::Button& button, const juce::String& title)
{
    button.setWantsKeyboardFocus (true);
    button.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    button.setTitle (title);
}

// Fills only the fields every button shares; callers add toggled or selected afterwards.
// hasKeyboardFocus (false) counts only this button's own focus, not a child's.
SurfaceState baseState (juce::Button& button, bool highlighted, bool down, int kind)
{
    SurfaceState state;
    state.highlighted = highlighted;
    state.down = down;
    state.focused = button.hasKeyboardFocus (false);
    state.enabled = button.isEnabled();
    state.kind = kind;
    state.component = &button;
    return state;
}

} // namespace

//==============================================================================
ChipButton::ChipButton (const juce::String& text, int v) : juce::Button (text), variant (v)
{
    setUpButton (*this, text);
    setTooltip (text);
}

ChipButton::~ChipButton() = default;

void ChipButton::setSelected (bool shouldBeSelected)
{
    selected = shouldBeSelected;
    repaint();
}

SurfaceState ChipButton::surfaceStateFor (bool highlighted, bool down)
{
    // Only variant 2 gives the destructive surface; any other value paints as a normal command.
    auto state = baseState (*this, highlighted, down,
                            variant == 2 ? SurfaceKind::destructiveCommand : SurfaceKind::command);
    // A selected chip reads as toggled even when the framework toggle is off, so it paints as the
    // active choice.
    state.toggled = getToggleState() || selected;
    state.selected = selected;
    return state;
}

void ChipButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto state = surfaceStateFor (highlighted, down);
    const auto bounds = getLocalBounds().toFloat();
    paintSurfaceState (g, bounds, state);
    drawText (g, buttonTextStyle, getButtonText(), bounds, textRoleForSurfaceState (state, variant),
              juce::Justification::centred);
}

//==============================================================================
CommandButton::CommandButton (const juce::String& text, int v) : juce::Button (text), variant (v)
{
    setUpButton (*this, text);
    setTooltip (text);
}

CommandButton::~CommandButton() = default;

void CommandButton::setVariant (int newVariant)
{
    variant = newVariant;
    repaint();
}

void CommandButton::setIcon (IconPainter painter, int sizePx)
{
    icon = std::move (painter);
    // Negative sizes clamp to 0; a zero-size icon is never painted and layoutFor drops its gap.
    iconSize = std::max (sizePx, 0);
    repaint();
}

CommandButton::Layout CommandButton::layoutFor (juce::Rectangle<int> bounds) const
{
    // Trims textInset from both sides, width floored at 0: bounds 100 wide give an area starting 8
    // in, 84 wide.
    const auto area = bounds.withTrimmedLeft (textInset).withWidth (std::max (0, bounds.getWidth() - 2 * textInset));
    // Without an icon the whole trimmed area is text and the icon rectangle stays empty.
    if (icon == nullptr)
        return { {}, area };

    const auto width = textWidth (buttonTextStyle, getButtonText());
    const auto gap = iconSize >= 1 && width >= 1 ? iconGap : 0;
    // The icon, gap and text block, capped at the area. Text 40 wide, icon 16 and gap 4 give 60;
    // in an 84-wide area x0 sits 12 further in.
    const auto content = std::min (width + iconSize + gap, area.getWidth());
    // The horizontal room the icon claims, which shrinks when the block is narrower than the icon
    // itself.
    const auto iconBox = std::min (content, iconSize);
    const auto x0 = area.getX() + (area.getWidth() - content) / 2;

    // The icon keeps its size even when the box is narrower; the text gives way.
    const juce::Rectangle<int> iconSquare (x0 + (iconBox - iconSize) / 2, bounds.getY() + (bounds.getHeight() - iconSize) / 2,
                                           iconSize, iconSize);
    const auto remaining = content - iconBox;
    // The text starts after the icon box and as much of the gap as fits. In the example: 16 + 4
    // past x0, leaving 40 for the text.
    const auto textX = x0 + iconBox + std::min (remaining, gap);
    const auto textW = std::max (0, x0 + content - textX);
    return { iconSquare, { textX, bounds.getY(), textW, bounds.getHeight() } };
}

SurfaceState CommandButton::surfaceStateFor (bool highlighted, bool down)
{
    auto state = baseState (*this, highlighted, down,
                            variant == 2 ? SurfaceKind::destructiveCommand : SurfaceKind::command);
    // Unlike ChipButton, only the framework toggle sets toggled here.
    state.toggled = getToggleState();
    return state;
}

void CommandButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto state = surfaceStateFor (highlighted, down);
    paintSurfaceState (g, getLocalBounds().toFloat(), state);

    const auto colour = textRoleForSurfaceState (state, variant);
    const auto layout = layoutFor (getLocalBounds());
    // Without an icon the text is centred in the full area; with one, layoutFor has already
    // centred the icon and text block, so the text is left-aligned in its slot.
    if (icon == nullptr)
    {
        drawText (g, buttonTextStyle, getButtonText(), layout.text.toFloat(), colour, juce::Justification::centred);
        return;
    }

    // A zero-size icon is skipped, but the text keeps its icon-aware placement.
    if (iconSize > 0)
        icon (g, layout.icon.toFloat(), colour);
    drawText (g, buttonTextStyle, getButtonText(), layout.text.toFloat(), colour, juce::Justification::centredLeft);
}

//==============================================================================
IconButton::IconButton (const juce::String& name, IconPainter iconPainter)
    : juce::Button (name), painter (std::move (iconPainter))
{
    setUpButton (*this, name);
    setTooltip (name);
}

IconButton::~IconButton() = default;

void IconButton::setIconPainter (IconPainter newPainter)
{
    painter = std::move (newPainter);
    repaint();
}

void IconButton::setState (int newState)
{
    // An unchanged state returns without repainting.
    if (newState == state)
        return;
    state = newState;
    repaint();
}

SurfaceState IconButton::surfaceStateFor (bool highlighted, bool down)
{
    // The surface depends on the toggle state only; `state` reaches the picture only through the
    // painter.
    auto surface = baseState (*this, highlighted, down, SurfaceKind::iconCommand);
    surface.toggled = getToggleState();
    return surface;
}

void IconButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto surface = surfaceStateFor (highlighted, down);
    const auto bounds = getLocalBounds().toFloat();
    paintSurfaceState (g, bounds, surface);

    // The icon colour uses variant 0 whatever the button is.
    if (painter != nullptr)
        painter (g, bounds.reduced (std::min (static_cast<float> (iconInset), bounds.getWidth() / 2.0f),
                                    std::min (static_cast<float> (iconInset), bounds.getHeight() / 2.0f)),
                 textRoleForSurfaceState (surface, 0));
}

//==============================================================================
Tab::Tab (const juce::String& text) : juce::Button (text)
{
    setUpButton (*this, text);
    // A click flips the toggle state, which marks the surface as selected and turns the label
    // primary.
    setClickingTogglesState (true);
    setSize (96, 44);
}

Tab::~Tab() = default;

void Tab::setVariant (int newVariant)
{
    if (newVariant == variant)
        return;
    variant = newVariant;
    repaint();
}

SurfaceState Tab::surfaceStateFor (bool highlighted, bool down)
{
    // Variant 1 paints a destructive command surface; any other value paints a toggle surface.
    auto state = baseState (*this, highlighted, down, variant == 1 ? SurfaceKind::destructiveCommand : SurfaceKind::toggle);
    state.selected = getToggleState();
    return state;
}

juce::Colour Tab::textColourFor (bool highlighted, bool down)
{
    const auto& theme = currentTheme();
    // Disabled overrides every other case, the destructive variant included.
    if (! isEnabled())
        return theme.colour (ColourRole::textDisabled);
    // The error colour is made for marks: as the label of a hovered or held
    // tab it is moved just far enough to read on what that state paints.
    if (variant == 1 && (highlighted || down))
        return readableOn (theme.colour (ColourRole::semanticError),
                           surfaceColourUnderText (surfaceStateFor (highlighted, down)));
    return theme.colour (getToggleState() ? ColourRole::textPrimary : ColourRole::textMuted);
}

void Tab::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto bounds = getLocalBounds().toFloat();
    paintSurfaceState (g, bounds, surfaceStateFor (highlighted, down));
    drawText (g, buttonTextStyle, getButtonText(), bounds, textColourFor (highlighted, down), juce::Justification::centred);
}

} // namespace skelda::widgets
