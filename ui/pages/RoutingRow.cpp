/*
 * Shows and edits one modulation-matrix slot as a row, reading every value from the parameter tree
 * rather than keeping copies. Free functions classify a slot as empty, incomplete or active,
 * report whether it holds anything to clear, and compute the column split that the row's layout
 * and painting share. An async listener on all of the slot's parameters calls refresh and
 * syncDepthBar. Any edit, made here, elsewhere or by the host, therefore restyles the row and
 * moves its depth bar. Edits go back as begin/set/end gestures, and a clear writes all of them
 * inside one undo step; mouse and focus relays turn activity on child controls into hover and
 * selection callbacks.
 */
#include "ui/pages/RoutingRow.h"

#include "kit/SurfaceState.h"
#include "processor/PluginProcessor.h"
#include "ui/editor/IconSet.h"
#include "ui/editor/ModSources.h"
#include "ui/editor/Palette.h"
#include "ui/editor/RouteFunctions.h"
#include "ui/editor/Typography.h"

#include <array>
#include <cmath>

namespace velmora::ui::widgets
{

namespace
{
// Below this magnitude a depth is silent: such a target does not make a route.
constexpr float kSilentDepth = 0.0001f;
// Trimmed from both ends of the row before any column is cut.
constexpr int kRowSideInset = 8;

// Opacities of an empty and an incomplete slot's controls: the lowest at
// which their texts still read on every built-in theme.
constexpr float kEmptyAlpha = 0.9f;
constexpr float kIncompleteAlpha = 0.95f;

// Mode and curve ids are built here by hand; an id that matches no parameter makes every lookup
// below return null and read as index 0.
juce::String modeParamId (int slot) { return "matrix" + juce::String (slot) + "Mode"; }
juce::String curveParamId (int slot) { return "matrix" + juce::String (slot) + "Curve"; }

// A choice's index; 0 when the parameter is missing or not a choice.
int choiceIndexOrZero (juce::AudioProcessorValueTreeState& tree, const juce::String& id)
{
    // The cast also turns a float or bool parameter stored at this id into 0.
    auto* choice = dynamic_cast<juce::AudioParameterChoice*> (tree.getParameter (id));
    return choice != nullptr ? choice->getIndex() : 0;
}

float rawValueOrZero (juce::AudioProcessorValueTreeState& tree, const juce::String& id)
{
    // The raw value is in the parameter's own range, not normalised, so kSilentDepth is compared
    // against the real depth.
    auto* value = tree.getRawParameterValue (id);
    return value != nullptr ? value->load() : 0.0f;
}

// Both flags are ORed over every target of a slot, so one qualifying target is enough.
struct TargetScan
{
    bool anyLive = false;    // a destination with an audible depth
    bool anySetting = false; // a destination or an audible depth
};

TargetScan scanTargets (juce::AudioProcessorValueTreeState& tree, int slot)
{
    TargetScan scan;
    for (int target = 1; target <= matrix::kNumRouteTargets; ++target)
    {
        // Destination index 0 means no destination.
        const bool hasDestination = choiceIndexOrZero (tree, matrix::targetDestParamId (slot, target)) > 0;
        // Only the magnitude counts, so depths of -0.5 and 0.5 are equally audible.
        const bool hasDepth = std::abs (rawValueOrZero (tree, matrix::targetDepthParamId (slot, target))) > kSilentDepth;
        // Liveness needs destination and depth on the same target. A destination on target 1 with
        // a depth only on target 2 gives anyLive false but anySetting true.
        scan.anyLive = scan.anyLive || (hasDestination && hasDepth);
        scan.anySetting = scan.anySetting || hasDestination || hasDepth;
    }
    return scan;
}

// Every routing parameter of one slot: source, mode, curve, then each target's destination and depth.
juce::StringArray slotParameterIds (int slot)
{
    juce::StringArray ids { matrix::slotSourceParamId (slot), modeParamId (slot), curveParamId (slot) };
    for (int target = 1; target <= matrix::kNumRouteTargets; ++target)
    {
        ids.add (matrix::targetDestParamId (slot, target));
        ids.add (matrix::targetDepthParamId (slot, target));
    }
    return ids;
}

// One gesture per parameter, as a host expects from a user edit.
void setNormalised (juce::RangedAudioParameter* parameter, float normalised)
{
    if (parameter == nullptr)
        return;
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (normalised);
    parameter->endChangeGesture();
}

// Each side is capped, never stretched. A 104 x 96 column with caps 104 and 48 yields a 104 x 48
// rectangle centred vertically; a column narrower than the cap keeps its own width.
juce::Rectangle<int> centredIn (juce::Rectangle<int> column, int maxWidth, int maxHeight)
{
    return column.withSizeKeepingCentre (juce::jmin (maxWidth, column.getWidth()),
                                         juce::jmin (maxHeight, column.getHeight()));
}

// Any state other than incomplete or active, out-of-range values included, selects the empty
// value.
template <typename T>
T byState (int state, T empty, T incomplete, T active)
{
    return state == route_states::active ? active : state == route_states::incomplete ? incomplete : empty;
}

} // namespace

//==============================================================================
int slotRouteState (juce::AudioProcessorValueTreeState& tree, int slot)
{
    // An out-of-range slot is clamped rather than rejected: slot 0 reads slot 1.
    slot = juce::jlimit (1, matrix::kNumRouteSlots, slot);
    const bool hasSource = choiceIndexOrZero (tree, matrix::slotSourceParamId (slot)) > 0;
    const auto scan = scanTargets (tree, slot);

    // A source with a destination but depth 0 is incomplete, and so is a depth set with no source;
    // only a source plus a live target is active.
    if (hasSource && scan.anyLive)
        return route_states::active;
    if (hasSource || scan.anySetting)
        return route_states::incomplete;
    return route_states::empty;
}

bool slotHasSettings (juce::AudioProcessorValueTreeState& tree, int slot)
{
    slot = juce::jlimit (1, matrix::kNumRouteSlots, slot);
    // Unlike the route state, a mode or curve off index 0 also counts. An empty-looking slot with
    // a chosen mode is therefore still clearable, which is the "preconfigured" case in
    // updateClearButton.
    return choiceIndexOrZero (tree, matrix::slotSourceParamId (slot)) > 0
           || choiceIndexOrZero (tree, modeParamId (slot)) > 0 || choiceIndexOrZero (tree, curveParamId (slot)) > 0
           || scanTargets (tree, slot).anySetting;
}

const juce::StringArray& routingModeLabels()
{
    // Built once on first call; the returned reference stays valid for the rest of the program.
    static const juce::StringArray labels { "+", "-", juce::String::fromUTF8 ("\xc2\xb1"), "ABS" };
    return labels;
}

const juce::StringArray& routingCurveLabels()
{
    static const juce::StringArray labels { "LIN", "EXP" };
    return labels;
}

RoutingRowColumns routingRowColumns (juce::Rectangle<int> bounds)
{
    auto area = bounds;
    // Every cut takes at most what is left, so widths shrink from the middle out.
    const auto fromLeft = [&area] (int width) { return area.removeFromLeft (juce::jmin (width, area.getWidth())); };
    const auto fromRight = [&area] (int width) { return area.removeFromRight (juce::jmin (width, area.getWidth())); };

    // At the page's row width (664) these leave the depth column the bar's
    // narrow track: the mode cells are as narrow as "ABS" allows.
    RoutingRowColumns columns;
    fromLeft (kRowSideInset);
    fromRight (kRowSideInset);
    columns.slot = fromLeft (32);
    fromLeft (8);
    columns.source = fromLeft (104);
    fromLeft (8);
    columns.destination = fromLeft (128);
    fromLeft (8);
    columns.clear = fromRight (48);
    fromRight (8);
    columns.curve = fromRight (72);
    fromRight (8);
    columns.mode = fromRight (112);
    fromRight (8);
    // Worked at 664 px: 16 px of inset, then 288 px on the left and 256 px on the right, leaves
    // 104 px for depth. At the row's own 704 px width, depth gets 144 px.
    columns.depth = area;
    return columns;
}

//==============================================================================
RoutingRow::RoutingRow (juce::AudioProcessorValueTreeState& treeToUse, int slotNumber)
    : tree (treeToUse),
      slot (juce::jlimit (1, matrix::kNumRouteSlots, slotNumber)),
      slotText (juce::String (slot)),
      clearButton ("Clear modulation slot", makeIconPainter (IconKind::close, 16)),
      accentColour (Palette::colour (PaletteToken::accentPrimary))
{
    setTitle ("Modulation route " + slotText);

    // A placeholder "off" chip; the refresh at the end of the constructor replaces it with the
    // slot's actual source.
    sourceChip = std::make_unique<SourceChip> ("off", "OFF");
    sourceChip->setDraggable (false);
    sourceChip->setOnClick ([this] { showSourceMenu(); });

    // Without its parameter the dropdown stays an empty list: a framework
    // attachment to a missing parameter would crash.
    const auto destinationId = matrix::targetDestParamId (slot, 1);
    destinationDropdown = tree.getParameter (destinationId) != nullptr
                              ? std::make_unique<skelda::widgets::ChoiceDropdown> (tree, destinationId,
                                                                                   "Modulation destination")
                              : std::make_unique<skelda::widgets::ChoiceDropdown> ("Modulation destination");
    destinationDropdown->getComboBox().setTooltip ("Select where this modulation source is routed to");
    // The names the source chips' menus offer too, from one function.
    auto& destinations = destinationDropdown->getComboBox();
    // Item ids run one above the choice index, so item 1 is named by destinationName (0).
    for (int i = 0; i < destinations.getNumItems(); ++i)
    {
        const int itemId = destinations.getItemId (i);
        destinationDropdown->setItemText (itemId, matrix::destinationName (itemId - 1));
    }

    depthBar.setInteractive (true);
    depthBar.setTooltip ("Modulation depth. Drag to set the amount applied to the destination.");
    // Beginning on drag start and ending on drag end makes one whole drag a single host gesture.
    // The value changes in between fall inside it, and with no depth parameter all three handlers
    // do nothing.
    depthBar.onDragStart = [this]
    {
        if (auto* parameter = depthParameter())
            parameter->beginChangeGesture();
    };
    // A row edits how much, never which way: only routing mode writes a sign.
    depthBar.onValueChange = [this] (float value)
    {
        // The bar's value is converted from the parameter's real range to normalised; dragging to
        // -0.4 stores 0.4.
        if (auto* parameter = depthParameter())
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (std::abs (value)));
    };
    depthBar.onDragEnd = [this]
    {
        if (auto* parameter = depthParameter())
            parameter->endChangeGesture();
    };

