/*
 * Paints framework buttons, combo boxes and labels for the editor. Each background goes to the
 * kit's paintSurfaceState, with a kind read from the component's "velmora.surfaceVariant"
 * property. Text, the arrow well and the chevron are then drawn on top in palette colours.
 * drawComboBox and positionComboBoxText both ask choiceStyleFor, so the arrow well and the label's
 * reserved width always come from the same style row for a given box. applyPaletteColours runs at
 * construction and whenever the theme changes; it copies palette colours into the framework colour
 * ids that menus, tooltips, scroll bars and editors read, then repaints open windows that use this
 * look.
 */
#include "ui/editor/LookAndFeel.h"

#include "kit/ChoiceDropdown.h"
#include "ui/editor/Palette.h"
#include "ui/editor/Typography.h"

#include <array>
#include <string_view>

namespace velmora::ui
{

namespace
{
using skelda::widgets::SurfaceKind;

// One row of the variant table: the text a control may store in its property, and the kit kind
// that text selects.
struct SurfaceVariantName
{
    std::string_view text;
    int kind;
};

// Some kinds have two spellings (choiceField and choice, valueField and valueInput, iconButton and
// icon, plotPanel and plot), so either text picks the same kind. Lookup takes the first row that
// matches.
constexpr std::array<SurfaceVariantName, 21> kSurfaceVariants { {
    { "destructiveCommand", SurfaceKind::destructiveCommand },
    { "iconCommand", SurfaceKind::iconCommand },
    { "choice", SurfaceKind::choice },
    { "choiceField", SurfaceKind::choice },
    { "menuChoice", SurfaceKind::menuChoice },
    { "stepper", SurfaceKind::stepper },
    { "toggle", SurfaceKind::toggle },
    { "textInput", SurfaceKind::textInput },
    { "valueInput", SurfaceKind::valueInput },
    { "valueField", SurfaceKind::valueInput },
    { "scrubValue", SurfaceKind::scrubValue },
    { "readout", SurfaceKind::readout },
    { "value", SurfaceKind::value },
    { "icon", SurfaceKind::icon },
    { "iconButton", SurfaceKind::icon },
    { "waveCell", SurfaceKind::waveCell },
    { "statusChip", SurfaceKind::statusChip },
    { "row", SurfaceKind::row },
    { "macro", SurfaceKind::macro },
    { "plot", SurfaceKind::plot },
    { "plotPanel", SurfaceKind::plot },
} };

// The key surfaceKindForComponent reads; a control sets it to one of the table's texts to change
// how its surface is painted.
const juce::Identifier kSurfaceVariantProperty { "velmora.surfaceVariant" };

// How a combo box lays out its text and arrow well.
struct ChoiceStyle
{
    int arrowWidth;    // the well at the right edge
    int chevronOffset; // chevron centre, from the right edge
    int textInset;     // text start, from the left edge
    int reservedWidth; // kept free of text at the right
    int fontKind;      // 0 header, 1 compact, 2 normal
};

// Worked numbers for the normal style in a 120 x 24 box: the well spans x 91 to 119, the divider
// sits at x 91, and the chevron is centred at x 105.
constexpr ChoiceStyle kHeaderChoice { 18, 8, 4, 20, 0 };
constexpr ChoiceStyle kCompactChoice { 20, 9, 5, 24, 1 };
constexpr ChoiceStyle kNormalChoice { 30, 15, 8, 34, 2 };

// A missing property reads as false, so a box that never set a flag gets the normal style.
bool flagProperty (const juce::Component& component, const char* name)
{
    return (bool) component.getProperties().getWithDefault (juce::Identifier (name), false);
}

// The header style wins over the compact one when a box carries both flags.
const ChoiceStyle& choiceStyleFor (const juce::ComboBox& box)
{
    using skelda::widgets::ChoiceDropdown;
    if (flagProperty (box, ChoiceDropdown::headerProperty))
        return kHeaderChoice;
    // Either of the two compact flags selects the compact style.
    if (flagProperty (box, ChoiceDropdown::compactProperty) || flagProperty (box, ChoiceDropdown::productCompactProperty))
        return kCompactChoice;
    return kNormalChoice;
}

} // namespace

int surfaceKindForComponent (const juce::Component& component, int defaultKind)
{
    // getVarPointer gives null when the property was never set, so such controls return the
    // default without any string comparison.
    const auto* value = component.getProperties().getVarPointer (kSurfaceVariantProperty);
    if (value == nullptr)
        return defaultKind;

    const auto text = value->toString();
    // Linear scan over the 21 rows. The juce::String is built with the view's explicit size,
    // because a string_view's data need not end in a null.
    for (const auto& row : kSurfaceVariants)
        if (text == juce::String (row.text.data(), row.text.size()))
            return row.kind;
    return defaultKind;
}

// Colours are set once here, so a new look already matches the current palette before any theme
// change.
LookAndFeel::LookAndFeel() { applyPaletteColours(); }

void LookAndFeel::applyPaletteColours()
{
    using T = PaletteToken;
    const auto none = juce::Colours::transparentBlack;

    struct Row
    {
        int colourId;
        juce::Colour colour;
    };
    // Labels get a transparent background and outline, so drawLabel's fillAll and drawRect paint
    // nothing unless a label sets those ids itself. The highlighted menu row is the surface
    // brightened by 0.1. Selected editor text is primary text at 18% alpha.
    const Row rows[] {
        { juce::Label::textColourId, Palette::colour (T::textPrimary) },
        { juce::Label::textWhenEditingColourId, Palette::colour (T::textPrimary) },
        { juce::Label::backgroundColourId, none },
        { juce::Label::outlineColourId, none },
        { juce::TextButton::textColourOnId, Palette::colour (T::textPrimary) },
        { juce::TextButton::textColourOffId, Palette::colour (T::textSecondary) },
        { juce::TextButton::buttonColourId, Palette::colour (T::bgSurface2) },
        { juce::TextButton::buttonOnColourId, Palette::colour (T::bgSurface2) },
        { juce::ComboBox::textColourId, Palette::colour (T::textPrimary) },
        { juce::ComboBox::backgroundColourId, Palette::colour (T::bgSurface2) },
        { juce::ComboBox::buttonColourId, Palette::colour (T::bgSurface2) },
        { juce::ComboBox::outlineColourId, Palette::colour (T::borderHair) },
        { juce::ComboBox::arrowColourId, Palette::colour (T::textSecondary) },
        { juce::ComboBox::focusedOutlineColourId, Palette::colour (T::borderFocus) },
        { juce::PopupMenu::textColourId, Palette::colour (T::textPrimary) },
        { juce::PopupMenu::highlightedTextColourId, Palette::colour (T::textPrimary) },
        { juce::PopupMenu::headerTextColourId, Palette::colour (T::textSecondary) },
        { juce::PopupMenu::backgroundColourId, Palette::colour (T::bgSurface2) },
        { juce::PopupMenu::highlightedBackgroundColourId, Palette::colour (T::bgSurface2).brighter (0.1f) },
        { juce::TooltipWindow::textColourId, Palette::colour (T::textPrimary) },
        { juce::TooltipWindow::backgroundColourId, Palette::colour (T::bgSurface2) },
        { juce::TooltipWindow::outlineColourId, Palette::colour (T::borderHair) },
        { juce::ScrollBar::thumbColourId, Palette::colour (T::textTertiary) },
        { juce::ScrollBar::trackColourId, Palette::colour (T::bgSurface) },
        { juce::TextEditor::textColourId, Palette::colour (T::textPrimary) },
        { juce::TextEditor::highlightedTextColourId, Palette::colour (T::textPrimary) },
        { juce::CaretComponent::caretColourId, Palette::colour (T::textPrimary) },
        { juce::TextEditor::backgroundColourId, Palette::colour (T::bgSurface2) },
        { juce::TextEditor::outlineColourId, Palette::colour (T::borderHair) },
        { juce::TextEditor::focusedOutlineColourId, Palette::colour (T::borderFocus) },
        { juce::TextEditor::highlightColourId, Palette::colour (T::textPrimary).withAlpha (0.18f) },
    };

    // These are the look's defaults; a component that sets its own colour for an id keeps it.
    for (const auto& row : rows)
        setColour (row.colourId, row.colour);

    // A menu open while the theme changes is a window of its own that nothing
    // else repaints.
    auto& desktop = juce::Desktop::getInstance();
    // Only top-level desktop components are visited. The comparison is by address, so windows
    // drawn with another look are left alone.
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = desktop.getComponent (i); &window->getLookAndFeel() == this)
            window->repaint();
}

