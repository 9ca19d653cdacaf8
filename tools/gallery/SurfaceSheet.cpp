// Every surface role lit and unlit, the shadow levels, every colour role as a
// plate, the edge light's variants and the focus-ring shapes.
#include "tools/gallery/Gallery.h"

#include "kit/SurfacePainter.h"
#include "kit/Theme.h"
#include "kit/Typography.h"

namespace velmora::gallery
{
namespace
{
namespace sw = skelda::widgets;

void buildSurfacesSheet (Sheet& sheet)
{
    sheet.section ("Surface roles, lit by the ambient light", 150, 64);
    // Casts each index below the count to a role, so every role in the enum gets a cell, as long
    // as the count matches the enum.
    for (int r = 0; r < sw::surface_roles::count; ++r)
    {
        const auto surface = static_cast<sw::SurfaceRole> (r);
        sheet.painter (juce::String (r) + " " + sw::surfaceRoleName (surface),
                       [surface] (juce::Graphics& g, juce::Rectangle<float> body, juce::Component& cell)
                       { sw::paintSurfaceLit (g, cell, body.reduced (8, 6), surface, -1, -1); });
    }

    // The same roles in the same order as the row above, so each lit cell can be compared with its
    // unlit twin.
    sheet.section ("Surface roles, unlit", 150, 64);
    for (int r = 0; r < sw::surface_roles::count; ++r)
    {
        const auto surface = static_cast<sw::SurfaceRole> (r);
        sheet.painter (juce::String (r) + " " + sw::surfaceRoleName (surface),
                       [surface] (juce::Graphics& g, juce::Rectangle<float> body, juce::Component&)
                       { sw::paintSurface (g, body.reduced (8, 6), surface, -1, -1); });
    }

    sheet.section ("Shadow levels, under a raised plate", 150, 72);
    for (int level = 0; level < sw::shadow_levels::count; ++level)
    {
        const auto shadow = static_cast<sw::ShadowLevel> (level);
        sheet.painter (sw::shadowLevelName (shadow), [shadow] (juce::Graphics& g, juce::Rectangle<float> body, juce::Component&)
                       {
                           // The plate is shrunk and moved 6 px up, leaving room below it inside
                           // the body for the shadow to show.
                           const auto plate = body.reduced (24, 14).translated (0, -6);
                           // The shadow is painted first and the plate over it, both with radius
                           // 8, so only the part of the shadow outside the plate stays visible.
                           sw::paintShadow (g, plate, shadow, 8.0f);
                           sw::paintPlate (g, plate, sw::ColourRole::surfaceRaised, 8.0f, sw::ColourRole::borderSubtle, 1.0f);
                       });
    }

    sheet.section ("Colour roles as plates", 116, 36);
    for (int r = 0; r < sw::colour_roles::count; ++r)
    {
        const auto colour = static_cast<sw::ColourRole> (r);
        // Every role is used as a fill, text and accent roles included, each inside the same 1 px
        // subtle border.
        sheet.painter (sw::colourRoleName (colour), [colour] (juce::Graphics& g, juce::Rectangle<float> body, juce::Component&)
                       { sw::paintPlate (g, body.reduced (6, 2), colour, 4.0f, sw::ColourRole::borderSubtle, 1.0f); });
    }

    sheet.section ("Edge light on a card", 150, 64);
    struct EdgeLightCase
    {
        const char* caption;
        bool inset;
        float intensity;
    };
    // Four cases cross raised against inset with full intensity against 0.45.
    for (const auto& c : { EdgeLightCase { "raised, full", false, 1.0f }, EdgeLightCase { "raised, control (0.45)", false, 0.45f },
                           EdgeLightCase { "inset, full", true, 1.0f }, EdgeLightCase { "inset, control (0.45)", true, 0.45f } })
        sheet.painter (c.caption, [c] (juce::Graphics& g, juce::Rectangle<float> body, juce::Component& cell)
                       {
                           const auto area = body.reduced (8, 6);
                           const auto surface = c.inset ? sw::SurfaceRole::surfaceDisplayWell : sw::SurfaceRole::surfaceCard;
                           // The surface and the edge light share the area and radius 8 so they
                           // line up. The light is given the fill colour that the theme holds for
                           // this surface.
                           sw::paintSurface (g, area, surface, 8.0f, 0.0f);
                           sw::paintEdgeLight (g, cell, area, 8.0f,
                                               sw::themeColour (sw::currentTheme().surface (surface).fill), c.inset,
                                               c.intensity);
                       });

    sheet.section ("Focus rings around a command surface", 150, 64);
    struct RingCase
    {
        const char* caption;
        int shape;
        float width, height;
    };
    for (const auto& c : { RingCase { "0 rounded, radius 4", 0, 110, 36 }, RingCase { "1 ellipse", 1, 48, 48 },
                           RingCase { "2 pill", 2, 110, 36 } })
        sheet.painter (c.caption, [c] (juce::Graphics& g, juce::Rectangle<float> body, juce::Component& cell)
                       {
                           // A fixed-size area centred in the body: 110 by 36 for the rounded and
                           // pill shapes, 48 by 48 for the ellipse.
                           const auto area = body.withSizeKeepingCentre (c.width, c.height);
                           // Pill and ellipse both take half the height as radius: 18 for the 36
                           // px pill and 24 for the 48 px ellipse. The rounded shape uses 4.
                           const auto radius = c.shape == 2 ? c.height / 2 : (c.shape == 1 ? c.height / 2 : 4.0f);
                           sw::paintSurfaceLit (g, cell, area, sw::SurfaceRole::controlCommand, radius, -1);
                           // Drawn after the surface so the ring sits on top of it. The shape
                           // index is passed through unchanged.
                           sw::paintFocusRing (g, area, c.shape, 4.0f);
                       });
}
} // namespace

// The registration object receives the sheet's id, its title and the builder above.
const SheetRegistration surfacesSheet { "surfaces", "Surfaces", buildSurfacesSheet };

} // namespace velmora::gallery
