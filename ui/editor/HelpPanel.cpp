/*
 * Shows the learning help for the workspace page in front. `pageName` maps the `MainPage` to a
 * learning id, and the `Catalogue` resolves that id to a `Page` and its `Tutorial`.
 * `computeLayout` stacks rectangles down the content area with a `RowTaker`, giving an empty
 * rectangle to every part the page lacks. `resized` places the two buttons from that layout and
 * `paint` draws the text into the same rectangles. Both recompute the layout from the current page
 * and size, so the buttons and the text always agree. The catalogue is held by reference and must
 * outlive the panel.
 */
#include "ui/editor/HelpPanel.h"

#include "kit/SurfacePainter.h"
#include "kit/Theme.h"
#include "ui/editor/IconSet.h"
#include "ui/editor/Palette.h"
#include "ui/editor/Typography.h"

#include <cmath>

namespace velmora::ui::widgets
{

namespace
{
// Height of every one-line row, and the unit that caps wrapped text: `maxLines * kLine` pixels.
constexpr int kLine = 24;

struct PageName
{
    const char* learningId;
    const char* name;
};

// `pageName` indexes this array by the integer value of `MainPage`, so the entries must stay in
// that enum's order.
constexpr PageName kPageNames[] {
    { "sound", "Sound" },
    { "macros", "Perform" },
    { "pattern", "Pattern" },
    { "fx", "Effects" },
    { "matrix", "Matrix" },
};

// Any out-of-range page value falls back to the first entry, "sound", instead of reading past the
// array.
const PageName& pageName (MainPage page)
{
    const auto index = (int) page;
    return index >= 0 && index < (int) std::size (kPageNames) ? kPageNames[index] : kPageNames[0];
}

// The body text; bold is the embedded bold face, which keeps the Plex
// outlines where a synthesised bold would drop them.
juce::Font bodyFont (bool bold = false) { return fontForTextRoleInFace (4, bold ? 3 : 0, 15.0f); }
// A smaller regular face, used only for the related topics line.
juce::Font relatedFont() { return fontForTextRoleInFace (4, 0, 13.0f); }

// Word-wraps top-left at the given width. The width is clamped to at least 1, so a zero or
// negative width still yields a layout.
juce::TextLayout wrappedLayout (const juce::String& text, const juce::Font& font, juce::Colour colour, int width)
{
    juce::AttributedString attributed;
    attributed.append (text, font, colour);
    attributed.setWordWrap (juce::AttributedString::byWord);
    attributed.setJustification (juce::Justification::topLeft);
    juce::TextLayout layout;
    layout.createLayout (attributed, (float) juce::jmax (1, width));
    return layout;
}

// Empty text takes no height, so `rows.take (0)` claims nothing. Otherwise the height is the
// wrapped height rounded up and capped, e.g. four lines at `kLine` caps at 96 px. The colour does
// not affect height, which is why black is passed.
int wrappedHeight (const juce::String& text, const juce::Font& font, int width, int maxLines)
{
    if (text.isEmpty())
        return 0;
    const auto layout = wrappedLayout (text, font, juce::Colours::black, width);
    return juce::jmin ((int) std::ceil (layout.getHeight()), maxLines * kLine);
}

// The layout is given a near-unbounded height so the wrap is never squeezed. The clip region does
// the cutting, hiding lines beyond the capped row, and the saved state restores the clip
// afterwards.
void drawWrapped (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Colour colour,
                  juce::Rectangle<int> area)
{
    if (area.isEmpty() || text.isEmpty())
        return;
    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (area);
    wrappedLayout (text, font, colour, area.getWidth()).draw (g, area.toFloat().withHeight (100000.0f));
}

// Single line centred vertically, with no ellipsis. Overlong text is simply drawn past or cut by
// the area.
void drawLine (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Colour colour,
               juce::Rectangle<int> area)
{
    if (area.isEmpty())
        return;
    g.setFont (font);
    g.setColour (colour);
    g.drawText (text, area, juce::Justification::centredLeft, false);
}

// Takes rows from the top of the content; a space only when more than it
// would remain.
class RowTaker
{
public:
    explicit RowTaker (juce::Rectangle<int> area) : rest (area) {}

