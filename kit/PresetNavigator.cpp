/*
 * Lays out and draws a preset bar: previous arrow, clickable name field with its position count,
 * next arrow and browse button, each button passing its click to the matching owner callback when
 * one is set. A left click on the name opens an inline editor over nameArea; committing a trimmed,
 * non-empty, changed name stores it and calls onRename, and both commit and cancel end in
 * closeEditor, which re-runs resized. A right click on the name hands the component to
 * presetActionsHandler. While the editor is open paint draws nothing of its own, and a modified
 * preset gets modifiedMarker right after the visible part of its name.
 */
#include "kit/PresetNavigator.h"

#include "kit/InlineValueEditor.h"
#include "kit/SurfaceState.h"
#include "kit/TextEditorStyle.h"
#include "kit/Theme.h"
#include "kit/Typography.h"

namespace skelda::widgets
{
namespace
{
constexpr int arrowWidth = 48;
constexpr int gap = 8;
constexpr int browseWidth = 104;
constexpr int nameLeftInset = arrowWidth + gap;
// The right inset is 8 + 48 + 8 + 104 = 168 px and the left one 56 px; at the default width of 452
// the name area runs from x 56 to 284, 228 px wide.
constexpr int nameRightInset = gap + arrowWidth + gap + browseWidth;
constexpr int nameTextStyle = 3;
constexpr int positionTextStyle = 13;
constexpr int browseTextStyle = 9;
constexpr int nameFieldStyle = 1;

SurfaceState surfaceFor (juce::Button& button, int kind, bool highlighted, bool down)
{
    SurfaceState state;
    state.kind = kind;
    state.highlighted = highlighted;
    state.down = down;
    // Focus is checked on the button itself, not its children.
    state.focused = button.hasKeyboardFocus (false);
    state.enabled = button.isEnabled();
    state.component = &button;
    return state;
}

juce::String twoDigits (int value)
{
    // Pads up to two digits without cutting longer numbers: 7 reads "07" and 123 stays "123".
    return juce::String (value).paddedLeft ('0', 2);
}
} // namespace

// ---- buttons

PresetNavigator::ArrowButton::ArrowButton (const juce::String& name, bool pointsNext)
    : juce::Button (name), next (pointsNext)
{
}

void PresetNavigator::ArrowButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto bounds = getLocalBounds().toFloat();
    paintSurfaceState (g, bounds, surfaceFor (*this, SurfaceKind::iconCommand, highlighted, down));

    const auto colour = ! isEnabled() ? themeColour (ColourRole::textDisabled)
                        : highlighted ? themeColour (ColourRole::textPrimary)
                                      : themeColour (ColourRole::textMuted);
    const auto box = juce::Rectangle<float> (18.0f, 22.0f).withCentre (bounds.getCentre());
    // next puts the chevron's tip on the right of its 18 x 22 box, otherwise on the left.
    const auto tipX = next ? box.getRight() : box.getX();
    const auto tailX = next ? box.getX() : box.getRight();

