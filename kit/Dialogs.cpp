/*
 * Shows modal questions over a parent component: a confirmation card with optional alternative and
 * checkbox, and a prompt asking for a name. open builds a DialogOwner that covers the parent,
 * holds a FloatingPanel showing the content, and sits in a per-kind registry that
 * openConfirmDialogs and openNamePrompts expose. Every answer path goes through the content's
 * resolved flag, so the first answer wins and later clicks, keys or accessibility actions do
 * nothing. Callbacks are moved into locals before the panel is closed, because closing deletes the
 * content. A dismissal with no answer runs the cancel callback after the owner is deleted; if the
 * parent is deleted first, nothing is answered and the owner deletes itself later.
 */
#include "kit/Dialogs.h"

#include "kit/Buttons.h"
#include "kit/FloatingPanel.h"
#include "kit/KeyboardFocus.h"
#include "kit/SectionFrame.h"
#include "kit/SurfacePainter.h"
#include "kit/TextEditorStyle.h"
#include "kit/TextField.h"
#include "kit/Theme.h"
#include "kit/Typography.h"

#include <algorithm>

namespace skelda::widgets
{
namespace
{
// Margin between the card's edge and everything drawn or laid out inside it; innerArea takes it
// off each side.
constexpr int innerInset = 16;
// Least chip width; the confirm card widens a chip to its text width plus 32 when that is larger,
// so a 100-pixel label gets 132 and anything up to 72 keeps 104.
constexpr int buttonWidth = 104;
constexpr int buttonHeight = 44;
constexpr int gap = 8;
constexpr TextStyle buttonTextStyle = 9;

// Each dialog kind keeps its own list of open owners; the function-local static is built on first
// use, so it exists before the first dialog adds to it.
juce::Array<juce::Component*>& confirmRegistry()
{
    static juce::Array<juce::Component*> registry;
    return registry;
}

juce::Array<juce::Component*>& namePromptRegistry()
{
    static juce::Array<juce::Component*> registry;
    return registry;
}

// Local bounds shrunk by the inset on each side, clamped at zero: a card 20 pixels wide gives an
// area at x 16 with width 0, never a negative one.
juce::Rectangle<int> innerArea (const juce::Component& c)
{
    return { innerInset, innerInset, std::max (0, c.getWidth() - 2 * innerInset),
             std::max (0, c.getHeight() - 2 * innerInset) };
}

// Shared setup for both chip kinds: the label doubles as the accessible title, and each chip
// starts at the standard size before resized() places it.
void setUpChip (juce::Button& button, const juce::String& text)
{
    button.setTitle (text);
    button.setWantsKeyboardFocus (true);
    button.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    button.setSize (buttonWidth, buttonHeight);
}

// Disabled wins over any style; style 1 takes the accent, style 2 the error colour only when
// dangerAllowed is true, and every other case the muted colour. Name prompt chips pass false, so a
// style 2 chip there shows muted text.
juce::Colour chipTextColour (int style, bool enabled, bool dangerAllowed)
{
    const auto& theme = currentTheme();
    if (! enabled)
        return theme.colour (ColourRole::textDisabled);
    if (style == 1)
        return theme.colour (ColourRole::accentPrimary);
    if (style == 2 && dangerAllowed)
        return theme.colour (ColourRole::semanticError);
    return theme.colour (ColourRole::textMuted);
}

// 0 quiet, 1 primary, 2 danger.
class ConfirmChipButton final : public CommandButton
{
public:
    // The base is given 2 for the danger style and 0 for the others; the style kept here decides
    // the text colour, which is all that tells a primary chip from a quiet one.
    ConfirmChipButton (const juce::String& text, int s) : CommandButton (text, s == 2 ? 2 : 0), style (s)
    {
        setUpChip (*this, text);
    }

