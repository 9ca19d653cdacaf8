/*
 * Lazily builds icon drawables by index and draws them tinted. get makes each slot at most once,
 * using a lock-free check and then a locked recheck. painterFor and draw wrap get in
 * centeredPainter and drawTinted. Every draw reaches createTintedCopy, which copies the drawable
 * again and swaps tintSourceColour for the requested colour.
 */
#include "kit/Icons.h"

#include <algorithm>

namespace skelda::svg_icon
{

// A negative count gives zero slots, so size() is 0 and every get returns null.
IconCache::IconCache (int count, Factory factoryToUse)
    : drawables (static_cast<size_t> (std::max (count, 0))),
      made (static_cast<size_t> (std::max (count, 0))),
      factory (std::move (factoryToUse))
{
}

const juce::Drawable* IconCache::get (int index) const
{
    if (index < 0 || index >= size())
        return nullptr;

    const auto slot = static_cast<size_t> (index);
    if (! made[slot].load (std::memory_order_acquire))
    {
        const std::lock_guard<std::mutex> lock (creation);
        // Checked again under the lock because another thread may have made the slot between the
        // first check and taking the lock.
        if (! made[slot].load (std::memory_order_relaxed))
        {
            // With no factory the slot stores null but is still flagged made, so it is never tried
            // again.
            drawables[slot] = factory != nullptr ? factory (index) : nullptr;
            made[slot].store (true, std::memory_order_release);
        }
    }

    // A made slot is never written again, so the pointer stays valid while the cache lives.
    return drawables[slot].get();
}

widgets::IconPainter IconCache::painterFor (int index, int sizePx) const
{
    return centeredPainter (get (index), sizePx);
}

void IconCache::draw (juce::Graphics& g, int index, juce::Rectangle<float> area, juce::Colour colour,
                      float inset) const
{
    if (const auto* drawable = get (index))
        drawTinted (g, *drawable, area, colour, inset);
}

widgets::IconPainter centeredPainter (const juce::Drawable* drawable, int sizePx)
{
    if (drawable == nullptr)
        return {};

    return [drawable, sizePx] (juce::Graphics& g, const juce::Rectangle<float>& area, juce::Colour colour)
    {
        // For an area 40 wide and sizePx 16, the margin is 12 on every side. An area narrower than
        // sizePx gives a negative value, clamped to 0.
        const auto margin = std::max (0.0f, (area.getWidth() - static_cast<float> (sizePx)) * 0.5f);
        drawTinted (g, *drawable, area.reduced (margin), colour, 0.0f);
    };
}

void drawTinted (juce::Graphics& g, const juce::Drawable& drawable, juce::Rectangle<float> area, juce::Colour colour,
                 float inset)
{
    // A fresh copy is made on each call; if copying fails nothing is drawn. A negative inset
    // counts as zero.
    if (auto tinted = createTintedCopy (drawable, colour))
        tinted->drawWithin (g, area.reduced (std::max (inset, 0.0f)), juce::RectanglePlacement::centred, 1.0f);
}

std::unique_ptr<juce::Drawable> createTintedCopy (const juce::Drawable& drawable, juce::Colour colour)
{
    auto copy = drawable.createCopy();
    if (copy != nullptr)
        copy->replaceColour (tintSourceColour, colour);
    return copy;
}

} // namespace skelda::svg_icon
