/*
 * Shows one preset entry as a column of painted sections above a row of real buttons for
 * previewing, favouring, loading and closing. setEntry copies the entry, reads its detail through
 * the shared read cache, and resets every button's enabled state and tooltip. paint then stacks
 * the sections from the top and drops any that no longer fit above the button row. The preview
 * controller's state drives both the play button and the strip's text. paint also records the tag
 * chips and route rows it drew, so mouse handling and callers see exactly what is on screen.
 */
#include "ui/editor/DetailPanel.h"

#include "kit/SurfacePainter.h"
#include "ui/editor/BrowserPainting.h"
#include "ui/editor/IconSet.h"
#include "ui/editor/Palette.h"
#include "ui/editor/Typography.h"

#include <cmath>

namespace velmora::ui::views
{

namespace
{
namespace tokens = palette_tokens;
using juce::Justification;

// Space kept on every side; sections and the preview button start this far in.
constexpr int kMargin = 24;
constexpr int kButtonRow = 56; // kept free above the bottom margin for the buttons
// Heights of each painted section, title row included; paint asks for these in this order.
constexpr int kPreviewStrip = 48;
constexpr int kDescription = 64;
constexpr int kTryThis = 76;
constexpr int kSignalFlow = 58;
constexpr int kModulationEmpty = 58;
constexpr int kModulationRoutes = 124;
constexpr int kMacros = 76;
constexpr int kMetadata = 58;
constexpr int kSectionTitle = 24;
// Content in each section starts below its title row plus a 4 px gap.
constexpr int kSectionContent = kSectionTitle + 4;
// Routes beyond this count are not painted, and paintModulation splits its content height by it.
constexpr int kMaxRouteRows = 4;

// Separator drawn between a route's source and destination names.
const juce::String kMiddleArrow = juce::String::fromUTF8 (" \xe2\x80\xba ");

// Draws the title in the top kSectionTitle pixels of the section, in text role 2.
void paintSectionTitle (juce::Graphics& g, juce::Rectangle<int> section, const juce::String& title)
{
    drawRoleText (g, 2, title, section.withHeight (kSectionTitle).toFloat(), Palette::colour (tokens::textTertiary),
                  Justification::centredLeft);
}

// Fills the track from the left by fraction. Any fraction above zero shows at least 3 px, and the
// fill never passes the track: on a 200 px track, 0.005 still shows 3 px and 1.4 fills 200 px.
void paintBar (juce::Graphics& g, juce::Rectangle<float> track, float fraction, juce::Colour fill)
{
    g.setColour (Palette::colour (tokens::borderHair));
    g.fillRoundedRectangle (track, 3.0f);
    if (fraction > 0.0f)
    {
        const auto width = juce::jlimit (3.0f, track.getWidth(), track.getWidth() * fraction);
        g.setColour (fill);
        g.fillRoundedRectangle (track.withWidth (width), 3.0f);
    }
}
} // namespace

//==============================================================================
FavouriteButton::FavouriteButton() : skelda::widgets::IconButton ("Favourite", nullptr)
{
    // While the toggle is on, the star is filled and drawn in the accent colour; while it is off,
    // it takes the button's normal tint.
    setIconPainter ([this] (juce::Graphics& g, const juce::Rectangle<float>& area, juce::Colour tint)
    {
        const auto on = getToggleState();
        paintFavouriteStar (g, area, on ? Palette::colour (tokens::accentPrimary) : tint, on);
    });
}

PreviewPlayButton::PreviewPlayButton() : skelda::widgets::IconButton ("Preview", nullptr)
{
    // Starts disabled with the same tooltip setPreviewState gives the unavailable state, so the
    // button is consistent before any entry arrives.
    setEnabled (false);
    setTooltip ("No audio preview included with this preset");
    setIconPainter ([this] (juce::Graphics& g, const juce::Rectangle<float>& area, juce::Colour tint)
    {
        // The icon follows the stored state: pause while playing, play otherwise.
        drawIcon (g, state == PreviewState::playing ? IconKind::pause : IconKind::play, area, tint, 4.0f);
    });
}

// Stores the state that the painter and DetailPanel read back, enables the button for every state
// except unavailable, and sets the matching tooltip.
void PreviewPlayButton::setPreviewState (int newState)
{
    setState (newState);
    setEnabled (newState != PreviewState::unavailable);
    setTooltip (newState == PreviewState::playing ? "Stop preview"
                : newState == PreviewState::ready ? "Preview this preset"
                                                  : "No audio preview included with this preset");
    repaint();
}

//==============================================================================
DetailPanel::DetailPanel (VelmoraAudioProcessor& processor)
    : preview (processor), closeButton ("Close browser", makeIconPainter (IconKind::close, 16))
{
    setTitle ("Preset detail");

    // Every state change the controller reports is mirrored on the play button and repainted into
    // the strip.
    preview.onStateChanged = [this]
    {
        syncPreviewButton();
        repaint();
    };

    // Each button forwards to its callback only when one is set.
    closeButton.onClick = [this] { if (onClose) onClose(); };
    loadButton.setIcon (makeIconPainter (IconKind::openFolder, 16), 16);
    loadButton.onClick = [this] { if (onLoadSelected) onLoadSelected(); };
    favouriteButton.onClick = [this] { if (onToggleFavourite) onToggleFavourite(); };
    previewButton.onClick = [this] { previewClicked(); };

    emptyState.setIconPainter (makeIconPainter (IconKind::openFolder, 24));
    emptyState.setTitleText ("Select a preset");
    emptyState.setMessage ("Choose a preset from the results list to inspect it.");

    for (auto* child : std::initializer_list<juce::Component*> { &loadButton, &closeButton, &favouriteButton,
                                                                 &previewButton, &emptyState })
        addAndMakeVisible (child);

    // Runs the empty case once, so the buttons, tooltips and empty state start as they would with
    // no selection.
    setEntry (nullptr, {}, false, false);
}

DetailPanel::~DetailPanel()
{
    // The controller is declared before the buttons, so it is destroyed after them. Clearing the
    // hook keeps any state change reported during its destruction from reaching buttons that are
    // already gone.
    preview.onStateChanged = nullptr;
}

void DetailPanel::setEntry (const presets::PresetEntry* newEntry, const juce::String& label, bool isFavourite,
                            bool isCurrent)
{
    // Two entries count as the same when both are absent or their xml texts match. The comparison
    // runs before entry is overwritten below.
    const auto sameEntry = (newEntry == nullptr && ! entry.has_value())
                        || (newEntry != nullptr && entry.has_value() && newEntry->xml == entry->xml);

    if (newEntry != nullptr)
        entry = *newEntry;
    else
        entry.reset();
    categoryLabel = label;
    favourite = isFavourite;
    current = isCurrent;
    // Read as the browser read it, unless the file changed since.
    detail = entry.has_value() ? reads->read (*entry).detail : PresetDetail {};

    // A different entry, or none, ends the preview of the previous one.
    if (! sameEntry)
        preview.stop();

    // A preview of this same entry keeps playing.
    if (! (sameEntry && preview.isRunning()))
    {
        // The controller gets a pointer to this panel's own copy of the entry, or null.
        preview.setEntry (getEntry());
        syncPreviewButton();
    }

    // setFavourite sets the star's tooltip and the empty case below overrides it, so this call
    // must come first.
    setFavourite (favourite);
    favouriteButton.setEnabled (entry.has_value());
    if (! entry.has_value())
        favouriteButton.setTooltip ("Select a preset to mark as favourite");

    // Loading needs an available entry that is not already the current preset; the tooltip tests
    // the same cases in the same order.
    const auto available = entry.has_value() && entry->available;
    loadButton.setButtonText (current ? "CURRENTLY LOADED" : "LOAD CANDIDATE");
    loadButton.setEnabled (available && ! current);
    loadButton.setTooltip (! entry.has_value() ? "Select a preset to load it."
                           : ! available       ? "This preset file is unavailable."
                           : current           ? "This preset is already loaded."
                                               : "Commit the selected browser candidate.");

    // The empty state shows only while nothing is selected, and paint then draws nothing but the
    // surface.
    emptyState.setVisible (! entry.has_value());
    repaint();
}

void DetailPanel::setFavourite (bool isFavourite)
{
    favourite = isFavourite;
    // Only the star changes: dontSendNotification keeps onClick and its callback from firing.
    favouriteButton.setToggleState (favourite, juce::dontSendNotification);
    favouriteButton.setTooltip (favourite ? "Remove from favourites" : "Add to favourites");
    favouriteButton.repaint();
}

void DetailPanel::stopPreview()
{
    if (preview.isRunning())
        preview.stop();
}

void DetailPanel::syncPreviewButton()
{
    // A running preview shows as playing even for an unavailable entry. Otherwise an available
    // entry is ready and anything else is unavailable.
    const auto state = preview.isRunning() ? PreviewState::playing
                       : entry.has_value() && entry->available ? PreviewState::ready
                                                                : PreviewState::unavailable;
    previewButton.setPreviewState (state);
}

void DetailPanel::previewClicked()
{
    // Acts on what the button shows: playing stops, ready starts, unavailable does nothing.
    const auto state = previewButton.getState();
    if (state == PreviewState::playing)
        preview.stop();
    else if (state == PreviewState::ready)
        preview.start();
    // Reads the state back from the controller instead of assuming the start or stop took effect.
    previewButton.setPreviewState (preview.getState());
    repaint();
}

void DetailPanel::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    // Close sits 24 px in from the top right corner and the star 24 px in from the bottom right,
    // both 48 px square.
    closeButton.setBounds (w - 72, 24, 48, 48);
    favouriteButton.setBounds (w - 72, h - 72, 48, 48);

