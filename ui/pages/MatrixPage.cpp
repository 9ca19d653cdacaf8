/*
 * Builds the modulation matrix page: a header whose tag counts routes, an empty-state prompt,
 * routing rows laid out in two columns of four, and a slot detail panel. Row selection, row hover
 * and destination reveals go through the shared routing context, and the context's slot listener
 * calls selectSlot to mark the chosen row and point the detail panel at it. An async listener on
 * every routing parameter calls refresh, which recounts routes and decides whether the empty state
 * or the detail panel shows. The destructor detaches the context callbacks before it destroys the
 * listener and the children.
 */
#include "ui/pages/MatrixPage.h"

#include "kit/Knob.h"
#include "processor/PluginProcessor.h"
#include "ui/editor/HierarchyTier.h"
#include "ui/editor/Palette.h"
#include "ui/editor/RouteFunctions.h"
#include "ui/editor/RoutingContext.h"
#include "ui/editor/Typography.h"

namespace velmora::ui::widgets
{

namespace
{
// Layout sizes in pixels. The full grid is 4 × 96 plus three 8-pixel gaps, which is 408.
constexpr int kColumnGap = 8;
constexpr int kHeadingHeight = 24;
constexpr int kRowHeight = 96;
constexpr int kRowGap = 8;
constexpr int kRowsPerColumn = 4;
constexpr int kGridHeight = kRowsPerColumn * kRowHeight + (kRowsPerColumn - 1) * kRowGap; // 408

// Collects every parameter that can change a route: each slot's source, mode and curve, and the
// destination and depth of each of its targets. This lets the listener refresh the page whatever
// part of a route is edited.
juce::StringArray allRoutingParameterIds()
{
    juce::StringArray ids;
    for (int slot = 1; slot <= matrix::kNumRouteSlots; ++slot)
    {
        const auto s = juce::String (slot);
        ids.addArray ({ matrix::slotSourceParamId (slot), "matrix" + s + "Mode", "matrix" + s + "Curve" });
        for (int target = 1; target <= matrix::kNumRouteTargets; ++target)
            ids.addArray ({ matrix::targetDestParamId (slot, target), matrix::targetDepthParamId (slot, target) });
    }
    return ids;
}

// For example, (1, "active") gives "1 ACTIVE ROUTE" and (3, "partial") gives "3 PARTIAL ROUTES".
juce::String countText (int count, const char* word)
{
    return juce::String (count) + " " + juce::String (word).toUpperCase() + " ROUTE" + (count == 1 ? "" : "S");
}

// Splits an area into two halves with a gap between them. A width of 100 gives halves of 46, 8 and
// 46. A width of 5 gives a left half of 0, because (5 - 8) / 2 is -1 and is raised to 0; the gap
// then takes all 5, leaving the right half empty too.
std::pair<juce::Rectangle<int>, juce::Rectangle<int>> splitColumns (juce::Rectangle<int> area)
{
    const int leftWidth = juce::jmax (0, (area.getWidth() - kColumnGap) / 2);
    auto left = area.removeFromLeft (leftWidth);
    area.removeFromLeft (juce::jmin (kColumnGap, area.getWidth()));
    return { left, area };
}
} // namespace

MatrixPage::MatrixPage (VelmoraAudioProcessor& processorToUse)
    : processor (processorToUse), context (matrix::RoutingContext::get())
{
    applyHierarchyTier (*this, HierarchyTier::secondary);
    setPadding (0);
    setTitle ("Modulation matrix page");
    // The page itself takes focus when it is opened, so that focus does not
    // land in the first row and select its slot.
    setWantsKeyboardFocus (true);

    header.setTitle ("Matrix");
    header.setSubtitle ("Route modulation to any highlighted destination");
    header.setTag ("0 ACTIVE ROUTES");

    emptyState.setTitleText ("No modulation routes");
    emptyState.setMessage ("Drag a source onto a highlighted control to create modulation.");
    emptyState.setActionLabel ("Show me");
    // onShowMe may be unset, so the button does nothing until an owner assigns it.
    emptyState.onAction = [this]
    {
        if (onShowMe)
            onShowMe();
    };

    auto& tree = processor.parameters;
    // rows is indexed by slot - 1, so slot 1 is rows[0].
    for (int slot = 1; slot <= matrix::kNumRouteSlots; ++slot)
        rows[(size_t) slot - 1] = std::make_unique<RoutingRow> (tree, slot);
    slotDetail = std::make_unique<MatrixSlotDetail> (tree);

    addAndMakeVisible (header);
    addAndMakeVisible (emptyState);
    for (auto& row : rows)
        addAndMakeVisible (*row);
    addAndMakeVisible (*slotDetail);

    // Callbacks stored in the rows and in the shared context hold only a weak reference. After the
    // page is gone the cast yields null and the call is skipped.
    juce::WeakReference<juce::Component> weakPage (this);
    for (auto& row : rows)
    {
        // Selection is reported to the shared context rather than applied here directly. The page
        // marks rows through the slot listener set below.
        row->onSelect = [weakPage, slot = row->getSlot()]
        {
            if (auto* page = dynamic_cast<MatrixPage*> (weakPage.get()))
                page->context.setSelectedSlot (slot);
        };
        row->onHover = [weakPage] (int destination)
        {
            if (auto* page = dynamic_cast<MatrixPage*> (weakPage.get()))
                page->rowHovered (destination);
        };
    }

    context.setSlotListener ([weakPage] (int slot)
                             {
                                 if (auto* page = dynamic_cast<MatrixPage*> (weakPage.get()))
                                     page->selectSlot (slot);
                             });
    // The handler answers false when the page is gone or when no slot routes to the destination.
    context.setRevealHandler ([weakPage] (int destination)
                              {
                                  auto* page = dynamic_cast<MatrixPage*> (weakPage.get());
                                  return page != nullptr && page->revealDestination (destination);
                              });

    // Each change to a routing parameter triggers refresh.
    listener = skelda::widgets::AsyncParamListener::forComponent (tree, allRoutingParameterIds(), *this,
                                                                  [] (MatrixPage& page) { page.refresh(); });
    // The first refresh sets the tag and the empty-state visibility before any parameter changes.
    refresh();
}

// The context comes from get() and is not owned by the page, so its callbacks are cleared first.
// The listener then goes before the detail panel, so no refresh can reach a destroyed slotDetail.
MatrixPage::~MatrixPage()
{
    context.setSlotListener (nullptr);
    context.setRevealHandler (nullptr);
    listener.reset();
    slotDetail.reset();
    for (auto& row : rows)
        row.reset();
}

//==============================================================================
void MatrixPage::refresh()
{
    // A slot that is neither active nor incomplete adds to neither count.
    activeCount = 0;
    partialCount = 0;
    for (int slot = 1; slot <= matrix::kNumRouteSlots; ++slot)
    {
        const int state = slotRouteState (processor.parameters, slot);
        activeCount += state == route_states::active ? 1 : 0;
        partialCount += state == route_states::incomplete ? 1 : 0;
    }

    // For example, 2 active and 1 partial give "2 ACTIVE ROUTES, 1 PARTIAL ROUTE". With no partial
    // routes, the second part is left off.
    auto tag = countText (activeCount, "active");
    if (partialCount > 0)
        tag << ", " << countText (partialCount, "partial");
    header.setTag (tag);

    // The empty state and the detail panel take turns in the same area, as set in resized.
    const bool anyRoute = activeCount > 0 || partialCount > 0;
    emptyState.setVisible (! anyRoute);
    slotDetail->setVisible (anyRoute);
    slotDetail->repaint();
}

void MatrixPage::selectSlot (int slot)
{
    // Out-of-range slots are clamped, so 0 selects slot 1.
    selectedSlot = juce::jlimit (1, matrix::kNumRouteSlots, slot);
    for (auto& row : rows)
        row->setSelected (row->getSlot() == selectedSlot);
    slotDetail->setSlot (selectedSlot);
}

bool MatrixPage::revealDestination (int destination)
{
    // A result of zero or below means no slot routes to this destination.
    const int slot = matrix::findSlotForDestination (processor, destination);
    if (slot <= 0)
        return false;
    context.setSelectedSlot (slot);
    return true;
}

void MatrixPage::rowHovered (int destination)
{
    // Destinations of zero or below flash nothing and are not passed on.
    if (destination <= 0)
        return;

    // The registry is pruned before it is copied, so the walk skips controls already gone.
    matrix::pruneKnobTargetRegistry();
    // The walk goes over a copy: a flash repaints, and a repaint may register controls.
    const auto targets = context.knobTargets;
    for (const auto& target : targets)
        if (target.destination == destination)
            if (auto* knob = dynamic_cast<skelda::widgets::Knob*> (target.control.get()))
                knob->flashModulationAssigned();

    // destinationHovered is optional on the context.
    if (context.destinationHovered)
        context.destinationHovered (destination);
}

//==============================================================================
void MatrixPage::resized()
{
    SectionFrame::resized();
    // Setting the frame's padding lays out before the children exist.
    if (slotDetail == nullptr)
        return;

    // From top to bottom: the header, the heading strip plus an 8-pixel space, the 408-pixel grid
    // with a 16-pixel margin below, and the empty state, which takes what is left.
    juce::FlexBox column;
    column.flexDirection = juce::FlexBox::Direction::column;
    column.items.add (primitives::PageHeader::pageItem (&header, true));
    column.items.add (juce::FlexItem().withHeight ((float) (kHeadingHeight + 8)));
    column.items.add (juce::FlexItem().withHeight ((float) kGridHeight).withMargin ({ 0.0f, 0.0f, 16.0f, 0.0f }));
    column.items.add (juce::FlexItem (emptyState).withFlex (1.0f));
    column.performLayout (getContentBounds());

    // The strip is capped at 24 pixels, so the extra 8 stays as space above the grid.
    const auto headings = column.items[1].currentBounds.getSmallestIntegerContainer();
    headingStrip = headings.withHeight (juce::jmin (headings.getHeight(), kHeadingHeight));
    layoutRowGrid (column.items[2].currentBounds.getSmallestIntegerContainer());
    // The detail panel shares the empty state's area.
    slotDetail->setBounds (emptyState.getBounds());
}

void MatrixPage::layoutRowGrid (juce::Rectangle<int> area)
{
    const auto [left, right] = splitColumns (area);
    const auto placeColumn = [this] (juce::Rectangle<int> columnArea, int firstSlot)
    {
        // For a column 302 high, rowHeight is (302 - 24) / 4 = 69. The first three rows and their
        // gaps take 231 pixels, and the last row takes the remaining 71.
        const int total = juce::jmin (columnArea.getHeight(), kGridHeight);
        // A short column shares what is left after the gaps; the last row takes the remainder.
        const int rowHeight = total >= kGridHeight ? kRowHeight
                                                   : juce::jmax (0, (total - (kRowsPerColumn - 1) * kRowGap) / kRowsPerColumn);
        auto remaining = columnArea.withHeight (total);
        for (int i = 0; i < kRowsPerColumn; ++i)
        {
            const bool last = i == kRowsPerColumn - 1;
            const auto bounds = last ? remaining : remaining.removeFromTop (juce::jmin (rowHeight, remaining.getHeight()));
            if (! last)
                remaining.removeFromTop (juce::jmin (kRowGap, remaining.getHeight()));
            getRow (firstSlot + i).setBounds (bounds);
        }
    };
    // Slots 1 to 4 go on the left and slots 5 to 8 on the right.
    placeColumn (left, 1);
    placeColumn (right, 1 + kRowsPerColumn);
}

void MatrixPage::paint (juce::Graphics& g)
{
    SectionFrame::paint (g);

    // Full strength: the tertiary colour is already the quietest that reads.
    const auto colour = Palette::colour (PaletteToken::textTertiary);
    // The headings are split the same way as the grid, so each half lines up over its rows.
    const auto [left, right] = splitColumns (headingStrip);

    for (const auto& half : { left, right })
    {
        const auto columns = routingRowColumns (half);
        struct Heading
        {
            juce::Rectangle<int> area;
            const char* text;
            juce::Justification justification;
        };
        const auto leftAligned = juce::Justification::centredLeft;
        // The text columns are left-aligned, while MODE and CURVE are centred over their compact
        // controls.
        const Heading headings[] {
            { columns.slot, "SLOT", leftAligned },
            { columns.source, "SOURCE", leftAligned },
            { columns.destination, "DESTINATION", leftAligned },
            { columns.depth, "DEPTH", leftAligned },
            { columns.mode, "MODE", juce::Justification::centred },
            { columns.curve, "CURVE", juce::Justification::centred },
        };
        // A column narrowed to nothing keeps its heading out too.
        for (const auto& heading : headings)
            if (! heading.area.isEmpty())
                drawRoleText (g, 14, heading.text, heading.area.toFloat(), colour, heading.justification);
    }
}

} // namespace velmora::ui::widgets
