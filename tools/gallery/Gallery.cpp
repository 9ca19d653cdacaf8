/*
 * Lays out gallery sheets as child components on an editor-sized stage component, then snapshots
 * that stage into an image. A Sheet keeps a cursor made of x, y and rowBottom. startBlock resets
 * the cursor under each heading, place moves it for cells that flow in sections, and table and row
 * move it for fixed grids. The latest section or table call sets the cell width, body height and
 * row caption width that later cells use. Each component made here is owned by the stage's
 * children vector. Registered sheets go into a function-local static list, and free functions send
 * synthetic mouse events so widgets can show hover and press states without a display.
 */
#include "tools/gallery/Gallery.h"

#include "kit/SurfacePainter.h"
#include "kit/Theme.h"
#include "kit/Typography.h"

#include <algorithm>

namespace velmora::gallery
{
namespace sw = skelda::widgets;

namespace
{
// Pixel spacing on the stage: margin pads the stage edges and is added below the last row on
// render, gap separates flowing cells and rows, and the heights reserve room for the title strip,
// block headings, cell captions and table column captions.
constexpr int margin = 24;
constexpr int gap = 12;
constexpr int titleHeight = 56;
constexpr int headingHeight = 28;
constexpr int captionHeight = 18;
constexpr int columnCaptionHeight = 30;
// Tighter spacing used between table row captions, cells and rows, and also as the spacing between
// column captions.
constexpr int tableGap = 4;

// Construct-on-first-use, so SheetRegistration objects in other translation units find the vector
// constructed whatever the static initialization order is.
std::vector<RegisteredSheet>& registry()
{
    static std::vector<RegisteredSheet> sheets;
    return sheets;
}

// A section heading: the kit's section-title style over a hairline.
class Heading final : public juce::Component
{
public:
    explicit Heading (juce::String text) : text (std::move (text)) {}

    void paint (juce::Graphics& g) override
    {
        const auto area = getLocalBounds().toFloat();
        // The text area is trimmed 4 px at the bottom so the text clears the 1 px hairline filled
        // along the component's last pixel row.
        sw::drawText (g, 2, text, area.withTrimmedBottom (4), sw::themeColour (sw::ColourRole::textMuted),
                      juce::Justification::bottomLeft);
        g.setColour (sw::themeColour (sw::ColourRole::borderSubtle).withAlpha (0.5f));
        g.fillRect (area.withTop (area.getBottom() - 1));
    }

private:
    juce::String text;
};

// Column captions of a table, two lines at most each.
class ColumnCaptions final : public juce::Component
{
public:
    ColumnCaptions (juce::StringArray captions, int firstColumnX, int columnWidth, int columnGap)
        : captions (std::move (captions)), firstX (firstColumnX), width (columnWidth), spacing (columnGap)
    {
    }

    void paint (juce::Graphics& g) override
    {
        g.setColour (sw::themeColour (sw::ColourRole::textMuted));
        g.setFont (sw::fontFor (8));
        // Each caption box is one spacing wider than its column and shifted left by half a
        // spacing, so it stays centred on the column; e.g. firstX 154, width 150 and spacing 4 put
        // column 1 at 154 + 154 - 2 = 306, 154 px wide. Text may shrink to 0.8 horizontal scale
        // before it is cut at two lines.
        for (int i = 0; i < captions.size(); ++i)
            g.drawFittedText (captions[i], firstX + i * (width + spacing) - spacing / 2, 0, width + spacing, getHeight(),
                              juce::Justification::centredBottom, 2, 0.8f);
    }

private:
    juce::StringArray captions;
    int firstX, width, spacing;
};

// Builds an event from the desktop's main mouse source with default pressure, orientation,
// rotation and tilt, with the widget as both event and original component, the same position as
// the mouse-down position, the current time for both times, a click count of 1 and no drag.
juce::MouseEvent syntheticEvent (juce::Component& widget, juce::Point<float> position, juce::ModifierKeys modifiers)
{
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, modifiers,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &widget, &widget, juce::Time::getCurrentTime(),
                             position, juce::Time::getCurrentTime(), 1, false);
}
} // namespace

// The editor-sized backdrop: the canvas surface and the sheet's title.
class Sheet::Stage final : public juce::Component
{
public:
    // Marked opaque because paint fills all of its bounds with the canvas surface.
    explicit Stage (juce::String title) : title (std::move (title)) { setOpaque (true); }

