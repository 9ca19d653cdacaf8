#pragma once

// Reads the contrast of every text a component tree draws from its rendered
// pixels: the tree is painted once without glyphs (the background) and once
// with each glyph's ink box filled in the glyph's fill (the text colour as it
// reaches the screen, through every opacity, transparency layer and overlay).

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace velmora::test
{

// Consecutive glyphs on one baseline in one colour: one text as it was drawn.
struct TextRun
{
    juce::String text;             // rebuilt from the glyphs; '?' for a glyph with no known character
    juce::Rectangle<float> box;    // in the root's pixels
    double contrast = 21.0;        // WCAG 2 ratio of its least readable glyph
    juce::Colour ink;              // the colour the text was drawn in, before any opacity
    float opacity = 1.0f;          // its alpha with the context's opacity and every layer's
    juce::Colour foreground;       // of that glyph, as painted
    juce::Colour background;       // behind it
    juce::Component* owner = nullptr; // the deepest showing component under the text
};

// Paints the root (at its own size, scale 1) twice and measures every text
// that stays at least partly visible.
std::vector<TextRun> measureTextRuns (juce::Component& root);

// "TypeName 'title'" of the owner and its nearest titled ancestor, to say
// where a text sits.
juce::String describeOwner (const juce::Component* component);

} // namespace velmora::test