    // The control is built only when the parameter exists and is a choice; otherwise it stays
    // null, and refresh and resized skip it.
    if (auto* mode = dynamic_cast<juce::AudioParameterChoice*> (tree.getParameter (modeParamId (slot))))
    {
        modeControl = std::make_unique<skelda::widgets::SegmentedControl> (*mode, routingModeLabels());
        const std::array<const char*, 4> tips { "Increase only", "Decrease only", "Bidirectional", "Absolute value" };
        // Tips are matched to cells by index, skipping any index for which getCell returns null.
        for (int i = 0; i < (int) tips.size(); ++i)
            if (auto* cell = modeControl->getCell (i))
                cell->setTooltip (tips[(size_t) i]);
    }
    if (auto* curve = dynamic_cast<juce::AudioParameterChoice*> (tree.getParameter (curveParamId (slot))))
    {
        curveControl = std::make_unique<skelda::widgets::SegmentedControl> (*curve, routingCurveLabels());
        const std::array<const char*, 2> tips { "Linear response", "Exponential response" };
        for (int i = 0; i < (int) tips.size(); ++i)
            if (auto* cell = curveControl->getCell (i))
                cell->setTooltip (tips[(size_t) i]);
    }

    clearButton.setTitle ("Clear modulation slot");
    clearButton.setTooltip ("Clear modulation slot");
    clearButton.setHelpText ("Remove the source, destination, and amount from this slot.");
    clearButton.onClick = [this] { clearSlot(); };