    // Clamps to the height that is left. Once the content runs out, later rows come back zero-high
    // at the bottom instead of negative or overlapping.
    juce::Rectangle<int> take (int height) { return rest.removeFromTop (juce::jlimit (0, rest.getHeight(), height)); }
    void space (int height)
    {
        if (rest.getHeight() > height)
            rest.removeFromTop (height);
    }
    int width() const noexcept { return rest.getWidth(); }

private:
    juce::Rectangle<int> rest;
};
} // namespace

// The close button paints the close icon inset by 10 px. The guide-me button starts hidden, and
// `resized` decides whether it shows.
HelpPanel::HelpPanel (const learning::Catalogue& c)
    : catalogue (c), closeButton ("Close help", [] (juce::Graphics& g, const juce::Rectangle<float>& area,
                                                    juce::Colour colour) {
          drawIcon (g, IconKind::close, area, colour, 10.0f);
      })
{
    // Needed for `keyPressed` to receive Escape.
    setWantsKeyboardFocus (true);
    setTitle (getTitleText());

    closeButton.setTitle ("Close help");
    closeButton.setTooltip ("Close help");
    closeButton.setHelpText ("Close the help panel.");
    closeButton.onClick = [this] {
        if (onClose)
            onClose();
    };
    addAndMakeVisible (closeButton);

    guideMeButton.setTitle ("Guide me");
    guideMeButton.setTooltip ("Start the guided tutorial for this page.");
    guideMeButton.setHelpText ("Start the guided tutorial for this page.");
    guideMeButton.onClick = [this] {
        // Looks the page up again at click time, so the tutorial id is always the shown page's.
        // Nothing happens without a tutorial id or an `onGuideMe` handler.
        if (const auto* shown = shownPage(); shown != nullptr && shown->tutorial.isNotEmpty() && onGuideMe)
            onGuideMe (shown->tutorial);
    };
    // `addChildComponent` leaves the button invisible until `resized` sets its visibility.
    addChildComponent (guideMeButton);
}

juce::String HelpPanel::getTitleText() const { return juce::String (pageName (page).name) + " Help"; }

// Null when the catalogue has no page for this id. Callers then show the fallback summary.
const learning::Page* HelpPanel::shownPage() const { return catalogue.findPage (pageName (page).learningId); }

const learning::Tutorial* HelpPanel::shownTutorial() const
{
    const auto* shown = shownPage();
    // Null when there is no page, the page names no tutorial, or the catalogue has no tutorial
    // with that id.
    return shown != nullptr && shown->tutorial.isNotEmpty() ? catalogue.findTutorial (shown->tutorial) : nullptr;
}

juce::String HelpPanel::relatedText (const learning::Page& shown)
{
    juce::StringArray titles;
    for (const auto& topic : shown.related)
        titles.add (topic.title.isNotEmpty() ? topic.title : topic.id);
    return titles.joinIntoString (" / ");
}

void HelpPanel::setPage (MainPage newPage)
{
    // Returning early skips a needless relayout and repaint.
    if (newPage == page)
        return;
    page = newPage;
    setTitle (getTitleText());
    // Called directly because the guide-me button's bounds and visibility depend on the page, not
    // only on the size.
    resized();
    repaint();
}

HelpPanel::Layout HelpPanel::computeLayout() const
{
    Layout layout;
    // Content is inset by 24 px on every side, and the explicit size clamps it to zero or more.
    // For example, a 40 px wide panel gives an empty content area, so every rectangle and both
    // buttons end up empty.
    auto content = getLocalBounds().reduced (24);
    content.setSize (juce::jmax (0, getWidth() - 48), juce::jmax (0, getHeight() - 48));
    if (content.isEmpty())
        return layout;

    RowTaker rows (content);
    const int width = content.getWidth();

    // Header: the close button at the top right, "HELP" and the title beside it.
    const auto block = rows.take (66);
    rows.space (8);
    const int closeWidth = juce::jmin (48, width);
    layout.close = { block.getRight() - closeWidth, block.getY(), closeWidth, juce::jmin (48, block.getHeight()) };
    auto headerText = block.withTrimmedRight (juce::jmin (width, 64));
    layout.helpLine = headerText.removeFromTop (juce::jmin (kLine, headerText.getHeight()));
    headerText.removeFromTop (juce::jmin (4, headerText.getHeight()));
    layout.title = headerText.removeFromTop (juce::jmin (38, headerText.getHeight()));

    const auto* shown = shownPage();
    // Must match the fallback string that `paint` draws, or the reserved height will not fit the
    // drawn text.
    const auto summary = shown != nullptr ? shown->summary : juce::String ("Help for this page is not available yet.");
    if (summary.isNotEmpty())
    {
        // At most four lines, i.e. 96 px.
        layout.summary = rows.take (wrappedHeight (summary, bodyFont(), width, 4));
        rows.space (32);
    }

    if (shown != nullptr && ! shown->tryThis.empty())
    {
        layout.tryThisLine = rows.take (kLine);
        rows.space (8);
        // At most three suggestions, the size of `Layout::suggestions`. Any further ones are
        // neither laid out nor drawn.
        layout.suggestionCount = juce::jmin (3, (int) shown->tryThis.size());
        for (int i = 0; i < layout.suggestionCount; ++i)
        {
            // Wraps at 40 px less than the width, the badge strip that `paint` removes from each
            // row. Every row is at least one line tall, so the 24 px badge fits.
            const auto height = juce::jmax (kLine, wrappedHeight (shown->tryThis[(size_t) i], bodyFont(),
                                                                   width - 40, 3));
            layout.suggestions[(size_t) i] = rows.take (height);
            // 16 px between suggestions and 24 px after the last one before the next section.
            rows.space (i + 1 < layout.suggestionCount ? 16 : 24);
        }
    }

    if (const auto* tutorial = shownTutorial())
    {
        layout.guidedLine = rows.take (kLine);
        rows.space (8);
        layout.tutorialTitle = rows.take (kLine);
        rows.space (4);
        if (tutorial->summary.isNotEmpty())
        {
            // The tutorial summary is capped at two lines.
            layout.tutorialSummary = rows.take (wrappedHeight (tutorial->summary, bodyFont(), width, 2));
            rows.space (24);
        }
        // The guide-me button's bounds. Without a tutorial this stays empty and the button is
        // hidden.
        layout.guideMe = rows.take (48);
        rows.space (24);
    }

    if (shown != nullptr && ! shown->related.empty())
    {
        layout.relatedLine = rows.take (kLine);
        rows.space (8);
        // Capped at 44 px, a little under the two-line cap of 48 px.
        layout.related = rows.take (juce::jmin (44, wrappedHeight (relatedText (*shown), relatedFont(), width, 2)));
    }
    return layout;
}

void HelpPanel::resized()
{
    const auto layout = computeLayout();
    closeButton.setBounds (layout.close);
    guideMeButton.setBounds (layout.guideMe);
    // Re-evaluated on every layout, so a page change both shows and hides the button.
    guideMeButton.setVisible (shownTutorial() != nullptr);
}

void HelpPanel::paint (juce::Graphics& g)
{
    // The whole panel is painted as a kit card surface using the current theme's radius and
    // stroke.
    const auto style = skelda::widgets::currentTheme().surface (skelda::widgets::SurfaceRole::surfaceCard);
    skelda::widgets::paintSurface (g, getLocalBounds().toFloat(), skelda::widgets::SurfaceRole::surfaceCard,
                                   style.radius, style.stroke);

    // The same computation as in `resized`, so the text lands beside the buttons where they were
    // placed.
    const auto layout = computeLayout();
    const auto tertiary = Palette::colour (palette_tokens::textTertiary);
    const auto secondary = Palette::colour (palette_tokens::textSecondary);
    const auto primary = Palette::colour (palette_tokens::textPrimary);

    drawLine (g, "HELP", fontForTextRole (2), tertiary, layout.helpLine);
    drawLine (g, getTitleText(), fontForTextRoleInFace (16, 0, 28.0f), primary, layout.title);

    const auto* shown = shownPage();
    // An empty summary rectangle draws nothing. The fallback text only appears when the page is
    // missing.
    drawWrapped (g, shown != nullptr ? shown->summary : juce::String ("Help for this page is not available yet."),
                 bodyFont(), secondary, layout.summary);

    if (shown != nullptr && layout.suggestionCount > 0)
    {
        drawLine (g, "TRY THIS", fontForTextRole (2), tertiary, layout.tryThisLine);
        for (int i = 0; i < layout.suggestionCount; ++i)
        {
            auto row = layout.suggestions[(size_t) i];
            // Each suggestion row splits into a 40 px strip holding a 24 px numbered badge (1 to
            // 3) and the wrapped text beside it.
            const auto strip = row.removeFromLeft (juce::jmin (40, row.getWidth()));
            const juce::Rectangle<int> badge { strip.getCentreX() - 12, strip.getY(), 24, 24 };
            g.setColour (Palette::colour (palette_tokens::accentPrimary).withAlpha (0.18f));
            g.fillEllipse (badge.reduced (2).toFloat());
            g.setFont (fontForTextRoleInFace (5, 3));
            g.setColour (Palette::colour (palette_tokens::accentPrimaryText));
            g.drawText (juce::String (i + 1), badge, juce::Justification::centred, false);
            drawWrapped (g, shown->tryThis[(size_t) i], bodyFont(), secondary, row);
        }
    }

    if (const auto* tutorial = shownTutorial())
    {
        drawLine (g, "GUIDED", fontForTextRole (2), tertiary, layout.guidedLine);
        drawLine (g, tutorial->title, bodyFont (true), primary, layout.tutorialTitle);
        drawWrapped (g, tutorial->summary, bodyFont(), secondary, layout.tutorialSummary);
    }

    if (shown != nullptr && ! shown->related.empty())
    {
        drawLine (g, "RELATED", fontForTextRole (2), tertiary, layout.relatedLine);
        drawWrapped (g, relatedText (*shown), relatedFont(), Palette::colour (palette_tokens::accentPrimaryText),
                     layout.related);
    }
}

bool HelpPanel::keyPressed (const juce::KeyPress& key)
{
    // Escape is consumed only when a close handler exists. Otherwise it returns false so the key
    // passes to the parent.
    if (key == juce::KeyPress::escapeKey && onClose)
    {
        onClose();
        return true;
    }
    return false;
}

} // namespace velmora::ui::widgets