    int getStyle() const noexcept { return style; }

protected:
    // The command button's body with the text once, in the style's colour
    // (over the command button's own text the two colours showed double).
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override
    {
        paintSurfaceState (g, getLocalBounds().toFloat(), surfaceStateFor (highlighted, down));
        drawText (g, buttonTextStyle, getButtonText(), getLocalBounds().toFloat(),
                  chipTextColour (style, isEnabled(), true), juce::Justification::centred);
    }

private:
    int style;
};

// A chip drawn entirely here: a raised fill, a border that takes the focus colour when it or a
// child has focus, then hover and press overlays, and never the error colour.
class NamePromptChipButton final : public juce::Button
{
public:
    NamePromptChipButton (const juce::String& text, int s) : juce::Button (text), style (s) { setUpChip (*this, text); }

protected:
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override
    {
        const auto& theme = currentTheme();
        const auto b = getLocalBounds().toFloat();
        g.setColour (theme.colour (ColourRole::surfaceRaised));
        g.fillRoundedRectangle (b, 4.0f);

        const auto focused = hasKeyboardFocus (true);
        // The border thickens from 1 to 2 pixels with focus; reducing the rectangle by half the
        // stroke width keeps the whole line inside the bounds.
        const auto line = focused ? 2.0f : 1.0f;
        g.setColour (theme.colour (focused ? ColourRole::borderFocus : ColourRole::borderSubtle));
        g.drawRoundedRectangle (b.reduced (line / 2.0f), 4.0f, line);

        if (highlighted && isEnabled())
        {
            g.setColour (theme.colour (ColourRole::surfaceOverlay).withAlpha (0.24f));
            g.fillRoundedRectangle (b, 4.0f);
        }
        if (down && isEnabled())
        {
            g.setColour (juce::Colours::black.withAlpha (0.18f));
            g.fillRoundedRectangle (b, 4.0f);
        }

        drawText (g, buttonTextStyle, getButtonText(), b, chipTextColour (style, isEnabled(), false),
                  juce::Justification::centred);
    }

private:
    int style;
};

// Toggles on each click and draws a 16-pixel box followed by its label; the hover plate and focus
// ring cover only the text row, not the button's full width.
class DialogCheckbox final : public juce::Button
{
public:
    explicit DialogCheckbox (const juce::String& text) : juce::Button (text)
    {
        setClickingTogglesState (true);
        setWantsKeyboardFocus (true);
        setMouseCursor (juce::MouseCursor::PointingHandCursor);
        setTitle (text);
        setTooltip (text);
    }

protected:
    void paintButton (juce::Graphics& g, bool highlighted, bool down) override
    {
        const auto& theme = currentTheme();
        const auto b = getLocalBounds().toFloat();
        constexpr TextStyle style = 13;
        const auto textWidth = fontFor (style).getStringWidthFloat (getButtonText());
        // Row width is the text width plus 24 for the box and its spacing, clamped to the button's
        // width and never negative.
        const auto rw = std::max (0.0f, std::min (textWidth + 24.0f, b.getWidth()));
        const auto cy = b.getY() + b.getHeight() / 2.0f;
        const juce::Rectangle<float> row (b.getX(), cy - 12.0f, rw, 24.0f);

        if (highlighted || down || hasKeyboardFocus (false))
        {
            // The plate reaches 4 pixels past the row on each side and 4 above and below it; its
            // alpha is 0.55 while pressed, 0.42 on hover and 0.28 for focus alone.
            const juce::Rectangle<float> hover (row.getX() - 4.0f, cy - 16.0f, rw + 8.0f, 32.0f);
            g.setColour (theme.colour (ColourRole::surfacePanel).withAlpha (down ? 0.55f : highlighted ? 0.42f : 0.28f));
            g.fillRoundedRectangle (hover, 4.0f);
            paintFocusRing (g, hover, *this, FocusRingShape::rounded, 4.0f);
        }

        const auto on = getToggleState();
        // The box is 16 square at the row's left; when the row is narrower it is centred on the
        // row instead, so a 10-wide row puts the box 3 pixels left of the row's start.
        const juce::Rectangle<float> box (row.getX() + (std::min (rw, 16.0f) - 16.0f) / 2.0f, cy - 8.0f, 16.0f, 16.0f);
        g.setColour (on ? theme.colour (ColourRole::accentPrimary).withAlpha (0.18f) : juce::Colours::transparentBlack);
        g.fillRoundedRectangle (box, 2.0f);

        const auto outline = ! isEnabled() ? theme.colour (ColourRole::textDisabled)
                           : on            ? theme.colour (ColourRole::accentPrimary)
                                           : theme.colour (ColourRole::borderSubtle);
        g.setColour (outline);
        // The outline is 15 wide, offset half a pixel so the 1-pixel stroke lands on whole pixels.
        g.drawRoundedRectangle (box.getX() + 0.5f, box.getY() + 0.5f, 15.0f, 15.0f, 2.0f, 1.0f);

        if (on)
        {
            juce::Path tick;
            tick.startNewSubPath (box.getX() + 3.5f, box.getY() + 8.0f);
            tick.lineTo (box.getX() + 7.0f, box.getY() + 12.0f);
            tick.lineTo (box.getX() + 12.5f, box.getY() + 4.0f);
            // The tick is stroked in the colour last set, the outline's, so it takes the accent
            // while enabled and the disabled colour otherwise.
            g.strokePath (tick, juce::PathStrokeType (1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        }

        // The label starts up to 8 pixels right of the box, less when the row ends sooner, so the
        // label's width never goes negative.
        const auto labelX = box.getRight() + std::min (8.0f, std::max (0.0f, row.getRight() - box.getRight()));
        const juce::Rectangle<float> label (labelX, row.getY(), std::max (0.0f, row.getRight() - labelX), 24.0f);
        drawText (g, style, getButtonText(), label,
                  theme.colour (isEnabled() ? ColourRole::textMuted : ColourRole::textDisabled),
                  juce::Justification::centredLeft);
    }
};

// The card's accessibility: a dialog whose press answers yes and whose
// toggle answers no.
class DialogHandler final : public juce::AccessibilityHandler
{
public:
    // Press runs the content's answer and toggle its cancel; the title and description are copies
    // taken when the handler is built.
    DialogHandler (juce::Component& c, juce::String t, juce::String d, std::function<void()> press,
                   std::function<void()> toggle)
        : juce::AccessibilityHandler (c, juce::AccessibilityRole::dialogWindow,
                                      juce::AccessibilityActions()
                                          .addAction (juce::AccessibilityActionType::press, std::move (press))
                                          .addAction (juce::AccessibilityActionType::toggle, std::move (toggle))),
          title (std::move (t)), description (std::move (d))
    {
    }

    juce::String getTitle() const override { return title; }
    juce::String getDescription() const override { return description; }

private:
    juce::String title;
    juce::String description;
};

// Both contents paint the same card over their full bounds, in the raised surface and subtle
// border colours.
void paintDialogPlate (juce::Graphics& g, const juce::Component& c)
{
    const auto& theme = currentTheme();
    SectionFrame::paintPlate (g, c.getLocalBounds(), theme.colour (ColourRole::surfaceRaised),
                              theme.colour (ColourRole::borderSubtle), 8.0f, 1.0f);
}

// What the owner needs of either content.
class DialogContent : public juce::Component
{
public:
    explicit DialogContent (std::function<void()> cancelCallback) : onCancel (std::move (cancelCallback)) {}

    // Set by DialogOwner to the panel showing this content; while it is null, closePanel does
    // nothing.
    FloatingPanel* panel = nullptr;
    // True once any answer, cancel or teardown has claimed the dialog; each answer path checks it
    // first.
    bool resolved = false;

    // A dismissal that was no answer: the cancel callback, handed over for
    // the owner to run once it is gone.
    std::function<void()> takeCancel()
    {
        // Marking it answered here keeps a later answer from running; moving the callback out
        // leaves onCancel empty.
        resolved = true;
        return std::move (onCancel);
    }

    // Shares the once-only path with the other answers: a second cancel finds resolved set and
    // returns.
    void cancel() { answerWith (onCancel); }

protected:
    // Answers once: closes (which deletes this) and then runs the callback.
    void answerWith (std::function<void()>& answer)
    {
        if (! resolve())
            return;
        // Moved to a local first: closing can delete this content, and the member would be gone
        // when the call runs.
        auto callback = std::move (answer);
        closePanel();
        if (callback)
            callback();
    }

    // Marks the answer final and closes; false when already answered.
    bool resolve()
    {
        if (resolved)
            return false;
        resolved = true;
        return true;
    }

    void closePanel()
    {
        if (panel != nullptr)
            panel->dismiss();
    }

private:
    std::function<void()> onCancel;
};

// The question card: title, a warning sign for tone 1, message, optional checkbox, then a
// right-aligned row of confirm, optional alternative and cancel chips. An empty alternative or
// checkbox label hides that part and gives its space back.
class ConfirmDialogContent final : public DialogContent
{
public:
    ConfirmDialogContent (ConfirmDialog::Config c, std::function<void()> confirmCallback,
                          std::function<void()> cancelCallback, std::function<void()> alternativeCallback)
        : DialogContent (std::move (cancelCallback)),
          config (std::move (c)),
          onConfirm (std::move (confirmCallback)),
          onAlternative (std::move (alternativeCallback)),
          confirmButton (config.confirmLabel, config.tone == 1 ? 2 : 1),
          alternativeButton (config.alternativeLabel, 1),
          cancelButton (config.cancelLabel, 0),
          checkbox (config.checkboxLabel)
    {
        // Set without notification, so the starting state triggers no button listeners.
        checkbox.setToggleState (config.checkboxInitiallyOn, juce::dontSendNotification);
        setWantsKeyboardFocus (true);
        setInterceptsMouseClicks (true, true);
        setOpaque (false);
        setTitle (config.title);

        addAndMakeVisible (confirmButton);
        // Added hidden and shown only when it has a label.
        addChildComponent (alternativeButton);
        alternativeButton.setVisible (config.alternativeLabel.isNotEmpty());
        addAndMakeVisible (cancelButton);
        addChildComponent (checkbox);
        checkbox.setVisible (config.checkboxLabel.isNotEmpty());

        confirmButton.onClick = [this] { confirm(); };
        alternativeButton.onClick = [this] { chooseAlternative(); };
        cancelButton.onClick = [this] { cancel(); };
    }

    juce::Button& getCancelButton() { return cancelButton; }

    // Reports the checkbox state only when a checkbox was shown and a hook was given, and does so
    // before closing, while the checkbox still exists; the confirm call runs last from a local.
    void confirm()
    {
        if (! resolve())
            return;
        auto callback = std::move (onConfirm);
        if (config.checkboxLabel.isNotEmpty() && config.onCheckboxConfirmed)
            config.onCheckboxConfirmed (checkbox.getToggleState());
        closePanel(); // deletes this
        if (callback)
            callback();
    }

    void chooseAlternative() { answerWith (onAlternative); }

    void resized() override
    {
        auto inner = innerArea (*this);
        // The chip row takes the bottom 44 pixels, less when the card is shorter; a checkbox takes
        // the next 44 above it after an 8-pixel gap.
        auto row = inner.removeFromBottom (std::min (inner.getHeight(), buttonHeight));

        if (config.checkboxLabel.isNotEmpty())
        {
            inner.removeFromBottom (std::min (inner.getHeight(), gap));
            checkbox.setBounds (inner.removeFromBottom (std::min (inner.getHeight(), buttonHeight)));
        }
        else
        {
            // Empty bounds so a hidden part also takes no area.
            checkbox.setBounds ({});
        }

        const auto widthFor = [] (const juce::String& text)
        {
            return std::max (buttonWidth, textWidth (buttonTextStyle, text) + 32);
        };
        const auto alternativeWidth = config.alternativeLabel.isNotEmpty() ? widthFor (config.alternativeLabel) : 0;
        // Each gap and width is clamped to what the row has left, so a card too narrow gives
        // zero-width chips rather than negative ones.
        const auto takeGap = [&row] { row.removeFromRight (std::min (gap, row.getWidth())); };

        // Chips go right to left: confirm at the right edge, then the alternative, then cancel
        // furthest left.
        confirmButton.setBounds (row.removeFromRight (std::min (widthFor (config.confirmLabel), row.getWidth())));
        takeGap();
        if (alternativeWidth > 0)
        {
            alternativeButton.setBounds (row.removeFromRight (std::min (alternativeWidth, row.getWidth())));
            takeGap();
        }
        else
        {
            alternativeButton.setBounds ({});
        }
        cancelButton.setBounds (row.removeFromRight (std::min (widthFor (config.cancelLabel), row.getWidth())));
    }

    // Where the message goes, after the warning column for the destructive tone.
    juce::Rectangle<int> messageArea() const
    {
        // Below the 24-pixel title and an 8-pixel gap; the height leaves 56 for the chip row, 52
        // more for a checkbox, and is capped at 120. A 300-high card without checkbox: 268 inside,
        // 236 after title and gap, 180 after the row, shown as 120.
        auto inner = innerArea (*this);
        inner.removeFromTop (std::min (inner.getHeight(), 24));
        inner.removeFromTop (std::min (inner.getHeight(), gap));
        auto height = inner.getHeight();
        height -= std::min (height, 56);
        if (config.checkboxLabel.isNotEmpty())
            height -= std::min (height, 52);
        auto area = inner.withHeight (std::min (height, 120));
        // For tone 1 the message moves 22 pixels right, leaving the column where paint draws the
        // warning sign.
        if (config.tone == 1)
            area.removeFromLeft (std::min (area.getWidth(), 22));
        return area;
    }

    void paint (juce::Graphics& g) override
    {
        const auto& theme = currentTheme();
        paintDialogPlate (g, *this);

        const auto inner = innerArea (*this);
        drawText (g, 1, config.title, inner.withHeight (std::min (inner.getHeight(), 24)).toFloat(),
                  theme.colour (ColourRole::textPrimary), juce::Justification::centredLeft);

        const auto message = messageArea();
        if (config.tone == 1)
        {
            // The sign sits centred in that column, 12 pixels below the message top: a triangle
            // 15.4 wide and 14 high with an exclamation mark in the card's surface colour.
            const auto column = std::min (inner.getWidth(), 22);
            const auto cx = static_cast<float> (inner.getX()) + static_cast<float> (column) / 2.0f;
            const auto cy = static_cast<float> (message.getY()) + 12.0f;
            juce::Path triangle;
            triangle.addTriangle (cx, cy - 7.0f, cx - 7.7f, cy + 7.0f, cx + 7.7f, cy + 7.0f);
            g.setColour (theme.colour (ColourRole::semanticWarn));
            g.fillPath (triangle);
            g.setColour (theme.colour (ColourRole::surfaceRaised));
            g.setFont (fontFor (14));
            g.drawFittedText ("!", juce::Rectangle<int> (static_cast<int> (cx) - 4, static_cast<int> (cy) - 5, 8, 10),
                              juce::Justification::centred, 1);
        }

        g.setColour (theme.colour (ColourRole::textPrimary));
        g.setFont (fontFor (4));
        // Up to 5 lines, with a minimum horizontal scale of 1 so the text is never squeezed.
        g.drawFittedText (config.message, message, juce::Justification::topLeft, 5, 1.0f);
    }

    bool keyPressed (const juce::KeyPress& key) override
    {
        // Return reaching the card itself confirms.
        if (key == juce::KeyPress::returnKey)
        {
            confirm();
            return true;
        }
        return false; // Escape travels on to the panel
    }

    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override
    {
        return std::make_unique<DialogHandler> (*this, config.title, config.message, [this] { confirm(); },
                                                [this] { cancel(); });
    }

private:
    // Declared before the chips and checkbox, which the initializer list builds from its labels.
    ConfirmDialog::Config config;
    std::function<void()> onConfirm;
    std::function<void()> onAlternative;
    ConfirmChipButton confirmButton;
    ConfirmChipButton alternativeButton;
    ConfirmChipButton cancelButton;
    DialogCheckbox checkbox;
};

// Keys that reach the modal panel while its field should have them: a window
// regaining its system focus gives it to the control behind the dialog that
// had it before a menu, and keys for a control behind a modal component go
// to that component. While the field has never lost the focus it takes it
// back and gets the key.
class FieldKeyForwarder final : public juce::KeyListener
{
public:
    explicit FieldKeyForwarder (juce::TextEditor& textField) : field (textField) {}

    bool keyPressed (const juce::KeyPress& key, juce::Component*) override
    {
        // A key that the focused field itself let pass goes on as usual.
        if (field.hasKeyboardFocus (false) || ! passFocusToOpenField (&field))
            return false;
        // The field is handed the key directly, as if it had held the focus when the key came.
        return field.keyPressed (key);
    }

private:
    juce::TextEditor& field;
};

// A card asking for a name: title, optional message, a text field, and cancel and accept chips at
// the bottom right. The accepted name is the field text trimmed of surrounding whitespace, and a
// blank one is refused.
class NamePromptContent final : public DialogContent
{
public:
    NamePromptContent (NamePromptDialog::Config c, std::function<void (juce::String)> acceptCallback,
                       std::function<void()> cancelCallback)
        : DialogContent (std::move (cancelCallback)),
          config (std::move (c)),
          onAccept (std::move (acceptCallback)),
          acceptButton (config.acceptLabel, 1),
          cancelButton (config.cancelLabel, 0)
    {
        // No change message: the field's text value would deliver it later
        // by setting this text again, over keys handled before the message
        // loop next turns (X events queued behind the click or the timer
        // tick that opened the prompt). The Save button is enabled below.
        field.setText (config.initialText, false);
        // Focusing the field selects its whole text, so typing replaces the initial name.
        field.setSelectAllWhenFocused (true);
        styleTextEditor (field, 1);
        // Each edit re-decides whether the accept chip is enabled; Return and Escape inside the
        // field answer directly.
        field.onTextChange = [this] { updateAcceptEnabled(); };
        field.onReturnKey = [this] { accept(); };
        field.onEscapeKey = [this] { cancel(); };
        acceptButton.onClick = [this] { accept(); };
        cancelButton.onClick = [this] { cancel(); };

        addAndMakeVisible (field);
        addAndMakeVisible (acceptButton);
        addAndMakeVisible (cancelButton);
        setWantsKeyboardFocus (true);
        setInterceptsMouseClicks (true, true);
        setOpaque (false);
        setTitle (config.title);
        // Needed here because the initial text was set without a change message, so onTextChange
        // has not run yet.
        updateAcceptEnabled();
    }

    TextField& getField() { return field; }

    // The owner deletes the panel before the content, so the panel never
    // calls a forwarder that has gone.
    void forwardPanelKeys()
    {
        if (panel != nullptr)
            panel->addKeyListener (&fieldKeys);
    }

    void accept()
    {
        if (resolved)
            return;
        // Trimmed, so a name of only spaces counts as empty: nothing resolves, the accept chip is
        // disabled again, and the prompt stays open.
        const auto name = field.getText().trim();
        if (name.isEmpty())
        {
            updateAcceptEnabled();
            return;
        }
        // Set before closing, so the dismissal sees the prompt answered and runs no cancel.
        resolved = true;
        auto callback = std::move (onAccept);
        closePanel(); // deletes this
        if (callback)
            callback (name);
    }

    void updateAcceptEnabled() { acceptButton.setEnabled (field.getText().trim().isNotEmpty()); }

    void resized() override
    {
        auto inner = innerArea (*this);
        const auto bottom = inner.getBottom();
        // The field sits below 32 pixels of title room, 24 more when a message is shown, and a
        // 12-pixel gap, then takes up to 48 pixels.
        inner.removeFromTop (std::min (inner.getHeight(), 32));
        if (config.message.isNotEmpty())
            inner.removeFromTop (std::min (inner.getHeight(), 24));
        inner.removeFromTop (std::min (inner.getHeight(), 12));
        field.setBounds (inner.removeFromTop (std::min (inner.getHeight(), 48)));
        inner.removeFromTop (std::min (inner.getHeight(), gap)); // the buttons never touch the field

        const auto rowHeight = std::min (inner.getHeight(), buttonHeight);
        // The chip row is pinned to the inner bottom edge rather than placed after the field; the
        // space left below the field only limits its height. Accept goes at the right, cancel left
        // of it after an 8-pixel gap.
        juce::Rectangle<int> row (inner.getX(), bottom - rowHeight, inner.getWidth(), rowHeight);
        acceptButton.setBounds (row.removeFromRight (std::min (row.getWidth(), buttonWidth)));
        row.removeFromRight (std::min (gap, row.getWidth()));
        cancelButton.setBounds (row.removeFromRight (std::min (row.getWidth(), buttonWidth)));
    }

    void paint (juce::Graphics& g) override
    {
        const auto& theme = currentTheme();
        paintDialogPlate (g, *this);
        auto inner = innerArea (*this);
        drawText (g, 1, config.title, inner.removeFromTop (std::min (inner.getHeight(), 24)).toFloat(),
                  theme.colour (ColourRole::textPrimary), juce::Justification::centredLeft);
        if (config.message.isNotEmpty())
        {
            // The message sits 8 pixels under the title in muted text, inside the room resized
            // reserves for it.
            inner.removeFromTop (std::min (inner.getHeight(), gap));
            drawText (g, 4, config.message, inner.removeFromTop (std::min (inner.getHeight(), 24)).toFloat(),
                      theme.colour (ColourRole::textMuted), juce::Justification::centredLeft);
        }
    }

    // Unlike the confirm card, Escape is handled here as well, as a cancel.
    bool keyPressed (const juce::KeyPress& key) override
    {
        if (key == juce::KeyPress::returnKey)
        {
            accept();
            return true;
        }
        if (key == juce::KeyPress::escapeKey)
        {
            cancel();
            return true;
        }
        return false;
    }

    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override
    {
        return std::make_unique<DialogHandler> (*this, config.title, config.message, [this] { accept(); },
                                                [this] { cancel(); });
    }

private:
    // Declared before the field's chips, which the initializer list builds from its labels.
    NamePromptDialog::Config config;
    std::function<void (juce::String)> onAccept;
    TextField field;
    NamePromptChipButton acceptButton;
    NamePromptChipButton cancelButton;
    // Declared after field, so it is built after and destroyed before the field it refers to.
    FieldKeyForwarder fieldKeys { field };
};

// Covers the parent, holds the panel and the content, and lives in its
// registry until the panel is dismissed. One still open when the framework
// shuts down, or whose deletion after its editor's was still waiting then, is
// deleted with the framework's own objects.
template <typename Content>
class DialogOwner final : public juce::Component, private juce::ComponentListener, private juce::DeletedAtShutdown
{
public:
    // The owner lets clicks pass through itself but not its children, so only the panel takes the
    // mouse. The content is given the panel so its answers can dismiss it.
    DialogOwner (juce::Array<juce::Component*>& list, std::unique_ptr<Content> c, juce::Rectangle<int> preferredSize,
                 const juce::String& panelTitle)
        : registry (list), content (std::move (c)), panel (std::make_unique<FloatingPanel>())
    {
        setOpaque (false);
        setInterceptsMouseClicks (false, true);
        panel->setContent (content.get());
        panel->setPreferredSize (preferredSize.getWidth(), preferredSize.getHeight());
        panel->setEntryEdge (4);
        panel->setTitle (panelTitle);
        content->panel = panel.get();
        addAndMakeVisible (*panel);
    }

    // Stops listening to a parent still watched and leaves the registry; forget finds nothing when
    // componentBeingDeleted already ran it.
    ~DialogOwner() override
    {
        if (watched != nullptr)
            watched->removeComponentListener (this);
        forget();
    }

    Content& getContent() { return *content; }

    // Listens for the parent's deletion, handled in componentBeingDeleted.
    void watch (juce::Component& parent)
    {
        watched = &parent;
        parent.addComponentListener (this);
    }

    void show()
    {
        panel->setBounds (getLocalBounds());
        // With no answer yet, the cancel callback is taken out first; the owner then leaves its
        // registry and deletes itself, with its content and panel, and only then runs cancel from
        // the local copy.
        panel->onDismiss = [this]
        {
            std::function<void()> cancel;
            if (content != nullptr && ! content->resolved)
                cancel = content->takeCancel();
            forget();
            delete this;
            if (cancel)
                cancel();
        };
        panel->present();
    }

    // Keeps the owner the size of its parent whenever it is reparented or the parent resizes;
    // resized then passes the size to the panel.
    void parentHierarchyChanged() override { fitToParent(); }
    void parentSizeChanged() override { fitToParent(); }
    void resized() override
    {
        if (panel != nullptr)
            panel->setBounds (getLocalBounds());
    }

private:
    juce::Array<juce::Component*>& registry;
    std::unique_ptr<Content> content;
    std::unique_ptr<FloatingPanel> panel;
    juce::Component* watched = nullptr;

    void fitToParent()
    {
        if (auto* parent = getParentComponent())
            setBounds (parent->getLocalBounds());
    }

    void forget()
    {
        // Scans from the end and removes only the first match, the single entry open added for
        // this owner.
        for (int i = registry.size(); --i >= 0;)
            if (registry.getUnchecked (i) == this)
            {
                registry.remove (i);
                break;
            }
    }

    // The editor that holds the dialog is going away (a host closing it over
    // a question): answer nothing, because every callback captures that
    // editor, and leave the modal state now.
    void componentBeingDeleted (juce::Component& component) override
    {
        component.removeComponentListener (this);
        watched = nullptr;
        // With resolved set and onDismiss cleared, leaving the modal state or a later dismissal
        // runs no answer and no cancel.
        content->resolved = true;
        panel->onDismiss = nullptr;
        if (panel->isCurrentlyModal (false))
            panel->exitModalState (0);
        forget();
        // Deletion is posted rather than done while the parent is being deleted; the SafePointer
        // reads null if the owner is deleted another way first, and deleting null does nothing.
        juce::MessageManager::callAsync ([self = juce::Component::SafePointer<juce::Component> (this)]
        {
            delete self.getComponent();
        });
    }
};

template <typename Content>
DialogOwner<Content>& open (juce::Array<juce::Component*>& registry, juce::Component& parent,
                            std::unique_ptr<Content> content, juce::Rectangle<int> preferredSize,
                            const juce::String& panelTitle)
{
    // The desktop first: objects deleted at shutdown go in the reverse order
    // of their making, and the panel's destructor needs the desktop's animator.
    juce::Desktop::getInstance();
    // The owner is made on the heap and deletes itself, on dismissal or after its parent goes; the
    // returned reference is good only until then.
    auto* owner = new DialogOwner<Content> (registry, std::move (content), preferredSize, panelTitle);
    registry.add (owner);
    owner->setBounds (parent.getLocalBounds());
    parent.addAndMakeVisible (owner);
    owner->watch (parent);
    owner->show();
    return *owner;
}
} // namespace

// Read-only views of the open owners, one entry for each dialog of that kind still shown.
const juce::Array<juce::Component*>& openConfirmDialogs() { return confirmRegistry(); }
const juce::Array<juce::Component*>& openNamePrompts() { return namePromptRegistry(); }

void ConfirmDialog::show (juce::Component& parent, Config config, std::function<void()> onConfirm,
                          std::function<void()> onCancel, std::function<void()> onAlternative)
{
    // The preferred size comes from the class constants; every confirmation gets the same panel
    // title.
    auto& owner = open (confirmRegistry(), parent,
                        std::make_unique<ConfirmDialogContent> (std::move (config), std::move (onConfirm),
                                                                std::move (onCancel), std::move (onAlternative)),
                        { preferredWidth, preferredHeight }, "Confirmation dialog");

    // Return on a freshly shown question cancels.
    auto& cancel = owner.getContent().getCancelButton();
    // Focus is taken only when the chip has a peer, that is, once it is in a window.
    if (cancel.getPeer() != nullptr)
        cancel.grabKeyboardFocus();
}

void NamePromptDialog::show (juce::Component& parent, Config config, std::function<void (juce::String)> onAccept,
                             std::function<void()> onCancel)
{
    // Title and height are read before config is moved into the content.
    const auto title = config.accessibleTitle;
    const auto height = config.message.isNotEmpty() ? preferredHeightWithMessage : preferredHeight;
    auto& owner = open (namePromptRegistry(), parent,
                        std::make_unique<NamePromptContent> (std::move (config), std::move (onAccept),
                                                             std::move (onCancel)),
                        { preferredWidth, height }, title);

    // From here on, keys that land on the panel can reach the field.
    owner.getContent().forwardPanelKeys();
    auto& field = owner.getContent().getField();
    if (field.getPeer() != nullptr)
        field.requestKeyboardFocus();
    // Selected whether or not the focus request succeeded, so the initial name is ready to be
    // typed over.
    field.selectAll();
}

} // namespace skelda::widgets