    // The load button fills the space left of the star, 16 px from it and at least kMargin from
    // the left edge. At width 440 the space is 328 and 0.82 × 392 rounds to 321, so the button is
    // 321 px wide at x 31.
    const auto space = juce::jmax (0, (w - 72) - 16 - kMargin);
    const auto loadWidth = juce::jmin (space, juce::roundToInt (0.82 * (w - 48)));
    loadButton.setBounds (w - 72 - 16 - loadWidth, h - 72, loadWidth, 48);

    // Matches where paint puts the preview strip when the header fits: 24 + 112 + 16 = 152 from
    // the top, in the 56 px that paintPreviewStrip leaves free on the left.
    previewButton.setBounds (kMargin, kMargin + headerHeight + 16, 48, 48);
    // Clamped at zero, so a panel narrower than 48 px or shorter than 176 px gives an empty area,
    // never a negative size.
    emptyState.setBounds (kMargin, 88, juce::jmax (0, w - 48), juce::jmax (0, h - 176));
}

//==============================================================================
void DetailPanel::paint (juce::Graphics& g)
{
    skelda::widgets::paintSurface (g, getLocalBounds().toFloat(), skelda::widgets::SurfaceRole::surfaceCard, -1.0f,
                                   -1.0f);
    // The hit areas and the route count restart on every paint, so after a paint with no entry
    // they are empty and zero.
    tagAreas.clear();
    drawnRoutes = 0;
    if (! entry.has_value())
        return;

    const auto x = kMargin;
    const auto width = getWidth() - 2 * kMargin;
    // Sections must end above the button row.
    const auto bottom = getHeight() - kMargin - kButtonRow;
    auto y = kMargin;

    const auto remaining = [&] { return bottom - y; };
    // Lays out the next section when it fits, then the gap after it.
    const auto take = [&] (int height, int gap, int gapNeedsAfter) -> std::optional<juce::Rectangle<int>>
    {
        // A section that does not fit is not drawn and leaves y unchanged.
        if (remaining() < height)
            return std::nullopt;
        const juce::Rectangle<int> area { x, y, width, height };
        y += height;
        // The gap is added only when at least gapNeedsAfter pixels remain below the section. With
        // 0 it is always added, even when y passes bottom; later size checks then refuse.
        if (remaining() >= gapNeedsAfter)
            y += gap;
        return area;
    };

    // At height 600 the bottom is 520. Header, strip and description end at 288 and leave y at
    // 312, and try-this takes y to 412. Signal flow ends at 470, and with 50 px left its gap
    // brings y to 494. The 26 px that remain refuse the modulation section, so it, the macros and
    // the metadata are not drawn.
    if (auto area = take (headerHeight, 16, 0))
        paintHeader (g, *area);
    else
        return;

    if (auto area = take (kPreviewStrip, 24, 0))
        paintPreviewStrip (g, *area);
    else
        return;

    if (auto area = take (kDescription, 24, 0))
        paintDescription (g, *area);
    else
        return;

    // Try-this is skipped when the entry has no tips or 75 px or less remain; the sections after
    // it then move up.
    if (! entry->tryThis.isEmpty() && remaining() > 75)
        if (auto area = take (kTryThis, 24, 0))
            paintTryThis (g, *area);

    if (auto area = take (kSignalFlow, 24, 25))
        paintSignalFlow (g, *area);
    else
        return;

    // The section is shorter with no routes, since it shows a single line then.
    if (auto area = take (detail.routes.empty() ? kModulationEmpty : kModulationRoutes, 24, 25))
        paintModulation (g, *area);
    else
        return;

    // Macros are optional like try-this. Metadata comes last, only when its full height fits, and
    // has no gap after it.
    if (remaining() > 75)
        if (auto area = take (kMacros, 16, 17))
            paintMacros (g, *area);

    if (remaining() >= kMetadata)
        paintMetadata (g, { x, y, width, kMetadata });
}