    addAndMakeVisible (*sourceChip);
    addAndMakeVisible (*destinationDropdown);
    addAndMakeVisible (depthBar);
    if (modeControl != nullptr)
        addAndMakeVisible (*modeControl);
    if (curveControl != nullptr)
        addAndMakeVisible (*curveControl);
    addAndMakeVisible (clearButton);

    // The true flag also delivers events from every child, so hover follows the pointer over the
    // chip, dropdown and controls.
    addMouseListener (&hoverRelay, true);
    // A global listener; the destructor removes it, because the relay lives inside this row.
    juce::Desktop::getInstance().addFocusChangeListener (&focusRelay);
    listener = skelda::widgets::AsyncParamListener::forComponent (tree, slotParameterIds (slot), *this,
                                                                  [] (RoutingRow& row)
                                                                  {
                                                                      row.refresh();
                                                                      row.syncDepthBar();
                                                                  });

    // At 704 px wide, routingRowColumns leaves the depth column 144 px.
    setSize (704, 96);
    // Called once here so the row shows the current values before any parameter changes.
    refresh();
    syncDepthBar();
}

RoutingRow::~RoutingRow()
{
    // Dropped before the relays are detached, since its callback calls refresh and syncDepthBar on
    // this row.
    listener.reset();
    juce::Desktop::getInstance().removeFocusChangeListener (&focusRelay);
    removeMouseListener (&hoverRelay);
}

