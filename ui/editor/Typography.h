#pragma once

#include <juce_graphics/juce_graphics.h>

namespace velmora::ui
{

// The editor's own text roles, 0..16; any other number means role 4. The
// kit's text styles are a separate set.
using TextRole = int;

// The eight embedded typefaces (IBM Plex):
// 0 Sans Regular, 1 Sans Italic, 2 Sans SemiBold, 3 Sans Bold,
// 4 Sans SemiBold (a second object of the same data), 5 Mono Regular,
// 6 and 7 the wide book and bold: Plex has no wide cut, so they are separate
// objects of the Regular and Bold data. Null outside 0..7, or when the data
// cannot be read.
juce::Typeface::Ptr embeddedTypeface (int index);

struct TextRoleSpec
{
    int typeface;
    const char* family;
    const char* styleName;
    float height;
    float tracking; // extra letter spacing, pixels
    bool upperCase;
};

const TextRoleSpec& textRoleSpec (TextRole role);

// The role's face at its height; without an embedded typeface, the role's
// family and style from the system.
juce::Font fontFromTextRoleSpec (const TextRoleSpec& spec, juce::Typeface::Ptr typeface);
juce::Font fontForTextRole (TextRole role);
// The role's style in another embedded face, at the role's height or, when
// height is above 0, at that height.
juce::Font fontForTextRoleInFace (TextRole role, int typeface, float height = 0.0f);
juce::Font fontForRole13();

// Single-line text in a role's font, upper-cased where the role asks, with
// an ellipsis when it does not fit.
void drawRoleText (juce::Graphics& g, TextRole role, const juce::String& text, juce::Rectangle<float> area,
                   juce::Colour colour, juce::Justification justification);

// A signed number: `decimals` after the point (0 gives the framework's
// general format). The sign is decided before rounding, so -0.04 at one
// decimal reads "-0.0"; "+" only when asked, and at zero only with plusAtZero.
juce::String formatSignedNumber (double value, int decimals, bool plusForPositive, bool unicodeMinus,
                                 bool plusAtZero);

} // namespace velmora::ui