void DetailPanel::paintHeader (juce::Graphics& g, juce::Rectangle<int> area)
{
    // The name row is the top 48 px; the close button placed by resized covers its right end.
    auto nameRow = area.removeFromTop (48);
    // The close button takes the row's right end; the status sits just before it.
    nameRow.removeFromRight (48 + 8);
    const auto status = nameRow.removeFromRight (96);
    drawRoleText (g, 16, entry->displayName, nameRow.toFloat(), Palette::colour (tokens::textPrimary),
                  Justification::centredLeft);
    drawRoleText (g, 5, current ? "CURRENT" : "CANDIDATE", status.toFloat(),
                  Palette::colour (current ? tokens::accentPrimaryText : tokens::textTertiary),
                  Justification::centredRight);

    area.removeFromTop (8);
    // A second line states whether the entry is loaded or only being previewed.
    drawRoleText (g, 5, current ? "LOADED IN THE SYNTH" : "PREVIEWING ONLY - USE LOAD CANDIDATE TO COMMIT",
                  area.removeFromTop (24).toFloat(),
                  Palette::colour (current ? tokens::accentPrimaryText : tokens::textSecondary),
                  Justification::centredLeft);

    area.removeFromTop (8);
    // The room left is 112 − 48 − 8 − 24 − 8 = 24 px, which holds exactly one row of clickable
    // chips.
    paintTagChips (g, area.toFloat(), detail.tags, true);
}

