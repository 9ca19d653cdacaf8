/*
 * Lays out and paints a page's title strip. textAreas splits the width left of the actions between
 * the tag, the subtitle and the title, and paint draws the three texts and the hairline. resized
 * places the action components right-aligned in a vertically centred row. actionsWidth feeds both,
 * so the texts and the actions are sized from the same total.
 */
#include "ui/pages/PageHeader.h"

#include "ui/editor/Palette.h"
#include "ui/editor/Typography.h"

namespace velmora::ui::primitives
{

namespace
{
constexpr int kActionGap = 8;
constexpr int kTagWidth = 160;
constexpr int kSubtitleWidth = 272;
constexpr int kLeftInset = 4;
constexpr int kMaxRowHeight = 48;
constexpr TextRole kTitleRole = 1;
constexpr TextRole kSubtitleRole = 13;
constexpr TextRole kTagRole = 14;
} // namespace

// The margin runs top, right, bottom, left, so the gap lands below the header and the inset on
// both sides; with framed false the item spans the full column width.
juce::FlexItem PageHeader::pageItem (juce::Component* header, bool framed)
{
    auto item = juce::FlexItem().withHeight ((float) pageHeight);
    item.associatedComponent = header;
    const auto inset = framed ? (float) framedPageInset : 0.0f;
    return item.withMargin ({ 0.0f, inset, (float) pageGap, inset });
}

// The strip itself takes no clicks but its children do, so only the action components respond to
// the mouse.
PageHeader::PageHeader() { setInterceptsMouseClicks (false, true); }

void PageHeader::setText (juce::String& stored, const juce::String& text)
{
    // Skipping equal text spares a repaint when the same string is set again on every status
    // refresh.
    if (stored == text)
        return;
    stored = text;
    repaint();
}

void PageHeader::setTitle (const juce::String& text) { setText (title, text); }
void PageHeader::setSubtitle (const juce::String& text) { setText (subtitle, text); }
void PageHeader::setTag (const juce::String& text) { setText (tag, text); }

void PageHeader::setActions (std::vector<Action> newActions)
{
    actions = std::move (newActions);
    for (const auto& action : actions)
        if (action.first != nullptr)
            addAndMakeVisible (action.first);
    // The new list is laid out at once, since resized is the only place the actions get their
    // bounds.
    resized();
}

int PageHeader::actionsWidth() const
{
    // Sums the widths of the non-null actions with one gap between neighbours: widths 104 and 104
    // give 104 + 8 + 104 = 216.
    int width = 0;
    for (const auto& action : actions)
        if (action.first != nullptr)
            width = (width > 0 ? width + kActionGap : width) + action.second;
    return width;
}

PageHeader::TextAreas PageHeader::textAreas() const
{
    const auto bounds = getLocalBounds();
    const int x = bounds.getX(), y = bounds.getY(), w = bounds.getWidth(), h = bounds.getHeight();
    TextAreas areas;
    if (w <= 0 || h <= 0)
        return areas;

    // The text takes what the actions leave, clamped so it never goes negative. With a width of
    // 800 and 216 of actions, 800 - 216 - 8 = 576 is left; the tag takes 160 at 416, the subtitle
    // 272 at 144, and the title keeps the first 144.
    int textWidth = w - juce::jmin (actionsWidth(), w);
    // A list of actions keeps its gap even when none of them is there.
    if (! actions.empty())
        textWidth -= juce::jmin (textWidth, kActionGap);

    if (tag.isNotEmpty())
    {
        const int tagWidth = juce::jmin (textWidth, kTagWidth);
        textWidth -= tagWidth;
        areas.tag = { x + textWidth, y, tagWidth, h };
    }
    if (subtitle.isNotEmpty())
    {
        const int subtitleWidth = juce::jmin (textWidth, kSubtitleWidth);
        textWidth -= subtitleWidth;
        areas.subtitle = { x + textWidth, y, subtitleWidth, h };
    }
    areas.title = { x, y, textWidth, h };
    return areas;
}

void PageHeader::paint (juce::Graphics& g)
{
    if (getWidth() <= 0 || getHeight() <= 0)
        return;

    const auto areas = textAreas();
    drawRoleText (g, kTitleRole, title, areas.title.toFloat(), Palette::colour (palette_tokens::textPrimary),
                  juce::Justification::centredLeft);
    if (subtitle.isNotEmpty())
        drawRoleText (g, kSubtitleRole, subtitle, areas.subtitle.toFloat(),
                      Palette::colour (palette_tokens::textSecondary), juce::Justification::centredRight);
    if (tag.isNotEmpty())
        drawRoleText (g, kTagRole, tag, areas.tag.toFloat(), Palette::colour (palette_tokens::textTertiary),
                      juce::Justification::centredRight);

    g.setColour (Palette::colour (palette_tokens::borderHair).withAlpha (0.36f));
    // Half a pixel up centres the one-pixel line on the last pixel row, so it draws crisp inside
    // the bounds.
    const float lineY = (float) getHeight() - 0.5f;
    g.drawLine (0.0f, lineY, (float) getWidth(), lineY, 1.0f);
}

void PageHeader::resized()
{
    const auto bounds = getLocalBounds();
    // The left inset is clamped so a component narrower than the inset gets zero width rather than
    // a negative one.
    const int inset = juce::jmin (kLeftInset, bounds.getWidth());
    const int x = bounds.getX() + inset;
    const int w = bounds.getWidth() - inset;
    const int h = bounds.getHeight();

    const int areaWidth = juce::jmin (actionsWidth(), w);
    int rowTop = bounds.getY();
    int rowHeight = h;
    // With actions present the row is capped at 48 and centred: a height of 60 gives a 48-high row
    // starting 6 below the top.
    if (areaWidth > 0 && h > 0)
    {
        rowHeight = juce::jmin (h, kMaxRowHeight);
        rowTop = bounds.getY() + (h - rowHeight) / 2;
    }

    // The actions are right-aligned: the first one starts where their total width begins.
    int left = x + (w - areaWidth);
    int remaining = areaWidth;
    for (const auto& action : actions)
    {
        if (action.first == nullptr)
            continue;
        // Widths and gaps are clamped to what is left, so when the area is cut short by the
        // component's width the later actions shrink to zero instead of spilling out.
        const int width = juce::jmin (remaining, action.second);
        action.first->setBounds (left, rowTop, width, rowHeight);
        const int gap = juce::jmin (remaining - width, kActionGap);
        left += width + gap;
        remaining -= width + gap;
    }
}

} // namespace velmora::ui::primitives
