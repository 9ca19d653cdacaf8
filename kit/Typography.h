#pragma once

#include <juce_graphics/juce_graphics.h>

namespace skelda::widgets
{

// The 16 numbered text styles of the kit, over faces compiled into the
// program: a book and a semibold sans, its italic and a monospaced book face.
// Any number outside 0..15 reads as style 4 (body text).
using TextStyle = int;
constexpr int textStyleCount = 16;

// The shared book and semibold faces; null only when the embedded data
// cannot be loaded. Created on first use, kept until the process ends.
juce::Typeface::Ptr primaryTypeface();
juce::Typeface::Ptr accentTypeface();

// The font of a style: its face at its height (in pixels), with its tracking
// as extra kerning. Falls back to the framework's default font at that height
// when a face cannot be loaded.
juce::Font fontFor (TextStyle style);

// The width of one line of text in whole pixels: the font's advance widths
// (tracking included), rounded up. Every box sized to its text measures here.
// The style form measures the text as given, with no upper-casing.
int textWidth (const juce::Font& font, const juce::String& text);
int textWidth (TextStyle style, const juce::String& text);

// Draws one line of text in a style (upper-cased for style 2), ending with an
// ellipsis when it does not fit the area.
void drawText (juce::Graphics& g, TextStyle style, const juce::String& text, juce::Rectangle<float> area,
               juce::Colour colour, juce::Justification justification);

} // namespace skelda::widgets
