/*
 * A modal overlay that covers its parent, paints a popup card, dims the rest and lays one content
 * component inside the card with 12 pixels of padding. present() shows it, slides or fades it in,
 * makes it modal and moves focus inside; dismiss() reverses this, returns focus and runs
 * onDismiss. The open flag makes a repeated present() or dismiss() a no-op. While open, Escape or
 * input outside the card can dismiss it, and a trapped traverser keeps Tab travel among its own
 * components.
 */
#include "kit/FloatingPanel.h"

#include "kit/ContentSlot.h"
#include "kit/SectionFrame.h"
#include "kit/Theme.h"

#include <algorithm>

namespace skelda::widgets
{
namespace
{
// Below this size in either direction the card takes the whole panel.
constexpr int minimumCard = 96;
constexpr int cardPadding = 12;
constexpr float backdropAlpha = 0.62f;

// Keeps Tab and Shift-Tab inside the panel: only the panel's own components
// are offered, and travel wraps at both ends.
class TrappedKeyboardFocusTraverser final : public juce::KeyboardFocusTraverser
{
public:
    explicit TrappedKeyboardFocusTraverser (FloatingPanel& owner) : panel (&owner) {}

    std::vector<juce::Component*> getAllComponents (juce::Component* parent) override
    {
        if (panel == nullptr)
            return {};
        // Collects from the given parent when it lies inside the panel, otherwise from the panel
        // itself, then drops anything outside the panel.
        auto all = juce::KeyboardFocusTraverser::getAllComponents (scopeFor (parent));
        all.erase (std::remove_if (all.begin(), all.end(), [this] (juce::Component* c) { return ! isInside (c); }),
                   all.end());
        return all;
    }

    juce::Component* getDefaultComponent (juce::Component* parent) override
    {
        if (panel == nullptr)
            return nullptr;
        auto* scope = scopeFor (parent);
        // Prefers the base traverser's default when it lies inside the panel, else the first
        // component of the trapped list.
        if (auto* found = juce::KeyboardFocusTraverser::getDefaultComponent (scope); isInside (found))
            return found;
        for (auto* c : getAllComponents (scope))
            if (c != nullptr)
                return c;
        return nullptr;
    }

    juce::Component* getNextComponent (juce::Component* current) override { return step (current, +1); }
    juce::Component* getPreviousComponent (juce::Component* current) override { return step (current, -1); }

private:
    juce::Component::SafePointer<FloatingPanel> panel;

    bool isInside (const juce::Component* c) const
    {
        return c != nullptr && panel != nullptr && (c == panel.getComponent() || panel->isParentOf (c));
    }

    juce::Component* scopeFor (juce::Component* parent) const
    {
        return isInside (parent) ? parent : panel.getComponent();
    }