//==============================================================================
void LookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool highlighted,
                                        bool down)
{
    // The background colour the framework passes is ignored; the kit paints from this state alone.
    skelda::widgets::SurfaceState state;
    state.highlighted = highlighted;
    state.down = down;
    state.toggled = button.getToggleState();
    state.focused = button.hasKeyboardFocus (false);
    state.enabled = button.isEnabled();
    // A plain button paints as a command unless its property names another kind.
    state.kind = surfaceKindForComponent (button, SurfaceKind::command);
    state.component = &button;
    skelda::widgets::paintSurfaceState (g, button.getLocalBounds().toFloat(), state);
}

juce::Font LookAndFeel::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    // Below 20 px the font shrinks with the button: height 16 gives an 8 px font, and height 12
    // gives 4, which is raised to 8. At 20 px and above the role font keeps its own height.
    auto font = fontForTextRole (13);
    // Small buttons keep 4 px above and below the text, down to an 8 px font.
    if (buttonHeight < 20)
        font.setHeight ((float) juce::jmax (buttonHeight - 8, 8));
    return font;
}

void LookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool)
{
    // Disabled wins over everything else, so a disabled, toggled button still uses the disabled
    // colour. Highlighted or toggled buttons get the control text colour; all others get secondary
    // text.
    const auto colour = ! button.isEnabled()                           ? Palette::colour (PaletteToken::textDisabled)
                        : highlighted || button.getToggleState() ? Palette::colour (PaletteToken::controlText)
                                                                       : Palette::colour (PaletteToken::textSecondary);
    g.setColour (colour);
    g.setFont (getTextButtonFont (button, button.getHeight()));

    auto area = button.getLocalBounds();
    // 8 px of padding on each side. A 100 px button draws text in x 8 to 92. The width is clamped
    // at 0, so buttons narrower than 16 px get an empty area instead of a negative width.
    area = area.withTrimmedLeft (8).withWidth (juce::jmax (0, area.getWidth() - 16));
    // Drawn in capitals on one line; drawFittedText squeezes or truncates text that does not fit.
    g.drawFittedText (button.getButtonText().toUpperCase(), area, juce::Justification::centred, 1);
}