void DetailPanel::paintTagChips (juce::Graphics& g, juce::Rectangle<float> area, const juce::StringArray& tags,
                                 bool clickable)
{
    auto cx = area.getX();
    auto cy = area.getY();
    for (const auto& tag : tags)
    {
        const auto chipWidth = (float) chipWidthFor (tag, (int) area.getWidth());
        // A chip that would cross the right edge starts a new row 28 px down. The first chip in a
        // row never wraps, even when it is wider than the area.
        if (cx > area.getX() && cx + chipWidth > area.getRight())
        {
            cx = area.getX();
            cy += 28.0f;
        }
        // Drawing stops at the first chip whose 24 px would pass the bottom; later tags are
        // neither drawn nor made clickable.
        if (cy + 24.0f > area.getBottom())
            break;

        const juce::Rectangle<float> chip { cx, cy, chipWidth, 24.0f };
        paintStatusChip (g, chip, tag, Palette::colour (clickable ? tokens::accentPrimaryText : tokens::textSecondary));
        // Only clickable chips are recorded, for mouseDown and mouseMove.
        if (clickable)
            tagAreas.push_back ({ chip, tag });
        cx += chipWidth + 4.0f;
    }
}

void DetailPanel::paintPreviewStrip (juce::Graphics& g, juce::Rectangle<int> area)
{
    skelda::widgets::paintSurfaceLit (g, *this, area.toFloat(), skelda::widgets::SurfaceRole::surfaceDisplayWell,
                                      -1.0f, -1.0f);

    // The left 56 px of the strip are left free for the play button.
    auto inner = area.reduced (8, 4);
    inner.removeFromLeft (48 + 8);

    const auto state = previewButton.getState();
    const auto possible = state != PreviewState::unavailable;
    const auto playing = state == PreviewState::playing;
    const auto line = inner.removeFromTop (24);
    if (possible)
        drawRoleText (g, 5, playing ? "PLAYING PREVIEW" : "READY", line.toFloat(),
                      Palette::colour (playing ? tokens::accentPrimary : tokens::textSecondary),
                      Justification::centredLeft);
    else
        drawRoleText (g, 5, "NO PREVIEW AVAILABLE", line.toFloat(), Palette::colour (tokens::textDisabled),
                      Justification::centredLeft);

    inner.removeFromTop (2);
    // The waveform glyph is at most 10 px tall (14 less 4). It is skipped when it has no height or
    // is 10 px wide or less.
    const auto glyph = inner.withHeight (juce::jmin (inner.getHeight(), 14) - 4).toFloat();
    if (glyph.getHeight() <= 0.0f || glyph.getWidth() <= 10.0f)
        return;

    g.setColour (possible ? Palette::colour (tokens::borderHair)
                          : Palette::colour (tokens::textDisabled).withAlpha (0.18f));
    g.drawRoundedRectangle (glyph, 3.0f, 1.0f);

    const auto bars = playing    ? Palette::colour (tokens::accentPrimary).withAlpha (0.95f)
                      : possible ? Palette::colour (tokens::accentPrimary).withAlpha (0.38f)
                                 : Palette::colour (tokens::textDisabled).withAlpha (0.24f);
    g.setColour (bars);
    // Eighteen vertical lines across the glyph, inset 5 px on each side.
    for (int i = 0; i < 18; ++i)
    {
        const auto lineX = (float) juce::roundToInt (glyph.getX() + 5.0f + (glyph.getWidth() - 10.0f) * (float) i / 18.0f);
        // Line heights come from a fixed sine of the line index, between 35 and 90 percent of half
        // the glyph's height. The glyph therefore looks the same for every preset and state, apart
        // from its colour.
        const auto half = (std::abs (std::sin (0.83f * (float) i)) * 0.55f + 0.35f) * glyph.getHeight() / 2.0f;
        g.drawVerticalLine ((int) lineX, glyph.getCentreY() - half, glyph.getCentreY() + half);
    }
}