    void paint (juce::Graphics& g) override
    {
        sw::paintSurface (g, getLocalBounds().toFloat(), sw::SurfaceRole::appCanvas, -1, -1);
        // The title line is 24 px tall at y 16, inside the margins; the theme line sits 20 px
        // lower in a 16 px strip and ends at 52, above titleHeight (56), where the first block
        // starts.
        const auto header = juce::Rectangle<float> (margin, 16, static_cast<float> (getWidth() - 2 * margin), 24);
        sw::drawText (g, 1, title, header, sw::themeColour (sw::ColourRole::textPrimary),
                      juce::Justification::centredLeft);
        sw::drawText (g, 5, "Velmora widget gallery, theme " + sw::currentTheme().displayName,
                      header.translated (0, 20).withHeight (16), sw::themeColour (sw::ColourRole::textMuted),
                      juce::Justification::centredLeft);
    }

    // Components are added to the stage by reference, so this vector is what keeps every heading,
    // caption row and cell alive.
    std::vector<std::unique_ptr<juce::Component>> children;

private:
    juce::String title;
};

// One cell: a body that a painter draws or a widget fills, and a caption.
class Sheet::Cell final : public juce::Component
{
public:
    Cell (juce::String caption, int captionSpace) : caption (std::move (caption)), captionSpace (captionSpace) {}

    // The area above the caption strip; with captionSpace 0, as in table cells and row labels, it
    // is the whole cell.
    juce::Rectangle<int> body() const { return getLocalBounds().withTrimmedBottom (captionSpace); }

    void paint (juce::Graphics& g) override
    {
        // Widget cells have no painter, so only their child component draws over the body.
        if (paintBody)
            paintBody (g, body().toFloat(), *this);

        if (captionSpace > 0)
            sw::drawText (g, 13, caption, getLocalBounds().removeFromBottom (captionSpace).toFloat(),
                          sw::themeColour (sw::ColourRole::textMuted), juce::Justification::centred);
    }

    // Needs the cell's final bounds, because body() is read from them. A widget with both
    // dimensions nonzero keeps its size and is centred in the body; a widget with either dimension
    // zero is stretched to fill the body.
    void hold (std::unique_ptr<juce::Component> owned)
    {
        content = std::move (owned);
        const auto area = body();
        if (content->getWidth() > 0 && content->getHeight() > 0)
            content->setCentrePosition (area.getCentre());
        else
            content->setBounds (area);
        addAndMakeVisible (*content);
    }

    // Gets the cell itself as the component argument, so surfaces are lit relative to this cell's
    // position on the stage.
    Painter paintBody;

private:
    juce::String caption;
    int captionSpace;
    std::unique_ptr<juce::Component> content;
};

// Starts the cursor at the left margin just below the title strip. rowBottom equal to titleHeight
// means nothing has been placed yet, and startBlock then skips the extra space before the first
// heading.
Sheet::Sheet (juce::String title) : stage (std::make_unique<Stage> (std::move (title)))
{
    stage->setSize (stageWidth, stageHeight);
    x = margin;
    y = titleHeight;
    rowBottom = y;
}

Sheet::~Sheet() = default;

// Flow layout: a cell that would cross the right margin wraps to a new row one gap below the
// lowest edge so far. The first cell in a row never wraps, so even an over-wide cell gets a place.
// E.g. 150 px cells step 24, 186, … 1158; at 1320 the cell would end at 1470, past 1344, so it
// wraps and each row holds 8.
juce::Rectangle<int> Sheet::place (int width, int height)
{
    if (x > margin && x + width > stageWidth - margin)
    {
        x = margin;
        y = rowBottom + gap;
    }

    const juce::Rectangle<int> area (x, y, width, height);
    x += width + gap;
    // Keeps the lowest bottom edge, so rows of mixed heights wrap below the tallest cell.
    rowBottom = std::max (rowBottom, area.getBottom());
    return area;
}

void Sheet::startBlock (const juce::String& heading)
{
    // A new block starts below the lowest edge with two gaps of space; e.g. after a row ending at
    // 300, the heading goes at 324 and cells start at 324 + 28 + 12 = 364.
    y = rowBottom + (rowBottom > titleHeight ? 2 * gap : 0);
    auto label = std::make_unique<Heading> (heading);
    label->setBounds (margin, y, stageWidth - 2 * margin, headingHeight);
    stage->addAndMakeVisible (*label);
    stage->children.push_back (std::move (label));
    x = margin;
    y += headingHeight + gap;
    // An empty block therefore ends right under its heading, and the next block measures from
    // there.
    rowBottom = y;
}

void Sheet::section (const juce::String& heading, int width, int height)
{
    startBlock (heading);
    cellWidth = width;
    bodyHeight = height;
    // Flowing cells have no row caption column.
    rowCaptionWidth = 0;
}

void Sheet::painter (const juce::String& caption, Painter paint)
{
    auto cell = std::make_unique<Cell> (caption, captionHeight);
    cell->paintBody = std::move (paint);
    // Reserves captionHeight below a body of the current bodyHeight, placed by the flow cursor.
    cell->setBounds (place (cellWidth, bodyHeight + captionHeight));
    stage->addAndMakeVisible (*cell);
    stage->children.push_back (std::move (cell));
}