//==============================================================================
void LookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int, int, int, int,
                                juce::ComboBox& box)
{
    const bool enabled = box.isEnabled();

    skelda::widgets::SurfaceState state;
    // Passing true counts the mouse over the box's child label as hovering the box.
    state.highlighted = box.isMouseOverOrDragging (true);
    state.down = isButtonDown;
    state.focused = box.hasKeyboardFocus (false);
    state.enabled = enabled;
    state.kind = surfaceKindForComponent (box, SurfaceKind::choice);
    state.component = &box;
    skelda::widgets::paintSurfaceState (g, juce::Rectangle<int> (0, 0, width, height).toFloat(), state);

    const auto& style = choiceStyleFor (box);
    const int a = style.arrowWidth;

    // The well is inset 1 px at the top, right and bottom. Both sizes are clamped at 0 so tiny
    // boxes draw nothing.
    const juce::Rectangle<int> well (width - a + 1, 1, juce::jmax (0, a - 2), juce::jmax (0, height - 2));
    // Disabled boxes drop the well to 0.24 alpha from 0.72; the divider below follows the same
    // rule.
    g.setColour (Palette::colour (PaletteToken::controlDropdownBgActive).withAlpha (enabled ? 0.72f : 0.24f));
    g.fillRoundedRectangle (well.toFloat(), 2.0f);

    // A 1 px line at the well's left edge, 5 px short of the top and bottom; a 24 px box gives a
    // 14 px line.
    const juce::Rectangle<int> divider (width - a + 1, 5, 1, juce::jmax (0, height - 10));
    g.setColour (Palette::colour (PaletteToken::controlDropdownBorder).withAlpha (enabled ? 0.82f : 0.24f));
    g.fillRect (divider);

    // An 8 px wide, 4 px tall V centred on the box's vertical middle at chevronOffset from the
    // right.
    const auto cx = (float) (width - style.chevronOffset);
    const auto cy = (float) height / 2.0f;
    juce::Path chevron;
    chevron.startNewSubPath (cx - 4.0f, cy - 2.0f);
    chevron.lineTo (cx, cy + 2.0f);
    chevron.lineTo (cx + 4.0f, cy - 2.0f);
    g.setColour (enabled ? Palette::colour (PaletteToken::controlDropdownMark)
                         : Palette::colour (PaletteToken::textDisabled));
    g.strokePath (chevron, juce::PathStrokeType (1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

juce::Font LookAndFeel::getComboBoxFont (juce::ComboBox&) { return fontForTextRole (6); }

void LookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    const auto& style = choiceStyleFor (box);
    // The label starts textInset from the left and is 2 px shorter than the box. Its width is the
    // box width minus reservedWidth, so a 120 px normal box gives 86.
    label.setBounds (style.textInset, 1, box.getWidth() - style.reservedWidth, box.getHeight() - 2);

    // The font is chosen from the same style row as the bounds; the default branch covers the
    // normal style.
    switch (style.fontKind)
    {
        case 0: label.setFont (fontForTextRole (2)); break;
        case 1: label.setFont (fontForTextRoleInFace (6, 2)); break;
        default: label.setFont (getComboBoxFont (box)); break;
    }
    // Copied so the label follows whatever justification was set on the box.
    label.setJustificationType (box.getJustificationType());
}

//==============================================================================
void LookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    g.fillAll (label.findColour (juce::Label::backgroundColourId));

    // While the label is being edited, its text editor shows the text, so only the outline is
    // handled here.
    if (! label.isBeingEdited())
    {
        // A disabled label draws its text and outline at half alpha.
        const auto alpha = label.isEnabled() ? 1.0f : 0.5f;
        const auto font = getLabelFont (label);

        g.setColour (label.findColour (juce::Label::textColourId).withMultipliedAlpha (alpha));
        g.setFont (font);

        const auto area = getLabelBorderSize (label).subtractedFrom (label.getLocalBounds());
        // Text is drawn in capitals. The line limit is how many font heights fit, and at least
        // one: a 40 px area with a 13 px font allows 3 lines.
        g.drawFittedText (label.getText().toUpperCase(), area, label.getJustificationType(),
                          juce::jmax (1, (int) ((float) area.getHeight() / font.getHeight())),
                          label.getMinimumHorizontalScale());

        g.setColour (label.findColour (juce::Label::outlineColourId).withMultipliedAlpha (alpha));
    }
    else if (label.isEnabled())
    {
        g.setColour (label.findColour (juce::Label::outlineColourId));
    }

    // Drawn around the whole label in whichever colour the branch above set.
    g.drawRect (label.getLocalBounds());
}

// Returns the label's own font, so a font set on a label, including the fonts positionComboBoxText
// gives a combo box's label, is the one drawn.
juce::Font LookAndFeel::getLabelFont (juce::Label& label) { return label.getFont(); }

//==============================================================================
juce::Font LookAndFeel::getAlertWindowTitleFont() { return fontForTextRole (1); }
// Alert messages, general alert text and popup menus share one text role, so they stay the same
// size.
juce::Font LookAndFeel::getAlertWindowMessageFont() { return fontForTextRole (4); }
juce::Font LookAndFeel::getAlertWindowFont() { return fontForTextRole (4); }
juce::Font LookAndFeel::getPopupMenuFont() { return fontForTextRole (4); }
juce::Font LookAndFeel::getSliderPopupFont (juce::Slider&) { return fontForTextRole (6); }

} // namespace velmora::ui
