#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace skelda::widgets::test
{

// Counts the repaints of a component with no hook in product code: a cached
// image whose invalidate calls run on every repaint of a visible component.
// It paints the component as usual. The component owns it; install it with
// installRepaintCounter and keep the reference no longer than the component.
class RepaintCounter final : public juce::CachedComponentImage
{
public:
    explicit RepaintCounter (juce::Component& owner) : owner (owner) {}

    int count() const noexcept { return repaints; }
    void reset() noexcept { repaints = 0; }

    void paint (juce::Graphics& g) override { owner.paintEntireComponent (g, false); }
    bool invalidateAll() override { ++repaints; return true; }
    bool invalidate (const juce::Rectangle<int>&) override { ++repaints; return true; }
    void releaseResources() override {}

private:
    juce::Component& owner;
    int repaints = 0;
};

// Installs a counter on the component (which must be visible for repaints to
// count) and returns it.
inline RepaintCounter& installRepaintCounter (juce::Component& component)
{
    auto* counter = new RepaintCounter (component);
    component.setCachedComponentImage (counter);
    return *counter;
}

} // namespace skelda::widgets::test