    juce::Path chevron;
    chevron.startNewSubPath (tailX, box.getY());
    chevron.lineTo (tipX, box.getCentreY());
    chevron.lineTo (tailX, box.getBottom());
    g.setColour (colour);
    g.strokePath (chevron, juce::PathStrokeType (1.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

PresetNavigator::BrowseButton::BrowseButton (const juce::String& text) : juce::Button (text)
{
    setButtonText (text);
}

void PresetNavigator::BrowseButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto bounds = getLocalBounds().toFloat();
    paintSurfaceState (g, bounds, surfaceFor (*this, SurfaceKind::command, highlighted, down));

    const auto enabled = isEnabled();
    const auto text = themeColour (enabled ? ColourRole::textPrimary : ColourRole::textDisabled);
    // The text keeps 4 px on each side and gives up 9 px more on the right to the chevron.
    const auto textWidth = juce::jmax (bounds.getWidth() - 8.0f, 0.0f);
    drawText (g, browseTextStyle, getButtonText(),
              { bounds.getX() + 4.0f, bounds.getY(), textWidth - juce::jmin (textWidth, 9.0f), bounds.getHeight() },
              text, juce::Justification::centred);

    const auto cx = bounds.getRight() - 9.0f;
    const auto cy = bounds.getCentreY();
    juce::Path chevron;
    chevron.startNewSubPath (cx - 2.5f, cy - 4.0f);
    chevron.lineTo (cx + 1.5f, cy);
    chevron.lineTo (cx - 2.5f, cy + 4.0f);
    g.setColour (text.withAlpha (enabled ? 0.74f : 0.32f));
    g.strokePath (chevron, juce::PathStrokeType (1.25f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

std::unique_ptr<PresetNavigator::ArrowButton> PresetNavigator::makeArrowButton (const juce::String& name,
                                                                                bool pointsNext)
{
    auto button = std::make_unique<ArrowButton> (name, pointsNext);
    button->setWantsKeyboardFocus (true);
    button->setMouseCursor (juce::MouseCursor::PointingHandCursor);
    button->setTitle (pointsNext ? "Next preset" : "Previous preset");
    button->setTooltip (pointsNext ? "Load the next preset in this category."
                                   : "Load the previous preset in this category.");
    return button;
}

// ---- navigator

PresetNavigator::PresetNavigator()
    : previousButton (makeArrowButton ("prev", false)),
      nextButton (makeArrowButton ("next", true)),
      browseButton (std::make_unique<BrowseButton> ("BROWSE"))
{
    browseButton->setWantsKeyboardFocus (true);
    browseButton->setMouseCursor (juce::MouseCursor::PointingHandCursor);
    browseButton->setTitle ("Browse presets");
    browseButton->setTooltip ("Open the preset browser.");

    // Each callback is looked up at click time, so the owner may set or replace it after
    // construction.
    previousButton->onClick = [this] { if (onPrevious) onPrevious(); };
    nextButton->onClick = [this] { if (onNext) onNext(); };
    browseButton->onClick = [this] { if (onBrowse) onBrowse(); };

    addAndMakeVisible (*previousButton);
    addAndMakeVisible (*nextButton);
    addAndMakeVisible (*browseButton);

    setTooltip ("Click name to rename - right-click for preset actions");
    setSize (452, 48);
}

PresetNavigator::~PresetNavigator()
{
    // The actions handler is dropped before any open editor is closed.
    presetActionsHandler = nullptr;
    closeEditor();
}

void PresetNavigator::setPresetName (const juce::String& name)
{
    presetName = name;
    repaint();
}

void PresetNavigator::setModified (bool isModified)
{
    if (modified == isModified)
        return;
    modified = isModified;
    repaint();
}

void PresetNavigator::setPosition (int newPosition, int newCount)
{
    // Both are held at 1 or more, so 0 and 0 read "01 / 01"; position is not limited to count.
    position = juce::jmax (newPosition, 1);
    count = juce::jmax (newCount, 1);
    repaint();
}

juce::String PresetNavigator::positionText() const
{
    return twoDigits (position) + " / " + twoDigits (count);
}

void PresetNavigator::setPresetActionsHandler (std::function<void (juce::Component&)> handler)
{
    presetActionsHandler = std::move (handler);
}

juce::Rectangle<int> PresetNavigator::nameArea() const
{
    auto area = getLocalBounds();
    // Each inset is capped at the remaining width, so a narrow navigator gets an empty name area,
    // never a negative one.
    area.removeFromLeft (juce::jmin (area.getWidth(), nameLeftInset));
    area.removeFromRight (juce::jmin (area.getWidth(), nameRightInset));
    return area;
}

void PresetNavigator::resized()
{
    auto area = getLocalBounds();
    // At width 452: previous takes 0 to 48, next 292 to 340 and browse 348 to 452, leaving the
    // name 56 to 284, the same span nameArea gives.
    previousButton->setBounds (area.removeFromLeft (juce::jmin (area.getWidth(), arrowWidth)));
    area.removeFromLeft (juce::jmin (area.getWidth(), gap));

    // The name takes what the right-hand buttons leave.
    auto right = area.removeFromRight (juce::jmin (area.getWidth(), nameRightInset - gap));
    area.removeFromRight (juce::jmin (area.getWidth(), gap));
    nextButton->setBounds (right.removeFromLeft (juce::jmin (right.getWidth(), arrowWidth)));
    right.removeFromLeft (juce::jmin (right.getWidth(), gap));
    browseButton->setBounds (right.removeFromLeft (juce::jmin (right.getWidth(), browseWidth)));

    if (nameEditor != nullptr)
        nameEditor->setBounds (nameArea());
}

void PresetNavigator::mouseDown (const juce::MouseEvent& event)
{
    // Presses between the buttons outside the name area do nothing.
    if (! nameArea().contains (event.getPosition()))
        return;

    if (event.mods.isRightButtonDown())
    {
        // The handler is called through a copy, so it runs to its end even if it sets a new one.
        if (auto handler = presetActionsHandler)
            handler (*this);
        return;
    }
    // Any press other than the right button opens the editor.
    beginPresetNameEdit();
}

void PresetNavigator::mouseMove (const juce::MouseEvent& event)
{
    const auto hovered = nameArea().contains (event.getPosition());
    if (hovered != nameHovered)
    {
        nameHovered = hovered;
        // Only the name area is repainted, and only when the hover state flips.
        repaint (nameArea());
    }
}

void PresetNavigator::mouseExit (const juce::MouseEvent&)
{
    if (nameHovered)
    {
        nameHovered = false;
        repaint (nameArea());
    }
}

void PresetNavigator::beginPresetNameEdit()
{
    // An open editor is kept, never replaced by a second one.
    if (nameEditor != nullptr)
        return;

    inline_value_editor::Config config;
    config.text = presetName;
    config.font = fontFor (nameTextStyle);
    config.justification = juce::Justification::centredLeft;
    config.indentLeft = 8;
    config.indentTop = 0;
    config.onCommit = [this] (const juce::String&) { commitPresetNameEdit(); };
    config.onCancel = [this] { cancelPresetNameEdit(); };

    nameEditor = inline_value_editor::begin (*this, nameArea(), std::move (config));
    // Font and indents are set again after styleTextEditor, so the name font and the 8 px indent
    // are what remain.
    styleTextEditor (*nameEditor, nameFieldStyle);
    nameEditor->applyFontToAllText (fontFor (nameTextStyle), true);
    nameEditor->setIndents (8, 0);
    // The whole name is selected, so typing replaces it.
    nameEditor->selectAll();
    resized();
    repaint();
}

void PresetNavigator::commitPresetNameEdit()
{
    if (nameEditor == nullptr)
        return;

    // The text is read before closeEditor destroys the editor; the string passed to onCommit is
    // not used. "  Pad 2 " becomes "Pad 2".
    const auto name = nameEditor->getText().trim();
    closeEditor();
    // The field opened with the name: committing it untouched renames nothing.
    if (name.isNotEmpty() && name != presetName)
    {
        presetName = name;
        // onRename is called through a copy, so it runs to its end even if it replaces itself.
        if (auto callback = onRename)
            callback (name);
    }
    repaint();
}

void PresetNavigator::cancelPresetNameEdit()
{
    if (nameEditor == nullptr)
        return;
    closeEditor();
    repaint();
}

void PresetNavigator::closeEditor()
{
    // Taken out of the member first: deleting a focused editor may report
    // its focus loss, which must find no editor left to commit.
    auto editor = std::move (nameEditor);
    editor.reset();
    resized();
}

void PresetNavigator::paint (juce::Graphics& g)
{
    // The editor sits over the name area; the buttons are child components and draw themselves.
    if (nameEditor != nullptr)
        return;

    const auto area = nameArea().toFloat();
    SurfaceState state;
    state.kind = SurfaceKind::textInput;
    state.highlighted = nameHovered;
    state.enabled = true;
    state.component = this;
    paintSurfaceState (g, area, state);

    auto inner = area.reduced (8.0f, 0.0f);
    const auto text = positionText();
    // The position box fits its text plus 8 px, never wider than the inner area, and is
    // right-aligned; 8 px then separate it from the name.
    const auto boxWidth = juce::jmin ((float) textWidth (positionTextStyle, text) + 8.0f,
                                      inner.getWidth());
    const auto box = inner.removeFromRight (boxWidth);
    drawText (g, positionTextStyle, text, box, themeColour (ColourRole::textMuted), juce::Justification::centredLeft);

    inner.removeFromRight (juce::jmin (inner.getWidth(), 8.0f));
    const auto colour = themeColour (ColourRole::textPrimary);
    if (! modified)
    {
        drawText (g, nameTextStyle, presetName, inner, colour, juce::Justification::centredLeft);
        return;
    }

    // A name too long to fit gives up its end to the ellipsis, never the
    // marker, which follows what is drawn of the name.
    const auto markerWidth = juce::jmin ((float) textWidth (nameTextStyle, modifiedMarker), inner.getWidth());
    // The name gets its own width or what the marker leaves, whichever is less: a name 80 px wide
    // in 150 px with a 10 px marker keeps all 80.
    const auto nameWidth = juce::jmin ((float) textWidth (nameTextStyle, presetName), inner.getWidth() - markerWidth);
    juce::GlyphArrangement drawnName;
    // The name is laid out with an ellipsis at the width it gets, to find where its drawn glyphs
    // end.
    drawnName.addCurtailedLineOfText (fontFor (nameTextStyle), presetName, 0.0f, 0.0f, nameWidth, true);
    const auto drawnWidth = juce::jmin (drawnName.getBoundingBox (0, -1, true).getRight(), nameWidth);
    drawText (g, nameTextStyle, presetName, inner.withWidth (nameWidth), colour, juce::Justification::centredLeft);
    // The marker starts where the drawn name ends, not at the end of the width reserved for the
    // name.
    drawText (g, nameTextStyle, modifiedMarker, inner.withTrimmedLeft (drawnWidth).withWidth (markerWidth), colour,
              juce::Justification::centredLeft);
}

} // namespace skelda::widgets
