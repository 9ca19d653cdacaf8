/*
 * Lays out and paints the tutorial coach over the editor. setStep stores the hint, the target
 * rectangle and whether Assign is offered, then re-runs layout and repaint. cardBounds derives the
 * card's position from the target and the overlay's size; resized, paint and hitTest all call it,
 * so the buttons, the drawn card and the clickable area stay in step. The buttons and the Escape
 * key only forward to onCancel and onAssign.
 */
#include "ui/editor/CoachOverlay.h"

#include "kit/SurfacePainter.h"
#include "kit/Theme.h"
#include "ui/editor/Palette.h"
#include "ui/editor/Typography.h"

namespace velmora::ui
{

namespace
{
constexpr int kCardWidth = 300, kCardHeight = 128, kMargin = 24, kInset = 16, kButtonRow = 56;
} // namespace

Editor::CoachOverlay::CoachOverlay()
{
    // Focus lets Escape reach keyPressed.
    setWantsKeyboardFocus (true);
    setTitle ("Guided tutorial");

    cancelButton.setTitle ("Cancel tutorial");
    cancelButton.setTooltip ("Cancel tutorial");
    cancelButton.setHelpText ("Cancel tutorial");
    cancelButton.onClick = [this] {
        if (onCancel)
            onCancel();
    };
    addAndMakeVisible (cancelButton);

    assignButton.setTitle ("Assign for me");
    assignButton.setTooltip ("Create this modulation route.");
    assignButton.setHelpText ("Create this modulation route.");
    assignButton.onClick = [this] {
        if (onAssign)
            onAssign();
    };
    // Added hidden; setStep shows it only for steps that offer an assignment.
    addChildComponent (assignButton);
}

void Editor::CoachOverlay::setStep (const juce::String& newMessage, juce::Rectangle<int> newTarget, bool showAssign)
{
    message = newMessage;
    target = newTarget;
    assignShown = showAssign;
    assignButton.setVisible (showAssign);
    // Layout depends on assignShown, and resized is not otherwise called when only the step
    // changes, so it is run here by hand.
    resized();
    repaint();
}

juce::Rectangle<int> Editor::CoachOverlay::cardBounds() const
{
    const auto bounds = getLocalBounds();
    const int x = bounds.getX(), y = bounds.getY(), w = bounds.getWidth(), h = bounds.getHeight();

    if (target.isEmpty())
        return { x + (w - kCardWidth) / 2, y + (h - kCardHeight) / 2, kCardWidth, kCardHeight };

    // The card is centred horizontally on the target, then held at least 24 px in from the left
    // edge, with the else branch capping how far right it can go.
    int left = target.getCentreX() - kCardWidth / 2;
    if (left < x + kMargin)
        left = x + kMargin;
    else
        left = juce::jmin (left, w < 49 ? x - 276 : x + w - (kCardWidth + kMargin));

    const int usable = h > 2 * kMargin ? h - 2 * kMargin : 0;
    // A target whose centre lies below the middle of the margined area gets the card 16 px above
    // it, otherwise 16 px below. With y = 0 and h = 600 the middle is 300, so a target centred at
    // 400 with its top at 380 puts the card's top at 236.
    int top = target.getCentreY() > y + kMargin + (h - 2 * kMargin) / 2 ? target.getY() - (kCardHeight + 16)
                                                             : target.getBottom() + 16;
    // The clamp keeps the card inside the 24 px margins: for h = 600 the top stays between 24 and
    // 448.
    if (top < y + kMargin)
        top = y + kMargin;
    else
        top = juce::jmin (top, y + kMargin + usable - kCardHeight);

    return { left, top, kCardWidth, kCardHeight };
}

bool Editor::CoachOverlay::hitTest (int x, int y) { return cardBounds().contains (x, y); }

bool Editor::CoachOverlay::keyPressed (const juce::KeyPress& key)
{
    // Escape is consumed only when a cancel handler exists; otherwise it returns false and the key
    // passes on.
    if (key == juce::KeyPress::escapeKey && onCancel)
    {
        onCancel();
        return true;
    }
    return false;
}

void Editor::CoachOverlay::resized()
{
    auto inner = cardBounds().reduced (kInset);
    // Each jmin keeps widths and heights from going negative when the card is too small; the row
    // is at most 48 px tall.
    auto row = inner.removeFromBottom (juce::jmin (48, inner.getHeight()));
    if (assignShown)
    {
        // With Assign shown, the row holds Assign (160 px), an 8 px gap, then Cancel (104 px);
        // without it, Cancel starts at the left.
        assignButton.setBounds (row.removeFromLeft (juce::jmin (160, row.getWidth())));
        row.removeFromLeft (juce::jmin (8, row.getWidth()));
    }
    cancelButton.setBounds (row.removeFromLeft (juce::jmin (104, row.getWidth())));
}

void Editor::CoachOverlay::paint (juce::Graphics& g)
{
    // Dims the whole overlay, though hitTest lets clicks outside the card reach the editor.
    g.fillAll (Palette::colour (palette_tokens::bgGround).withAlpha (0.48f));

    const auto accent = Palette::colour (palette_tokens::accentPrimary);
    if (! target.isEmpty())
    {
        g.setColour (accent.withAlpha (0.16f));
        // The fill reaches 8 px beyond the target and the 2 px outline is centred 7 px out, so the
        // outline lies inside the fill's edge.
        g.fillRoundedRectangle (target.expanded (8).toFloat(), 8.0f);
        g.setColour (accent);
        g.drawRoundedRectangle (target.expanded (7).toFloat(), 8.0f, 2.0f);
    }

    const auto card = cardBounds();
    const auto style = skelda::widgets::currentTheme().surface (skelda::widgets::SurfaceRole::surfaceCard);
    skelda::widgets::paintSurface (g, card.toFloat(), skelda::widgets::SurfaceRole::surfaceCard, style.radius,
                                   style.stroke);

    g.setFont (fontForTextRoleInFace (4, 0));
    g.setColour (Palette::colour (palette_tokens::textPrimary));
    // The hint is clipped above a 56 px strip reserved for the button row.
    const auto text = card.reduced (kInset).withTrimmedBottom (kButtonRow);
    g.drawText (message, text, juce::Justification::topLeft, true);
}

} // namespace velmora::ui
