/*
 * Draws and drives the browser's two scrolling lists. RowColumn holds the geometry they share:
 * rows of fixed height that start at listTop, inset by sideInset from the sides, offset by a
 * scroll value kept between zero and the overflow, plus the hovered row. CategoryRail paints
 * labels and counts and reports clicks on a row it has not already selected. ResultsList holds
 * copies of preset entries, paints only the visible rows, and sends each click to the star, to
 * selection or to double-click activation. Owners set the contents and the selection through
 * setCategories, setEntries and setSelectedIndex.
 */
#include "ui/editor/BrowserLists.h"

#include "kit/SurfacePainter.h"
#include "kit/SurfaceState.h"
#include "ui/editor/BrowserPainting.h"
#include "ui/editor/IconSet.h"
#include "ui/editor/Palette.h"
#include "ui/editor/Typography.h"

namespace velmora::ui::views
{

namespace
{
namespace tokens = palette_tokens;
using juce::Justification;

// Pixels scrolled per unit of wheel deltaY; a delta of 0.25 moves 40 px.
constexpr float kWheelPixels = 160.0f;
// The width of the star column, used both to paint a row and to hit-test clicks on its star.
constexpr int kStarWidth = 34;

skelda::widgets::SurfaceState rowSurface (bool hovered, bool selected, bool enabled)
{
    skelda::widgets::SurfaceState state;
    state.kind = skelda::widgets::SurfaceKind::row;
    state.highlighted = hovered;
    state.selected = selected;
    state.enabled = enabled;
    return state;
}
} // namespace

//==============================================================================
RowColumn::RowColumn (int height) : rowHeight (height) {}

juce::Rectangle<int> RowColumn::listArea() const
{
    // The height is clamped at zero so that a very short component gives an empty area, not a
    // negative one.
    return { sideInset, listTop, getWidth() - 2 * sideInset, juce::jmax (getHeight() - listTop - sideInset, 0) };
}

juce::Rectangle<int> RowColumn::rowBounds (int index) const
{
    // Example: with 76 px rows and a scroll of 100, row 2 starts at listTop + 52.
    return { sideInset, listTop + rowHeight * index - scroll, getWidth() - 2 * sideInset, rowHeight };
}

int RowColumn::rowAt (juce::Point<int> p) const
{
    if (p.x < sideInset || p.x >= getWidth() - sideInset || p.y < listTop || p.y >= juce::jmax (getHeight() - sideInset, listTop))
        return -1;
    // Example: with listTop 100, 44 px rows and a scroll of 30, y = 160 gives (60 + 30) / 44,
    // which is row 2.
    const auto index = (p.y - listTop + scroll) / rowHeight;
    return index >= 0 && index < rowCount() ? index : -1;
}

void RowColumn::setScroll (int newScroll)
{
    // Example: 20 rows of 76 px in a 600 px area allow a scroll of up to 920 px. A list that fits
    // allows none.
    const auto maxScroll = juce::jmax (0, rowHeight * rowCount() - listArea().getHeight());
    const auto clamped = juce::jlimit (0, maxScroll, newScroll);
    if (clamped != scroll)
    {
        scroll = clamped;
        repaint();
    }
}

void RowColumn::scrollRowIntoView (int index)
{
    const auto top = rowHeight * index;
    const auto bottom = top + rowHeight;
    // Scrolls as little as needed: up to the row's top if the row is above the area, down until
    // its bottom meets the area's bottom if it is below, and not at all otherwise. setScroll
    // clamps the result.
    setScroll (juce::jmax (juce::jmin (scroll, top), bottom - listArea().getHeight()));
}

void RowColumn::mouseMove (const juce::MouseEvent& event)
{
    const auto row = rowAt (event.getPosition());
    setMouseCursor (row >= 0 ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    if (row != hovered)
    {
        hovered = row;
        repaint();
    }
}

void RowColumn::mouseExit (const juce::MouseEvent&)
{
    if (hovered != -1)
    {
        hovered = -1;
        repaint();
    }
}

void RowColumn::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // A positive deltaY lowers the scroll and shows earlier rows. The hover is cleared because a
    // different row now lies under the pointer.
    setScroll (scroll - juce::roundToInt (kWheelPixels * wheel.deltaY));
    hovered = -1;
    repaint();
}

void RowColumn::paintFrame (juce::Graphics& g, const juce::String& title, juce::Rectangle<int> titleArea)
{
    skelda::widgets::paintSurface (g, getLocalBounds().toFloat(), skelda::widgets::SurfaceRole::surfaceCard, -1.0f, -1.0f);
    drawRoleText (g, 2, title, titleArea.toFloat(), Palette::colour (tokens::textTertiary), Justification::centredLeft);
}

//==============================================================================
// 44 px rows: all fifteen (three lists, twelve categories) fit the 664 px
// list of the browser at its design size, where 48 px cut the last one off.
CategoryRail::CategoryRail() : RowColumn (44)
{
    setTitle ("Preset categories");
}

void CategoryRail::setCategories (std::vector<CategoryItem> rows, int selectedIndex)
{
    categories = std::move (rows);
    selected = selectedIndex;
    // Re-clamps the current scroll against the new number of rows.
    setScroll (scroll);
    repaint();
}

void CategoryRail::paint (juce::Graphics& g)
{
    paintFrame (g, "BROWSE", { 24, 24, getWidth() - 48, 24 });

    juce::Graphics::ScopedSaveState clip (g);
    g.reduceClipRegion (listArea());
    for (int i = 0; i < (int) categories.size(); ++i)
    {
        const auto row = rowBounds (i);
        const auto isSelected = i == selected;
        if (i == hovered || isSelected)
            skelda::widgets::paintSurfaceState (g, row.toFloat(), rowSurface (i == hovered, isSelected, true));

        if (isSelected)
        {
            g.setColour (skelda::widgets::currentTheme().colour (skelda::widgets::ColourRole::accentSelection));
            // The dot sits at a fixed x, inside the left gap that the selected label leaves.
            g.fillEllipse (29.0f, (float) row.getCentreY() - 3.0f, 6.0f, 6.0f);
        }

        // The count keeps clear of the selected row's outline, as the label does on the left.
        auto text = row.withLeft (isSelected ? 40 : 32).withTrimmedRight (countRightInset).toFloat();
        // The count takes the rightmost 42 px, and the label takes the rest.
        const auto count = text.removeFromRight (42.0f);
        drawRoleText (g, 4, categories[(size_t) i].label, text,
                      Palette::colour (isSelected ? tokens::textPrimary : tokens::textSecondary),
                      Justification::centredLeft);
        drawRoleText (g, 5, juce::String (categories[(size_t) i].count), count,
                      Palette::colour (isSelected ? tokens::accentPrimaryText : tokens::textTertiary),
                      Justification::centredRight);
    }
}

void CategoryRail::mouseDown (const juce::MouseEvent& event)
{
    const auto row = rowAt (event.getPosition());
    // A click on the selected row does nothing and fires no callback.
    if (row < 0 || row == selected)
        return;
    selected = row;
    scrollRowIntoView (row);
    repaint();
    if (onCategorySelected)
        onCategorySelected (row);
}

//==============================================================================
ResultsList::ResultsList() : RowColumn (76)
{
    setTitle ("Preset results");
    emptyState.setIconPainter (makeIconPainter (IconKind::search, 24));
    emptyState.setTitleText ("No matching presets");
    emptyState.setMessage ("Clear the search or choose another category.");
    addChildComponent (emptyState);
}

void ResultsList::setEntries (std::vector<presets::PresetEntry> rows)
{
    entries = std::move (rows);
    // The selection resets to row 0 or -1 without calling onSelectionChanged, so the owner must
    // update its own state.
    selected = entries.empty() ? -1 : 0;
    scroll = 0;
    hovered = -1;
    emptyState.setVisible (entries.empty());
    repaint();
}

void ResultsList::setSelectedIndex (int index)
{
    // An index out of range is ignored and fires no callback.
    if (index < 0 || index >= (int) entries.size())
        return;
    selected = index;
    scrollRowIntoView (index);
    repaint();
    if (onSelectionChanged)
        onSelectionChanged (index);
}

void ResultsList::setHeaderText (const juce::String& text)
{
    header = text;
    repaint();
}

void ResultsList::setCurrentId (const juce::String& id)
{
    currentId = id;
    repaint();
}

void ResultsList::setEmptyState (skelda::widgets::IconPainter icon, const juce::String& title,
                                 const juce::String& message)
{
    // Changes only what the empty state shows; setEntries decides whether it is visible.
    emptyState.setIconPainter (std::move (icon));
    emptyState.setTitleText (title);
    emptyState.setMessage (message);
}

juce::Rectangle<int> ResultsList::starBounds (int index) const
{
    return rowBounds (index).removeFromRight (kStarWidth);
}

// The empty state covers the list area, below the header.
void ResultsList::resized() { emptyState.setBounds (listArea()); }

void ResultsList::paint (juce::Graphics& g)
{
    // The search field lies over the top of the list, so the header takes the
    // strip between the field and the first row, where it stays readable.
    paintFrame (g, header, { 24, 72, getWidth() - 48, 16 });

    juce::Graphics::ScopedSaveState clip (g);
    g.reduceClipRegion (listArea());
    const auto first = juce::jmax (0, scroll / rowHeight);
    // Example: with a scroll of 100, a 600 px area and 76 px rows, first is 1 and last is 10, so
    // rows 1 to 9 are painted, clipped to the area.
    const auto last = juce::jmin ((int) entries.size(), (scroll + listArea().getHeight()) / rowHeight + 1);
    for (int i = first; i < last; ++i)
        paintRow (g, i);
}

void ResultsList::paintRow (juce::Graphics& g, int index)
{
    const auto& entry = entries[(size_t) index];
    const auto row = rowBounds (index);
    const auto isSelected = index == selected;
    // An empty current id marks no row, even one whose xml is empty.
    const auto isCurrent = currentId.isNotEmpty() && entry.xml == currentId;

    const auto body = row.reduced (0, 4).toFloat();
    auto surface = rowSurface (index == hovered, isSelected, entry.available);
    surface.live = isCurrent && ! isSelected; // marks the loaded preset
    skelda::widgets::paintSurfaceState (g, body, surface);
    if (isSelected)
    {
        g.setColour (skelda::widgets::currentTheme().colour (skelda::widgets::ColourRole::accentSelection));
        g.fillRect (body.withWidth (4.0f));
    }

    auto content = row;
    content.removeFromLeft (16);
    drawRoleText (g, 5, juce::String (index + 1).paddedLeft ('0', 2),
                  content.removeFromLeft (36).withTrimmedTop (8).withHeight (60).toFloat(),
                  Palette::colour (tokens::textTertiary), Justification::centredLeft);

    const auto star = content.removeFromRight (kStarWidth);
    // With no isFavourite callback set, every star is drawn empty.
    const auto favourite = isFavourite != nullptr && isFavourite (entry);
    paintFavouriteStar (g, star.toFloat(), Palette::colour (favourite ? tokens::accentPrimary : tokens::textDisabled),
                        favourite);

    if (isCurrent)
    {
        // The chip takes the 82 px to the left of the star, which narrows the text block beside
        // it.
        const auto chip = content.removeFromRight (82).reduced (4, 8).toFloat();
        skelda::widgets::SurfaceState state;
        state.kind = skelda::widgets::SurfaceKind::statusChip;
        skelda::widgets::paintSurfaceState (g, chip, state);
        drawRoleText (g, 5, "CURRENT", chip, Palette::colour (tokens::accentLive), Justification::centred);
    }

    // The text block sits in the middle of the row's body.
    content = content.withTrimmedTop (8);
    const auto primary = entry.available ? tokens::textPrimary : tokens::textDisabled;
    const auto secondary = entry.available ? tokens::textSecondary : tokens::textDisabled;
    drawRoleText (g, 4, entry.displayName, content.withHeight (28).toFloat(), Palette::colour (primary),
                  Justification::centredLeft);
    // An entry with no description shows its xml instead.
    drawRoleText (g, 5, entry.description.isNotEmpty() ? entry.description : entry.xml,
                  content.withTrimmedTop (32).withHeight (24).toFloat(), Palette::colour (secondary),
                  Justification::centredLeft);
}

void ResultsList::mouseDown (const juce::MouseEvent& event)
{
    const auto row = rowAt (event.getPosition());
    if (row < 0)
        return;
    // The star is tested first, so a star click neither selects the row nor activates it.
    if (onToggleFavourite && starBounds (row).contains (event.getPosition()))
    {
        onToggleFavourite (row);
        return;
    }
    setSelectedIndex (row);
    // The first click of a double click has already selected this row, so activation loads the row
    // just selected.
    if (event.getNumberOfClicks() >= 2 && onActivate)
        onActivate (row);
}

} // namespace velmora::ui::views