juce::RangedAudioParameter* RoutingRow::depthParameter() const
{
    // Only target 1's depth is edited from a row; other targets are read only by the route-state
    // scan.
    return tree.getParameter (matrix::targetDepthParamId (slot, 1));
}

//==============================================================================
void RoutingRow::refresh()
{
    // Clamped so a choice index beyond the kModSources table falls back to its last entry instead
    // of reading past it.
    const int source = juce::jlimit (0, (int) matrix::kModSources.size() - 1,
                                     choiceIndexOrZero (tree, matrix::slotSourceParamId (slot)));
    const auto& info = matrix::kModSources[(size_t) source];
    sourceChip->setSource (info.id, info.shortLabel, info.displayName, source == 0);
    sourceChip->setDraggable (false);

    routeState = slotRouteState (tree, slot);
    active = routeState == route_states::active;
    canClear = slotHasSettings (tree, slot);
    // With no source the accent is the disabled text colour, which the strip and connector in
    // paint then use.
    accentColour = source > 0 ? matrix::sourceColour (info.index) : Palette::colour (PaletteToken::textDisabled);

    // An unfinished slot recedes, yet its choices stay readable: the wash,
    // the border and the missing accent strip carry most of the difference.
    sourceChip->setAlpha (byState (routeState, kEmptyAlpha, kIncompleteAlpha, 1.0f));
    destinationDropdown->setAlpha (byState (routeState, kEmptyAlpha, kIncompleteAlpha, 1.0f));
    // A route built here starts at depth 0: the bar is how it gets a depth,
    // so it shows as soon as there is something to route, and stays through 0.
    const bool routable = source > 0 && choiceIndexOrZero (tree, matrix::targetDestParamId (slot, 1)) > 0;
    const bool showBar = active || routable;
    depthBar.setVisible (showBar);
    // Alpha is set together with visibility, so a hidden bar is also transparent.
    depthBar.setAlpha (showBar ? 1.0f : 0.0f);

    // Controls still holding a preset value stand out a little on an unfinished slot.
    const bool shapeAtDefault = choiceIndexOrZero (tree, modeParamId (slot)) == 0
                                && choiceIndexOrZero (tree, curveParamId (slot)) == 0;
    // An active row shows its shape controls at full opacity. Otherwise they are at 0.9 while both
    // sit at index 0, and at 0.95 once either has been changed.
    const float shapeAlpha = active ? 1.0f : shapeAtDefault ? kEmptyAlpha : kIncompleteAlpha;
    for (auto* control : { modeControl.get(), curveControl.get() })
        if (control != nullptr)
            control->setAlpha (shapeAlpha);

    // Disabled as well as hidden, so an empty slot's clear button cannot be clicked.
    clearButton.setEnabled (canClear);
    clearButton.setVisible (canClear);
    updateClearButton();
    repaint();
}