void DetailPanel::paintDescription (juce::Graphics& g, juce::Rectangle<int> area)
{
    paintSectionTitle (g, area, "DESCRIPTION");
    // With no description, the entry's xml text is shown instead.
    const auto text = entry->description.isNotEmpty() ? entry->description : entry->xml;
    g.setFont (fontForTextRole (4));
    g.setColour (Palette::colour (tokens::textSecondary));
    // At most three lines, with no horizontal squeezing (minimum scale 1.0).
    g.drawFittedText (text, area.withTrimmedTop (kSectionContent), Justification::topLeft, 3, 1.0f);
}

void DetailPanel::paintTryThis (juce::Graphics& g, juce::Rectangle<int> area)
{
    paintSectionTitle (g, area, "TRY THIS");
    auto rows = area.withTrimmedTop (kSectionContent);
    // At most three tips, numbered from 1 in a 24 px column.
    for (int i = 0; i < juce::jmin (3, entry->tryThis.size()); ++i)
    {
        auto row = rows.removeFromTop (28).toFloat();
        drawRoleText (g, 5, juce::String (i + 1) + ".", row.removeFromLeft (24.0f),
                      Palette::colour (tokens::accentPrimaryText), Justification::centredLeft);
        drawRoleText (g, 5, entry->tryThis[i], row, Palette::colour (tokens::textSecondary),
                      Justification::centredLeft);
    }
}

