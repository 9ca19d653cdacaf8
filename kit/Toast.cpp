/*
 * Stacks, fades and deletes toasts. show moves older toasts up, places the new one, fades it in
 * and starts `next`. When `next` fires, scheduleFade hides the toast and restarts `next` for the
 * fade, whose end asks for deletion.
 */
#include "kit/Toast.h"

#include "kit/SurfacePainter.h"
#include "kit/Theme.h"
#include "kit/Typography.h"

#include <algorithm>

namespace skelda::widgets
{
namespace
{
// The animator's fade works on a snapshot taken at a display's scale: with
// no display (headless rendering) the toast just disappears.
bool canAnimateFadeOut()
{
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}
} // namespace

Toast::Toast (juce::String text, Tone t, int durationMs)
    : message (std::move (text)), tone (t), displayTimeMs (std::max (0, durationMs))
{
    setInterceptsMouseClicks (false, false);
    setOpaque (false);
    setWantsKeyboardFocus (false);
    setAccessible (true);
    setTitle (message);
    setDescription (message);
}

juce::Component::SafePointer<Toast> Toast::show (juce::Component& parent, juce::String message, Tone tone,
                                                 int durationMs)
{
    // Older toasts make room; they never move back down.
    // A toast still fading in is retargeted: the animator would otherwise put
    // it back at the bounds it started for.
    auto& animator = juce::Desktop::getInstance().getAnimator();
    for (auto* child : parent.getChildren())
        if (auto* older = dynamic_cast<Toast*> (child))
        {
            // Each older toast rises by stackStep (48 px high plus an 8 px gap), so the newest
            // toast always sits lowest.
            older->setBounds (older->getBounds().translated (0, -stackStep));
            if (animator.isAnimating (older))
                animator.animateComponent (older, older->getBounds(), 1.0f, fadeMs, false, 1.0, 1.0);
        }

    auto* toast = new Toast (std::move (message), tone, durationMs);
    parent.addAndMakeVisible (toast);
    toast->setBounds (placeIn (parent));
    toast->setAlpha (0.0f);
    animator.animateComponent (toast, toast->getBounds(), 1.0f, fadeMs, false, 1.0, 1.0);

    // The display time counts from the end of the fade-in: 3000 ms starts the fade-out at 3240 ms,
    // and deletion is requested 240 ms after that.
    toast->next.start (toast->displayTimeMs + fadeMs, [toast] { toast->scheduleFade(); });
    return toast;
}

juce::Rectangle<int> Toast::placeIn (const juce::Component& parent)
{
    // Centred across, with the top edge bottomOffset above the bottom: an 800 by 600 parent gives
    // x 174 and y 528, leaving 24 px under the toast.
    return { parent.getWidth() / 2 - width / 2, parent.getHeight() - bottomOffset, width, height };
}

void Toast::scheduleFade()
{
    if (fading)
        return;
    fading = true;

    auto& animator = juce::Desktop::getInstance().getAnimator();
    animator.cancelAnimation (this, false);
    if (getParentComponent() != nullptr && canAnimateFadeOut())
        animator.fadeOut (this, fadeMs);
    setVisible (false);

    next.start (fadeMs, [this] { requestDeletion(); });
}

void Toast::requestDeletion()
{
    // Deletion waits for a later pass of the message loop instead of running inside the callback
    // of `next`, a member the delete destroys; the safe pointer makes it a no-op when the toast is
    // already gone.
    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<Toast> (this)]
    {
        delete safe.getComponent();
    });
}

juce::Colour Toast::colourFor (Tone tone)
{
    const auto& theme = currentTheme();
    switch (tone)
    {
        case success: return theme.colour (ColourRole::accentPrimary);
        case warning: return theme.colour (ColourRole::semanticWarn);
        case error: return theme.colour (ColourRole::semanticError);
        case neutral:
        default: return theme.colour (ColourRole::textPrimary);
    }
}

void Toast::paint (juce::Graphics& g)
{
    const auto b = getLocalBounds().toFloat();
    paintShadow (g, b, ShadowLevel::md, 4.0f);
    paintPlate (g, b, ColourRole::surfaceRaised, 4.0f, ColourRole::borderSubtle, 1.0f);
    // Style 4, inset 16 px on both sides, with the width clamped at zero for a toast narrower than
    // 32 px.
    drawText (g, 4, message,
              juce::Rectangle<float> (16.0f, 0.0f, std::max (0.0f, b.getWidth() - 32.0f), b.getHeight()),
              colourFor (tone), juce::Justification::centred);
}

std::unique_ptr<juce::AccessibilityHandler> Toast::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::tooltip);
}

} // namespace skelda::widgets