void RoutingRow::updateClearButton()
{
    if (! canClear)
    {
        clearButton.setAlpha (0.0f);
        clearButton.setTooltip ("No route to clear");
        clearButton.setHelpText ("This modulation slot is empty.");
        return;
    }

    // The alpha at rest rises with the state (0.36, 0.58, 0.88); setHovered raises it further
    // while the pointer is over the row.
    clearButton.setAlpha (byState (routeState, 0.36f, 0.58f, 0.88f));
    clearButton.setTooltip (byState<const char*> (routeState, "Clear preconfigured route", "Clear incomplete route",
                                                  "Clear modulation route"));
    clearButton.setHelpText (byState<const char*> (
        routeState, "Remove the preconfigured mode or curve from this empty slot.",
        "Remove the preconfigured source, destination, amount, mode, or curve from this slot.",
        "Remove the source, destination, amount, mode, and curve from this slot."));
}

void RoutingRow::syncDepthBar()
{
    // The bar shows the magnitude of target 1's raw depth; with no depth parameter it keeps its
    // last value.
    if (auto* value = tree.getRawParameterValue (matrix::targetDepthParamId (slot, 1)))
        depthBar.setValue (std::abs (value->load()));
}

void RoutingRow::setSelected (bool shouldBeSelected)
{
    // An unchanged selection skips the repaint.
    if (selected == shouldBeSelected)
        return;
    selected = shouldBeSelected;
    repaint();
}

void RoutingRow::clearSlot()
{
    // Returning early keeps an already-clear slot from opening an empty undo step.
    if (! slotHasSettings (tree, slot))
        return;

    // The result is kept in scope until every write below has been made.
    const auto step = VelmoraAudioProcessor::beginUndoStep (tree, "Clear slot " + juce::String (slot));
    // Normalised 0 picks choice index 0, the state slotHasSettings treats as cleared.
    setNormalised (tree.getParameter (matrix::slotSourceParamId (slot)), 0.0f);
    setNormalised (tree.getParameter (modeParamId (slot)), 0.0f);
    setNormalised (tree.getParameter (curveParamId (slot)), 0.0f);
    for (int target = 1; target <= matrix::kNumRouteTargets; ++target)
    {
        setNormalised (tree.getParameter (matrix::targetDestParamId (slot, target)), 0.0f);
        if (auto* depth = tree.getParameter (matrix::targetDepthParamId (slot, target)))
            setNormalised (depth, depth->convertTo0to1 (0.0f));
    }
}

juce::PopupMenu RoutingRow::buildSourceMenu()
{
    juce::StringArray names;
    for (const auto& info : matrix::kModSources)
        names.add (info.displayName);

    juce::PopupMenu menu;
    // Names follow kModSources order, so menu position matches the source parameter's choice
    // index.
    skelda::apvts::populateChoiceMenu (menu, tree, matrix::slotSourceParamId (slot), names);
    return menu;
}