void DetailPanel::paintSignalFlow (juce::Graphics& g, juce::Rectangle<int> area)
{
    paintSectionTitle (g, area, "SIGNAL FLOW");
    // With no blocks, a two-block default chain is shown.
    const auto blocks = detail.blocks.isEmpty() ? juce::StringArray { "OSC 1", "AMP" } : detail.blocks;
    const auto row = area.withTrimmedTop (kSectionContent).toFloat();

    auto cx = row.getX();
    auto cy = row.getY();
    for (int i = 0; i < blocks.size(); ++i)
    {
        const auto chipWidth = (float) chipWidthFor (blocks[i], (int) row.getWidth());
        // The wrap test counts the 8 px gap a chip leaves before the next one, except for the last
        // chip.
        const auto gapAfter = i + 1 < blocks.size() ? 8.0f : 0.0f;
        // A chip moved to a new row gets no arrow; a chip that stays on its row gets an arrow in
        // the gap before it.
        if (cx > row.getX() && cx + chipWidth + gapAfter > row.getRight())
        {
            cx = row.getX();
            cy += 28.0f;
        }
        else if (i > 0)
        {
            // An arrow in the gap from the previous chip.
            const auto mid = cy + 12.0f;
            // The arrow's tip sits 2 px left of the chip, 12 px down, the middle of a 24 px chip.
            const auto tip = cx - 2.0f;
            g.setColour (Palette::colour (tokens::borderHair).withAlpha (0.62f));
            g.drawLine (tip - 4.0f, mid, tip, mid, 1.0f);
            g.drawLine (tip - 3.0f, mid - 3.0f, tip, mid, 1.0f);
            g.drawLine (tip - 3.0f, mid + 3.0f, tip, mid, 1.0f);
        }
        // With the 58 px section the content area is 30 px, so any chip that wraps to a second row
        // ends the drawing.
        if (cy + 24.0f > (float) area.getBottom())
            break;

        paintStatusChip (g, { cx, cy, chipWidth, 24.0f }, blocks[i], Palette::colour (tokens::textSecondary));
        cx += chipWidth + 8.0f;
    }
}

void DetailPanel::paintModulation (juce::Graphics& g, juce::Rectangle<int> area)
{
    paintSectionTitle (g, area, "MODULATION");
    auto rows = area.withTrimmedTop (kSectionContent);
    if (detail.routes.empty())
    {
        drawRoleText (g, 5, "NO ACTIVE MATRIX ROUTES", rows.removeFromTop (24).toFloat(),
                      Palette::colour (tokens::textDisabled), Justification::centredLeft);
        return;
    }

    // Four rows share what the section leaves under its title.
    const auto rowHeight = juce::jmin (32, rows.getHeight() / kMaxRouteRows);
    for (const auto& route : detail.routes)
    {
        // paint reset drawnRoutes, so this caps the routes drawn per paint and also records how
        // many were drawn.
        if (drawnRoutes >= kMaxRouteRows)
            break;
        auto row = rows.removeFromTop (rowHeight).toFloat();
        // The right 46 px hold a depth bar at most 42 px wide.
        const auto barArea = row.removeFromRight (46.0f);
        drawRoleText (g, 5, route.source + kMiddleArrow + route.destination, row, Palette::colour (tokens::textPrimary),
                      Justification::centredLeft);

        const auto m = juce::jmin (barArea.getWidth(), 42.0f);
        const juce::Rectangle<float> track { barArea.getCentreX() - m / 2.0f, barArea.getCentreY() - 3.0f, m, 6.0f };
        g.setColour (Palette::colour (tokens::borderHair));
        g.fillRoundedRectangle (track, 3.0f);
        if (route.depth != 0.0f)
        {
            // Bar length is the depth's magnitude, at least 3 px and at most the track. Positive
            // and negative depths differ only in colour.
            const auto width = juce::jlimit (3.0f, m, m * std::abs (route.depth));
            g.setColour (Palette::colour (route.depth > 0.0f ? tokens::accentPrimary : tokens::accentModRing));
            g.fillRoundedRectangle (track.withWidth (width), 3.0f);
        }
        ++drawnRoutes;
    }
}

