#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace skelda::widgets
{

// Draws one icon into an area in a colour. Buttons, command buttons and
// empty states hold one; an empty painter means "no icon".
using IconPainter = std::function<void (juce::Graphics&, const juce::Rectangle<float>&, juce::Colour)>;

} // namespace skelda::widgets

namespace skelda::svg_icon
{

// Icons are authored in this colour; tinting replaces exactly this colour.
inline const juce::Colour tintSourceColour { 0xffffffff };

// A fixed number of icons, each made by the factory on first request and
// kept for the cache's life. A slot is made at most once: a factory that
// returns null leaves the slot empty for good.
class IconCache
{
public:
    using Factory = std::function<std::unique_ptr<juce::Drawable> (int index)>;

    IconCache (int count, Factory factory);

    IconCache (const IconCache&) = delete;
    IconCache& operator= (const IconCache&) = delete;

    int size() const noexcept { return static_cast<int> (drawables.size()); }

    // The slot's drawable (owned by the cache), or null outside 0..size-1 or
    // when the icon could not be made. Safe from any thread.
    const juce::Drawable* get (int index) const;

    // centeredPainter of the icon; empty when the icon cannot be made.
    widgets::IconPainter painterFor (int index, int sizePx) const;

    // drawTinted of the icon; draws nothing when there is none.
    void draw (juce::Graphics& g, int index, juce::Rectangle<float> area, juce::Colour colour, float inset) const;

private:
    mutable std::vector<std::unique_ptr<juce::Drawable>> drawables;
    // Read without the lock first: a slot seen as made is complete, since
    // the flag is released only after the slot is stored.
    mutable std::vector<std::atomic<bool>> made;
    mutable std::mutex creation;
    Factory factory;
};

// A painter that draws the icon tinted, in a sizePx square centred in its
// area (the whole area when that is narrower). The drawable must outlive
// the painter. Empty for a null drawable.
widgets::IconPainter centeredPainter (const juce::Drawable* drawable, int sizePx);

// A tinted copy of the drawable, centred and scaled to fit the area less the
// inset on every side, aspect ratio kept.
void drawTinted (juce::Graphics& g, const juce::Drawable& drawable, juce::Rectangle<float> area, juce::Colour colour,
                 float inset);

// A copy with every fill and stroke of exact white (in groups too) in the
// colour; other colours stay. Null when the drawable cannot be copied.
std::unique_ptr<juce::Drawable> createTintedCopy (const juce::Drawable& drawable, juce::Colour colour);

} // namespace skelda::svg_icon