void RoutingRow::showSourceMenu()
{
    // With no source parameter there is nothing to choose, so neither onSelect nor the menu runs.
    if (tree.getParameter (matrix::slotSourceParamId (slot)) == nullptr)
        return;

    // onSelect fires before the menu appears, so this row is selected while the user picks.
    if (onSelect)
        onSelect();

    // The items carry their own actions; the menu needs no result handler.
    auto menu = buildSourceMenu();
    menu.setLookAndFeel (&getLookAndFeel());
    // The call returns at once; the menu is at least as wide as the chip and has one column of 44
    // px items.
    menu.showMenuAsync (juce::PopupMenu::Options()
                            .withTargetComponent (sourceChip.get())
                            .withMinimumWidth (sourceChip->getWidth())
                            .withMaximumNumColumns (1)
                            .withStandardItemHeight (44));
}

//==============================================================================
void RoutingRow::resized()
{
    // The same split that paint and the page's headings use, so controls and drawing line up.
    const auto columns = routingRowColumns (getLocalBounds());

    sourceChip->setBounds (centredIn (columns.source, 104, 48));
    destinationDropdown->setBounds (centredIn (columns.destination, 160, 48));
    clearButton.setBounds (centredIn (columns.clear, 48, 48));
    if (curveControl != nullptr)
        curveControl->setBounds (centredIn (columns.curve, 96, 48));
    if (modeControl != nullptr)
        modeControl->setBounds (centredIn (columns.mode, 160, 48));

    const int depthWidth = columns.depth.getWidth();
    // Passing the column's own width keeps the bar's full width and caps only its height, at 44.
    depthBar.setBounds (centredIn (columns.depth, depthWidth, 44));
    depthBar.setShowValueChip (depthWidth >= 160);
    // At 160 px or more the value chip is shown and the track leaves it 56 px. At 104 px or less
    // the track is 104, and in between it fills the column. 704 gives 144 with no chip; 664 gives
    // 104.
    depthBar.setTrackWidth (depthWidth >= 160 ? depthWidth - 56 : depthWidth <= 104 ? 104 : depthWidth);
}