    juce::Component* step (juce::Component* current, int direction)
    {
        if (panel == nullptr)
            return nullptr;
        const auto all = getAllComponents (panel.getComponent());
        if (all.empty())
            return nullptr;
        const auto found = std::find (all.begin(), all.end(), current);
        // Focus that is not among the panel's components starts at the first one, whichever the
        // direction.
        if (found == all.end())
            return all.front();
        const auto count = static_cast<int> (all.size());
        // Adding count keeps the modulo non-negative: with three components, +1 from index 2 gives
        // 0 and -1 from index 0 gives 2.
        const auto index = (static_cast<int> (found - all.begin()) + direction + count) % count;
        return all[static_cast<size_t> (index)];
    }
};
} // namespace

FloatingPanel::FloatingPanel()
{
    setOpaque (false);
    setWantsKeyboardFocus (true);
    setMouseClickGrabsKeyboardFocus (true);
    setInterceptsMouseClicks (true, true);
    setAlwaysOnTop (true);
    setVisible (false);
    setAlpha (0.0f);
    juce::Component::setTitle (title);
}

FloatingPanel::~FloatingPanel()
{
    if (isCurrentlyModal (false))
        exitModalState (0);
    juce::Desktop::getInstance().getAnimator().cancelAnimation (this, false);
}

void FloatingPanel::setContent (juce::Component* newContent)
{
    if (! replaceContent (*this, content, newContent))
        return;
    if (content != nullptr)
    {
        content->toFront (false);
        content->setBounds (contentBounds());
    }
}

void FloatingPanel::setTitle (const juce::String& newTitle)
{
    title = newTitle;
    juce::Component::setTitle (title);
}

void FloatingPanel::setPreferredSize (int width, int height)
{
    // Values below 1 become 0; cardBounds() uses the preferred size only when both sides are
    // positive, otherwise the card fills the inset area.
    preferredWidth = width < 1 ? 0 : width;
    preferredHeight = height < 1 ? 0 : height;
    resized();
}

void FloatingPanel::setEntryEdge (int edge) { entryEdge = edge; }

juce::Rectangle<int> FloatingPanel::cardBounds() const
{
    const auto local = getLocalBounds();
    const auto w = local.getWidth();
    const auto h = local.getHeight();
    if (w <= 0 || h <= 0)
        return local;

    // The margin shrinks on small panels to at most a quarter of the shorter side: a 200 by 160
    // panel is inset by at most 40.
    const auto inset = std::min (margin, std::min (w, h) / 4);
    const juce::Rectangle<int> area (inset, inset, std::max (0, w - 2 * inset), std::max (0, h - 2 * inset));
    if (area.getWidth() < minimumCard || area.getHeight() < minimumCard)
        return local;

    if (preferredWidth > 0 && preferredHeight > 0)
    {
        const auto side = [] (int preferred, int available)
        {
            const auto wanted = preferred + 2 * cardPadding;
            // Preferred side plus padding on both sides, raised to 96 and capped by the available
            // space: a preferred width of 420 gives 444, cut to 400 in a 400-wide area.
            return wanted < minimumCard ? minimumCard : std::min (wanted, available);
        };
        const auto cw = side (preferredWidth, area.getWidth());
        const auto ch = side (preferredHeight, area.getHeight());
        return { area.getX() + (area.getWidth() - cw) / 2, area.getY() + (area.getHeight() - ch) / 2, cw, ch };
    }
    return area;
}

juce::Rectangle<int> FloatingPanel::contentBounds() const
{
    const auto card = cardBounds();
    return { card.getX() + cardPadding, card.getY() + cardPadding, std::max (0, card.getWidth() - 2 * cardPadding),
             std::max (0, card.getHeight() - 2 * cardPadding) };
}

void FloatingPanel::fitToParent()
{
    if (auto* parent = getParentComponent())
        setBounds (parent->getLocalBounds());
}

void FloatingPanel::present()
{
    if (open)
        return;
    open = true;

    fitToParent();
    previouslyFocused = juce::Component::getCurrentlyFocusedComponent();
    setVisible (true);

    // Without a peer the panel is not on screen, so it neither takes focus now nor grabs it below.
    const auto canFocus = getPeer() != nullptr;
    toFront (canFocus);

    auto& animator = juce::Desktop::getInstance().getAnimator();
    animator.cancelAnimation (this, false);
    // Only the fade entry, edge 4, starts transparent; the slides start opaque.
    setAlpha (entryEdge == 4 ? 0.0f : 1.0f);

    const auto final = getBounds();
    const auto x = final.getX(), y = final.getY(), w = final.getWidth(), h = final.getHeight();
    // Moves the panel to its starting place: 0 above the top, 1 one height lower, 2 left of the
    // left edge, 3 one width to the right; the animator then carries it to its final bounds.
    switch (entryEdge)
    {
        case 0: setBounds (x, -h, w, h); break;
        case 1: setBounds (x, y + h, w, h); break;
        case 2: setBounds (-w, y, w, h); break;
        case 3: setBounds (x + w, y, w, h); break;
        default: break;
    }

    // Edges 0 to 4 animate to full opacity at the final bounds; any other value shows the panel in
    // place at once.
    if (entryEdge >= 0 && entryEdge <= 4)
        animator.animateComponent (this, final, 1.0f, animationMs, false, 1.0, 0.0);
    else
        setAlpha (1.0f);

    // Modal with no callback and no deletion on exit; it takes keyboard focus only when a peer
    // exists.
    enterModalState (canFocus, nullptr, false);

    if (canFocus)
    {
        if (content != nullptr)
            content->grabKeyboardFocus();
        else
            grabKeyboardFocus();
    }
}

void FloatingPanel::dismiss()
{
    if (! open)
        return;
    open = false;

    // Leaves the modal state only when this panel is the current modal component.
    if (juce::Component::getCurrentlyModalComponent() == this)
        exitModalState (0);

    auto& animator = juce::Desktop::getInstance().getAnimator();
    animator.cancelAnimation (this, false);
    // The animator's fade snapshots the panel at a display's scale; without a
    // display (headless rendering) there is nothing to fade on.
    if (getParentComponent() != nullptr && getWidth() > 0 && getHeight() > 0
        && juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr)
        animator.fadeOut (this, animationMs);
    setVisible (false);

    // Focus returns only to a component that is still set and has a peer.
    if (auto* previous = previouslyFocused.get(); previous != nullptr && previous->getPeer() != nullptr)
        previous->grabKeyboardFocus();
    previouslyFocused = nullptr;

    // The callback may delete this panel: nothing of it is touched afterwards.
    auto callback = std::move (onDismiss);
    // Cleared explicitly, since a moved-from std::function is left in an unspecified state; each
    // open runs the callback at most once.
    onDismiss = nullptr;
    if (callback)
        callback();
}

void FloatingPanel::mouseDown (const juce::MouseEvent& event)
{
    // Clicks on the backdrop outside the card dismiss; clicks inside the card do nothing here.
    if (closeOnOutsideInput && ! cardBounds().contains (event.getPosition()))
        dismiss();
}

void FloatingPanel::inputAttemptWhenModal()
{
    // Input aimed at other components while this panel is modal dismisses it too.
    if (closeOnOutsideInput)
        dismiss();
}

bool FloatingPanel::keyPressed (const juce::KeyPress& key)
{
    if (closeOnEscape && key == juce::KeyPress::escapeKey)
    {
        dismiss();
        return true;
    }
    return false;
}

void FloatingPanel::parentHierarchyChanged()
{
    // A new parent refits only an open panel, while a parent resize refits it even when hidden.
    if (open)
        fitToParent();
}

void FloatingPanel::parentSizeChanged() { fitToParent(); }

void FloatingPanel::resized()
{
    if (content != nullptr)
        content->setBounds (contentBounds());
}

std::unique_ptr<juce::ComponentTraverser> FloatingPanel::createKeyboardFocusTraverser()
{
    return std::make_unique<TrappedKeyboardFocusTraverser> (*this);
}

void FloatingPanel::paint (juce::Graphics& g)
{
    const auto card = cardBounds();
    if (card.getWidth() > 0 && card.getHeight() > 0)
        SectionFrame::paintSurfaceIn (g, card, SurfaceRole::surfacePopup, 8.0f, 1.0f);
}

void FloatingPanel::paintOverChildren (juce::Graphics& g)
{
    if (! dimBackdrop)
        return;
    // Dims everything except the card, over the children, so content outside the card is dimmed
    // too; when the card fills the panel nothing is dimmed.
    juce::RectangleList<int> outside (getLocalBounds());
    outside.subtract (cardBounds());
    g.setColour (currentTheme().colour (ColourRole::surfaceBase).withAlpha (backdropAlpha));
    for (const auto& r : outside)
        g.fillRect (r);
}

std::unique_ptr<juce::AccessibilityHandler> FloatingPanel::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::dialogWindow);
}

} // namespace skelda::widgets