void DetailPanel::paintMacros (juce::Graphics& g, juce::Rectangle<int> area)
{
    paintSectionTitle (g, area, "MACRO SNAPSHOT");
    const auto grid = area.withTrimmedTop (kSectionContent);
    // Two columns, each giving up 8 px of its width as a gap, and two rows that split the content
    // height.
    const auto columnWidth = grid.getWidth() / 2;
    const auto rowHeight = grid.getHeight() / 2;

    for (size_t i = 0; i < detail.macros.size(); ++i)
    {
        const auto& macro = detail.macros[i];
        // Macros fill left to right, then downward: index 3 lands in column 1, row 1.
        const auto column = (int) i % 2;
        const auto rowIndex = (int) i / 2;
        const juce::Rectangle<int> cell { grid.getX() + column * (columnWidth + 8), grid.getY() + rowIndex * rowHeight,
                                          columnWidth - 8, rowHeight };

        // The name line gives up height so the bar under it stays inside the cell.
        auto line = cell.withHeight (juce::jlimit (12, 24, cell.getHeight() - 10)).toFloat();
        const auto percent = line.removeFromRight (36.0f);
        drawRoleText (g, 5, macro.name, line,
                      Palette::colour (macro.assigned ? tokens::textPrimary : tokens::textSecondary),
                      Justification::centredLeft);
        // The value shows as a rounded percentage: 0.456 shows 46%.
        drawRoleText (g, 5, juce::String (juce::roundToInt (macro.value * 100.0f)) + "%", percent,
                      Palette::colour (tokens::textTertiary), Justification::centredRight);

        // With kMacros the grid is 48 px, so cells are 24 px tall. The line is jlimit (12, 24, 14)
        // = 14 px, and the bar starts 18 px down with 6 px, ending at the cell's bottom.
        const auto barTop = line.getBottom() + 4.0f;
        // The bar shrinks to what the cell has left and is skipped when nothing remains.
        const auto barHeight = juce::jmin (6.0f, (float) cell.getBottom() - barTop);
        if (barHeight > 0.0f)
            paintBar (g, { (float) cell.getX(), barTop, (float) cell.getWidth() - 2.0f, barHeight }, macro.value,
                      macro.assigned ? Palette::colour (tokens::accentPrimary)
                                     : Palette::colour (tokens::textDisabled).withAlpha (0.4f));
    }
}

void DetailPanel::paintMetadata (juce::Graphics& g, juce::Rectangle<int> area)
{
    paintSectionTitle (g, area, "METADATA");
    auto lines = area.withTrimmedTop (kSectionContent);
    const auto lineHeight = lines.getHeight() / 2;
    // An empty author or date falls back to fixed text. An empty pack falls back to the category
    // label given to setEntry.
    const auto author = detail.author.isNotEmpty() ? detail.author : juce::String ("Factory");
    const auto date = detail.date.isNotEmpty() ? detail.date : juce::String ("DATE -");
    drawRoleText (g, 5, author + " / " + date, lines.removeFromTop (lineHeight).toFloat(),
                  Palette::colour (tokens::textSecondary), Justification::centredLeft);
    drawRoleText (g, 5, detail.pack.isNotEmpty() ? detail.pack : categoryLabel, lines.toFloat(),
                  Palette::colour (tokens::textTertiary), Justification::centredLeft);
}

//==============================================================================
void DetailPanel::mouseDown (const juce::MouseEvent& event)
{
    // Hit-tests the chips recorded by the last paint. The first chip under the pointer wins, and
    // the click is consumed even when no callback is set.
    for (const auto& chip : tagAreas)
        if (chip.area.contains (event.position))
        {
            if (onTagClicked)
                onTagClicked (chip.tag);
            return;
        }
}

void DetailPanel::mouseMove (const juce::MouseEvent& event)
{
    // A pointing hand over any recorded chip, the normal cursor elsewhere.
    const auto overChip = std::any_of (tagAreas.begin(), tagAreas.end(),
                                       [&] (const TagArea& chip) { return chip.area.contains (event.position); });
    setMouseCursor (overChip ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
}

} // namespace velmora::ui::views