void RoutingRow::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    const float x = bounds.getX(), y = bounds.getY(), w = bounds.getWidth(), h = bounds.getHeight();
    const bool incomplete = routeState == route_states::incomplete;
    const auto columns = routingRowColumns (getLocalBounds());
    // Washes and the selection outline are drawn 1 px inside the row; the hairline border takes
    // the outer half pixel.
    const juce::Rectangle<float> inner (x + 1.0f, y + 1.0f, juce::jmax (0.0f, w - 2.0f), juce::jmax (0.0f, h - 2.0f));

    skelda::widgets::SurfaceState surface;
    surface.kind = skelda::widgets::SurfaceKind::row;
    // Selection shows by the outline below: as a surface state it would fill
    // an empty slot like an active route.
    surface.highlighted = hovered;
    // Only an active route shows as toggled; hover comes from the relays.
    surface.toggled = active;
    surface.enabled = true;
    surface.dimmed = routeState == route_states::empty;
    surface.warning = incomplete;
    skelda::widgets::paintSurfaceState (g, bounds, surface);

    // An empty slot gets a dark ground wash; an incomplete one gets a warning tint that
    // strengthens on hover.
    if (routeState == route_states::empty)
    {
        g.setColour (Palette::colour (PaletteToken::bgGround).withAlpha (0.28f));
        g.fillRoundedRectangle (inner, 2.0f);
    }
    else if (incomplete)
    {
        g.setColour (Palette::colour (PaletteToken::semanticWarn).withAlpha (hovered ? 0.1f : 0.06f));
        g.fillRoundedRectangle (inner, 2.0f);
    }

    if (routeState != route_states::empty)
    {
        // A 3 px strip on the left edge: the source's accent when active, the warning colour when
        // incomplete.
        const auto strip = active ? accentColour.withAlpha (hovered ? 0.95f : 0.72f)
                                  : Palette::colour (PaletteToken::semanticWarn).withAlpha (hovered ? 0.58f : 0.38f);
        g.setColour (strip);
        g.fillRoundedRectangle ({ x, y + 1.0f, 3.0f, juce::jmax (0.0f, h - 2.0f) }, 2.0f);

        // The connector joins the source column's right edge to the destination column's left edge
        // at mid-height, brighter when the row is selected.
        const float connectorAlpha = active ? (selected ? 0.42f : 0.26f) : (selected ? 0.18f : 0.1f);
        g.setColour (accentColour.withAlpha (connectorAlpha));
        g.drawLine ((float) columns.source.getRight(), (float) columns.source.getCentreY(),
                    (float) columns.destination.getX(), (float) columns.destination.getCentreY(), 1.0f);
    }

    if (selected)
    {
        g.setColour (Palette::colour (PaletteToken::accentSelection)
                         .withAlpha (byState (routeState, 0.48f, 0.66f, 0.86f)));
        g.drawRoundedRectangle (inner, 2.0f, 2.0f);
    }

    // The border fades with the state, from 0.34 for empty to full for active.
    g.setColour (Palette::colour (PaletteToken::borderHair).withAlpha (byState (routeState, 0.34f, 0.62f, 1.0f)));
    g.drawRoundedRectangle ({ x + 0.5f, y + 0.5f, juce::jmax (0.0f, w - 1.0f), juce::jmax (0.0f, h - 1.0f) }, 2.0f, 1.0f);

    const auto numberColour = active ? PaletteToken::textSecondary : PaletteToken::textTertiary;
    // Two-digit slot numbers: slot 3 shows as "03".
    drawRoleText (g, 13, slotText.paddedLeft ('0', 2), columns.slot.toFloat(),
                  Palette::colour (numberColour), juce::Justification::centredLeft);
}

//==============================================================================
void RoutingRow::setHovered (bool shouldBeHovered)
{
    if (hovered == shouldBeHovered)
        return;

    hovered = shouldBeHovered;
    // On hover the clear button brightens to 1.0 (active) or 0.72; on leaving, updateClearButton
    // restores the alpha for the state.
    if (canClear)
    {
        if (hovered)
            clearButton.setAlpha (active ? 1.0f : 0.72f);
        else
            updateClearButton();
    }
    repaint();
}

void RoutingRow::reportHover()
{
    if (onHover)
        onHover (choiceIndexOrZero (tree, matrix::targetDestParamId (slot, 1)));
}

void RoutingRow::HoverRelay::mouseEnter (const juce::MouseEvent&)
{
    row.setHovered (true);
    row.reportHover();
}

void RoutingRow::HoverRelay::mouseMove (const juce::MouseEvent&)
{
    row.setHovered (true);
    row.reportHover();
}

void RoutingRow::HoverRelay::mouseDown (const juce::MouseEvent&)
{
    // A press selects and reports without touching the hover flag, which enter and move already
    // set.
    if (row.onSelect)
        row.onSelect();
    row.reportHover();
}

void RoutingRow::HoverRelay::mouseExit (const juce::MouseEvent& e)
{
    // Moving from the row onto one of its children is not leaving it.
    if (! row.getLocalBounds().contains (e.getEventRelativeTo (&row).getPosition()))
        row.setHovered (false);
}

void RoutingRow::FocusRelay::globalFocusChanged (juce::Component* focused)
{
    // Focus leaving every component is ignored, so the selection is kept.
    if (focused == nullptr)
        return;

    // Counts focus on the component itself or on any descendant, such as the combo box inside the
    // dropdown.
    const auto within = [focused] (juce::Component& c) { return &c == focused || c.isParentOf (focused); };
    if ((within (*row.sourceChip) || within (*row.destinationDropdown)) && row.onSelect)
        row.onSelect();
}

} // namespace velmora::ui::widgets
