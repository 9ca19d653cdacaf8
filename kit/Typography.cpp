#include "kit/Typography.h"

#include "VelmoraAssets.h"

#include <array>
#include <cmath>

namespace skelda::widgets
{
namespace
{
enum class Face
{
    book,
    semibold,
    italic,
    mono,
};

struct StyleRow
{
    Face face;
    float height;   // pixels
    float tracking; // pixels, applied as extra kerning of tracking / height
};

constexpr std::array<StyleRow, textStyleCount> styles { {
    { Face::semibold, 15.0f, 0.375f }, // 0
    { Face::semibold, 18.0f, 0.0f },   // 1  dialog and empty-state titles
    { Face::semibold, 11.0f, 0.88f },  // 2  section titles, segment labels (upper case)
    { Face::semibold, 13.0f, 0.0f },   // 3  preset name
    { Face::book,     14.0f, 0.0f },   // 4  body text, text editors
    { Face::book,     12.0f, 0.0f },   // 5  captions and help lines
    { Face::semibold, 13.0f, 0.0f },   // 6  value read-outs and editors
    { Face::semibold, 14.0f, 0.0f },   // 7
    { Face::book,     11.0f, 0.0f },   // 8
    { Face::semibold, 12.0f, 0.0f },   // 9  button and tab text
    { Face::mono,     12.0f, 0.0f },   // 10
    { Face::book,     11.0f, 0.0f },   // 11 piano key labels
    { Face::italic,   12.0f, 0.0f },   // 12
    { Face::book,     12.0f, 0.0f },   // 13 chip labels, small captions
    { Face::book,     11.0f, 0.0f },   // 14 chip width measuring, inline labels
    { Face::book,     30.0f, 0.0f },   // 15
} };

constexpr TextStyle fallbackStyle = 4;
constexpr TextStyle upperCaseStyle = 2;

juce::Typeface::Ptr loadTypeface (const char* data, int size)
{
    if (data == nullptr || size <= 0)
        return nullptr;

    auto typeface = juce::Typeface::createSystemTypefaceFor (data, static_cast<size_t> (size));

    // FreeType hands back a typeface even for data it cannot read; it then
    // has no name.
    if (typeface == nullptr || typeface->getName().isEmpty())
        return nullptr;

    return typeface;
}

// The italic is a face of its own: italicising a font made from an embedded
// typeface would drop the typeface and fall back to a system font.
juce::Typeface::Ptr italicTypeface()
{
    static const auto typeface = loadTypeface (VelmoraAssets::IBMPlexSansItalic_ttf,
                                               VelmoraAssets::IBMPlexSansItalic_ttfSize);
    return typeface;
}

juce::Typeface::Ptr monospacedTypeface()
{
    static const auto typeface = loadTypeface (VelmoraAssets::IBMPlexMonoRegular_ttf,
                                               VelmoraAssets::IBMPlexMonoRegular_ttfSize);
    return typeface;
}

juce::Typeface::Ptr typefaceFor (Face face)
{
    switch (face)
    {
        case Face::book:     return primaryTypeface();
        case Face::semibold: return accentTypeface();
        case Face::italic:   return italicTypeface();
        case Face::mono:     return monospacedTypeface();
    }
    return nullptr;
}
} // namespace

juce::Typeface::Ptr primaryTypeface()
{
    static const auto typeface = loadTypeface (VelmoraAssets::IBMPlexSansRegular_ttf,
                                               VelmoraAssets::IBMPlexSansRegular_ttfSize);
    return typeface;
}

juce::Typeface::Ptr accentTypeface()
{
    static const auto typeface = loadTypeface (VelmoraAssets::IBMPlexSansSemiBold_ttf,
                                               VelmoraAssets::IBMPlexSansSemiBold_ttfSize);
    return typeface;
}

juce::Font fontFor (TextStyle style)
{
    if (style < 0 || style >= textStyleCount)
        style = fallbackStyle;

    const auto& row = styles[static_cast<size_t> (style)];
    const auto typeface = typefaceFor (row.face);
    auto font = typeface != nullptr ? juce::Font (typeface).withHeight (row.height) : juce::Font (row.height);

    if (typeface == nullptr && row.face == Face::italic)
        font.setItalic (true);

    if (row.tracking != 0.0f && font.getHeight() > 0.0f)
        font.setExtraKerningFactor (row.tracking / font.getHeight());

    return font;
}

int textWidth (const juce::Font& font, const juce::String& text)
{
    return static_cast<int> (std::ceil (font.getStringWidthFloat (text)));
}

int textWidth (TextStyle style, const juce::String& text) { return textWidth (fontFor (style), text); }

void drawText (juce::Graphics& g, TextStyle style, const juce::String& text, juce::Rectangle<float> area,
               juce::Colour colour, juce::Justification justification)
{
    g.setColour (colour);
    g.setFont (fontFor (style));
    g.drawText (style == upperCaseStyle ? text.toUpperCase() : text, area, justification, true);
}

} // namespace skelda::widgets