void Sheet::addWidget (const juce::String& caption, std::unique_ptr<juce::Component> owned)
{
    auto cell = std::make_unique<Cell> (caption, captionHeight);
    // Bounds come before hold, so the widget is centred in, or stretched to, the final body.
    cell->setBounds (place (cellWidth, bodyHeight + captionHeight));
    cell->hold (std::move (owned));
    stage->addAndMakeVisible (*cell);
    stage->children.push_back (std::move (cell));
}

void Sheet::table (const juce::String& heading, const juce::StringArray& columns, int captionWidth, int width,
                   int height)
{
    startBlock (heading);
    cellWidth = width;
    bodyHeight = height;
    rowCaptionWidth = captionWidth;

    // The column captions start at the margin, so the first column sits at captionWidth +
    // tableGap, the same offset row uses for its first cell.
    auto captions = std::make_unique<ColumnCaptions> (columns, captionWidth + tableGap, width, tableGap);
    captions->setBounds (margin, y, stageWidth - 2 * margin, columnCaptionHeight);
    stage->addAndMakeVisible (*captions);
    stage->children.push_back (std::move (captions));
    y += columnCaptionHeight + tableGap;
    rowBottom = y;
}

void Sheet::row (const juce::String& caption, const std::vector<Painter>& cells)
{
    // Copied so the painter lambda owns its own text instead of referring to the caller's string.
    const auto rowCaption = caption;
    auto label = std::make_unique<Cell> (caption, 0);
    label->paintBody = [rowCaption] (juce::Graphics& g, juce::Rectangle<float> area, juce::Component&)
    {
        sw::drawText (g, 9, rowCaption, area, sw::themeColour (sw::ColourRole::textPrimary),
                      juce::Justification::centredLeft);
    };
    // captionSpace 0 makes the label's body the whole rowCaptionWidth × bodyHeight area.
    label->setBounds (margin, y, rowCaptionWidth, bodyHeight);
    stage->addAndMakeVisible (*label);
    stage->children.push_back (std::move (label));

    // Cells step by cellWidth + tableGap from the current y and never wrap; e.g. the knob tables
    // use 92 + 10 × 118 - 4, ending at 1268.
    auto cellX = margin + rowCaptionWidth + tableGap;
    for (const auto& paint : cells)
    {
        auto cell = std::make_unique<Cell> (juce::String(), 0);
        cell->paintBody = paint;
        cell->setBounds (cellX, y, cellWidth, bodyHeight);
        stage->addAndMakeVisible (*cell);
        stage->children.push_back (std::move (cell));
        cellX += cellWidth + tableGap;
    }

    // rowBottom marks the cells' lower edge for the next startBlock, while y moves one tableGap
    // further for the next row.
    rowBottom = y + bodyHeight;
    y = rowBottom + tableGap;
}

juce::Image Sheet::render (float scale)
{
    // The height grows to cover the content plus a bottom margin but never drops below
    // stageHeight; the snapshot includes all child components.
    stage->setSize (stageWidth, std::max (stageHeight, rowBottom + margin));
    return stage->createComponentSnapshot (stage->getLocalBounds(), true, scale);
}

SheetRegistration::SheetRegistration (const char* name, const char* title, std::function<void (Sheet&)> build)
{
    // Runs at static initialization, in an order across files that the language leaves
    // unspecified.
    registry().push_back ({ name, title, std::move (build) });
}

std::vector<RegisteredSheet> registeredSheets()
{
    auto sheets = registry();
    // Sorts a copy, so the registry keeps registration order; duplicate names are kept, and their
    // relative order is unspecified.
    std::sort (sheets.begin(), sheets.end(), [] (const auto& a, const auto& b) { return a.name < b.name; });
    return sheets;
}

void hover (juce::Component& widget)
{
    // Only a mouseEnter at the centre with no buttons, so nothing is pressed.
    widget.mouseEnter (syntheticEvent (widget, widget.getLocalBounds().getCentre().toFloat(), {}));
}

void press (juce::Component& widget)
{
    press (widget, widget.getLocalBounds().getCentre().toFloat());
}

void press (juce::Component& widget, juce::Point<float> position)
{
    // Enters before pressing, so handlers that track the pointer see it inside first. No mouseUp
    // follows, so the widget stays down until release is called.
    widget.mouseEnter (syntheticEvent (widget, position, {}));
    widget.mouseDown (syntheticEvent (widget, position, juce::ModifierKeys::leftButtonModifier));
}

void release (juce::Component& widget)
{
    // Always sent at the centre, whatever position press used.
    widget.mouseUp (syntheticEvent (widget, widget.getLocalBounds().getCentre().toFloat(),
                                    juce::ModifierKeys::leftButtonModifier));
}

} // namespace velmora::gallery
