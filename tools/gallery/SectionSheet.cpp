// Section frames (default, bordered, role-filled, square, transparent border,
// with the ambient light) and section headers (muted title, primary title
// with its tick, passive badge, action, hovered action, focused action pill,
// an action limited to half the width), plus the framed-plate painters.
#include "tools/gallery/Gallery.h"

#include "kit/SectionFrame.h"
#include "kit/SurfacePainter.h"
#include "kit/Theme.h"
#include "kit/Typography.h"

#include <memory>

namespace velmora::gallery
{
namespace
{
namespace sw = skelda::widgets;

// A frame showing its content bounds, so the padding is visible.
class PaddedFrame final : public sw::SectionFrame
{
public:
    // Runs after the children paint, so the faint outline of the content bounds lies on top of any
    // child and shows how far the padding pulls the content in from the frame's edge.
    void paintOverChildren (juce::Graphics& g) override
    {
        g.setColour (juce::Colours::white.withAlpha (0.12f));
        g.drawRect (getContentBounds(), 1);
    }
};

// Builds a synthetic move event at the given point, with the widget as both event and originating
// component, no clicks and no drag. It calls the widget's mouseMove directly, so only that
// widget's own hover handling reacts and no window or desktop is needed.
void hoverAt (juce::Component& widget, juce::Point<float> position)
{
    widget.mouseMove (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, {},
                                        juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                        juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                        juce::MouseInputSource::defaultTiltY, &widget, &widget, juce::Time::getCurrentTime(),
                                        position, juce::Time::getCurrentTime(), 0, false));
}

// Lays out the action as a paint does, for hovering it before the sheet renders.
void layOut (sw::SectionHeader& header)
{
    // Both sizes are at least 1 so the image is valid even before the header has been given a
    // size. The scratch image is thrown away: only the layout that paint leaves behind matters.
    juce::Image scratch (juce::Image::ARGB, std::max (1, header.getWidth()), std::max (1, header.getHeight()), true);
    juce::Graphics g (scratch);
    header.paint (g);
}

// Each section call opens a group, and the widgets and painters added after it fill that group's
// cells in order.
void buildSectionSheet (Sheet& sheet)
{
    sheet.section ("Section frames", 200, 120);
    // The helper adds a PaddedFrame under the caption and returns it as a SectionFrame, so the
    // calls below can configure it without naming the subclass.
    const auto frame = [&sheet] (const char* caption) -> sw::SectionFrame&
    {
        return sheet.widget (caption, std::make_unique<PaddedFrame>());
    };
    // Left at the frame's defaults, as the baseline the other cells are compared against.
    frame ("default (padding 12)");
    auto& bordered = frame ("border 1 px");
    bordered.setBorderWidth (1.0f);
    // Combines two changes in one cell: a thicker border and the focus role as its colour.
    auto& thick = frame ("border 2 px, focus colour");
    thick.setBorderWidth (2.0f);
    thick.setBorderRole (sw::ColourRole::borderFocus);
    auto& panel = frame ("fill role surface.panel");
    panel.setFillRole (sw::ColourRole::surfacePanel);
    // The zero radius gives square corners, and the smaller padding moves the drawn content bounds
    // closer to the edge.
    auto& square = frame ("radius 0, padding 4");
    square.setCornerRadius (0.0f);
    square.setPadding (4);
    // The width is set while the colour draws nothing, so this cell shows the frame with a border
    // that takes a width but stays invisible.
    auto& transparent = frame ("transparent border, width 2");
    transparent.setBorderWidth (2.0f);
    transparent.setBorderColour (juce::Colours::transparentBlack);

    sheet.section ("Frame painters", 200, 80);
    // The painter gets the cell's body, and paintPlate is given that body rounded to whole pixels
    // along with the theme's overlay fill and subtle border colours.
    sheet.painter ("paintPlate", [] (juce::Graphics& g, juce::Rectangle<float> body, juce::Component&)
    {
        const auto& theme = sw::currentTheme();
        sw::SectionFrame::paintPlate (g, body.toNearestInt(), theme.colour (sw::ColourRole::surfaceOverlay),
                                      theme.colour (sw::ColourRole::borderSubtle), 8.0f, 1.0f);
    });
    sheet.painter ("paintSurfaceIn surface.popup", [] (juce::Graphics& g, juce::Rectangle<float> body, juce::Component&)
    {
        // Inset 6 px on every side, so the popup surface stands clear of the cell's edges.
        sw::SectionFrame::paintSurfaceIn (g, body.toNearestInt().reduced (6), sw::SurfaceRole::surfacePopup, -1.0f, -1.0f);
    });

    sheet.section ("Section headers", 420, 44);
    // Sets the title and action text on each new header; an empty action string gives a header
    // with no action text.
    const auto header = [&sheet] (const char* caption, const char* title, const char* action) -> sw::SectionHeader&
    {
        auto& h = sheet.widget (caption, std::make_unique<sw::SectionHeader>());
        h.setTitleText (title);
        h.setActionText (action);
        return h;
    };
    header ("style 2: muted, upper case", "Oscillators", "");
    header ("style 1: primary with tick", "Oscillators", "").setTextStyle (1);
    // Has action text but no onAction handler. The next cell differs only by its empty handler,
    // which is enough to make the same kind of text an action.
    header ("passive badge (no action)", "Filter", "12 dB");
    header ("action", "Presets", "Reset").onAction = [] {};

    // Needs a handler before the hover, so the text is an action that can be hovered.
    auto& hovered = header ("action hovered", "Presets", "Reset");
    hovered.onAction = [] {};
    // The action bounds are only known after a paint has laid the header out. Hovering before that
    // would aim at bounds not yet computed.
    layOut (hovered);
    hoverAt (hovered, hovered.getActionBounds().getCentre().toFloat());

    // The action text is far longer than the 420 px cell can hold, which tests how the header caps
    // the action's share of the width.
    auto& wide = header ("action limited to half the width", "Envelope", "Restore every default value of this envelope now");
    wide.onAction = [] {};
    layOut (wide);
    hoverAt (wide, wide.getActionBounds().getCentre().toFloat());

    sheet.section ("Focused header (pill with focus outline)", 420, 44);
    sheet.painter ("focused, action set", [] (juce::Graphics& g, juce::Rectangle<float> body, juce::Component&)
    {
        // Focus needs a display: the pill drawn as the header draws it for focus.
        sw::SectionHeader h;
        // A local header is never on screen and so cannot hold real focus. Its bounds start at 0,0
        // and the graphics origin is moved instead, so its local coordinates land inside the cell.
        h.setBounds (body.toNearestInt().withPosition (0, 0));
        h.setTitleText ("Presets");
        h.setActionText ("Reset");
        h.onAction = [] {};
        // Restores the origin when the painter returns, so later drawing in the sheet is not
        // shifted.
        juce::Graphics::ScopedSaveState save (g);
        g.setOrigin (body.getTopLeft().toInt());
        h.paint (g);
        const auto& theme = sw::currentTheme();
        const auto a = h.getActionBounds().toFloat();
        // Trims 4 px from the top and the bottom of the action bounds, clamped at zero for very
        // short bounds. An action 30 px tall gives a 22 px pill starting 4 px down.
        const auto pill = a.withY (a.getY() + 4.0f).withHeight (std::max (0.0f, a.getHeight() - 8.0f));
        g.setColour (theme.colour (sw::ColourRole::surfaceOverlay));
        // This fill covers the action text the header has just painted, which is why the label is
        // drawn again below.
        g.fillRoundedRectangle (pill, 2.0f);
        g.setColour (theme.colour (sw::ColourRole::borderFocus));
        // Moves the 2 px stroke half a pixel inward, so less of it spills past the filled pill.
        g.drawRoundedRectangle (pill.reduced (0.5f), 2.0f, 2.0f);
        // Redraws the label on top of the pill in text style 13, upper case, right aligned, and
        // kept 6 px from each side of the action bounds.
        sw::drawText (g, 13, "RESET", a.reduced (6.0f, 0.0f), theme.colour (sw::ColourRole::textPrimary),
                      juce::Justification::centredRight);
    });
}

// The registration object receives the sheet's id, its title and the builder above.
const SheetRegistration sectionSheet { "section", "Section frame and header", buildSectionSheet };
} // namespace
} // namespace velmora::gallery
