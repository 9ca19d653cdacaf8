#include "kit/InlineValueEditor.h"

#include "kit/TextField.h"
#include "kit/TextEditorStyle.h"
#include "kit/Theme.h"
#include "kit/Typography.h"

#include <algorithm>
#include <cmath>

namespace skelda::widgets::inline_value_editor
{
namespace
{
constexpr int valueFieldStyle = 2;
constexpr float selectionAlpha = 0.35f;
// The framework draws a focused text editor's outline this wide, inside its
// bounds: an editor just wide enough for its text keeps it clear at the sides.
constexpr int focusOutlineWidth = 2;
// The room the framework keeps right of the text for the caret, and the
// widest value an entry must show whole however short the value it opens on.
constexpr int caretSpace = 2;
constexpr const char* widestValueText = "-100.00 %";

// Holds the callbacks itself: the framework posts Return, Escape and focus
// loss, and the owner may delete the editor from inside a callback, so each
// callback is copied to the stack before it runs and nothing of the editor
// is touched after it. It remembers a focus loss, so that the control that
// owns it can give back a focus the framework took silently.
class InlineEditor : public TextField
{
public:
    InlineEditor (std::function<void (const juce::String&)> commitCallback, std::function<void()> cancelCallback)
        : commit (std::move (commitCallback)), cancel (std::move (cancelCallback))
    {
        onReturnKey = [this] { commitText(); };
        onFocusLost = [this] { commitText(); };
        onEscapeKey = [this]
        {
            if (auto callback = cancel)
                callback();
        };
    }

private:
    void commitText()
    {
        if (auto callback = commit)
            callback (getText());
    }

    std::function<void (const juce::String&)> commit;
    std::function<void()> cancel;
};

// Keeps an editor that lives in a control's parent where an editor inside the
// control would be: over the control, and shown, enabled and in that parent
// only while the control is. Either component may go before the editor.
class ControlFollower final : private juce::ComponentListener
{
public:
    ControlFollower (juce::TextEditor& entry, juce::Component& followed, int width,
                     std::function<juce::Point<int>()> centreInControl)
        : editor (entry), control (&followed), host (followed.getParentComponent()),
          minimumWidth (width), centre (std::move (centreInControl))
    {
        control->addComponentListener (this);
        host->addComponentListener (this);
    }

    ~ControlFollower() override
    {
        if (control != nullptr)
            control->removeComponentListener (this);
        if (host != nullptr)
            host->removeComponentListener (this);
    }

    juce::Component& getHost() const noexcept { return *host; }

    void update()
    {
        const bool inHost = control != nullptr && host != nullptr && control->getParentComponent() == host;
        if (inHost)
            editor.setBounds (bounds());

        editor.setEnabled (inHost && control->isEnabled());
        editor.setVisible (inHost && control->isVisible());
    }

private:
    juce::Rectangle<int> bounds() const
    {
        const auto width = widthInParentOf (*control, minimumWidth);
        const auto height = static_cast<int> (std::ceil (editor.getFont().getHeight())) + lineMargin;
        return juce::Rectangle<int> (width, height)
            .withCentre (control->getPosition() + centre())
            .constrainedWithin (host->getLocalBounds());
    }

    void componentMovedOrResized (juce::Component&, bool, bool) override { update(); }
    void componentVisibilityChanged (juce::Component&) override { update(); }
    void componentEnablementChanged (juce::Component&) override { update(); }
    void componentParentHierarchyChanged (juce::Component&) override { update(); }
    void componentBeingDeleted (juce::Component& component) override
    {
        component.removeComponentListener (this);
        if (&component == control)
            control = nullptr;
        if (&component == host)
            host = nullptr;
    }

    // One line: the font's height and 2 px above and below it.
    static constexpr int lineMargin = 4;

    juce::TextEditor& editor;
    juce::Component* control;
    juce::Component* host;
    const int minimumWidth;
    const std::function<juce::Point<int>()> centre;
};

// An inline editor that keeps to a control from the control's parent.
class FollowingEditor final : public InlineEditor
{
public:
    FollowingEditor (std::function<void (const juce::String&)> commitCallback, std::function<void()> cancelCallback,
                     juce::Component& control, int minimumWidth, std::function<juce::Point<int>()> centreInControl)
        : InlineEditor (std::move (commitCallback), std::move (cancelCallback)),
          follower (*this, control, minimumWidth, std::move (centreInControl))
    {
    }

    ControlFollower follower;
};

void configure (juce::TextEditor& editor, const Config& config)
{
    styleTextEditor (editor, valueFieldStyle);

    editor.setMultiLine (false, false);
    editor.setReturnKeyStartsNewLine (false);
    editor.setEscapeAndReturnKeysConsumed (true);
    editor.setBorder (config.border);
    editor.setIndents (config.indentLeft, config.indentTop);
    editor.setJustification (config.justification);
    editor.applyFontToAllText (config.font, true);

    const auto& theme = currentTheme();
    const auto text = config.textColour.value_or (theme.colour (ColourRole::textPrimary));
    editor.applyColourToAllText (text, true);
    editor.setColour (juce::TextEditor::highlightedTextColourId, text);
    editor.setColour (juce::CaretComponent::caretColourId, text);
    editor.setColour (juce::TextEditor::highlightColourId,
                      config.highlightColour.value_or (
                          theme.colour (ColourRole::accentPrimary).withAlpha (selectionAlpha)));
    if (config.backgroundColour)
        editor.setColour (juce::TextEditor::backgroundColourId, *config.backgroundColour);
    if (config.outlineColour)
        editor.setColour (juce::TextEditor::outlineColourId, *config.outlineColour);
    if (config.focusedOutlineColour)
        editor.setColour (juce::TextEditor::focusedOutlineColourId, *config.focusedOutlineColour);

    editor.setText (config.text, false);
    editor.selectAll();
}

Config borderless (Config config, int sides = 0)
{
    config.border = juce::BorderSize<int> (0, sides, 0, sides);
    config.indentLeft = 0;
    config.indentTop = 0;
    return config;
}
} // namespace

std::unique_ptr<juce::TextEditor> begin (juce::Component& host, juce::Rectangle<int> bounds, Config config)
{
    auto editor = std::make_unique<InlineEditor> (std::move (config.onCommit), std::move (config.onCancel));
    configure (*editor, config);

    host.addAndMakeVisible (*editor);
    editor->setBounds (bounds);
    editor->requestKeyboardFocus();
    return editor;
}

std::unique_ptr<juce::TextEditor> beginInsideOutline (juce::Component& host, juce::Rectangle<int> bounds, Config config)
{
    return begin (host, bounds, borderless (std::move (config), focusOutlineWidth));
}

juce::Rectangle<int> fallbackBounds (juce::Rectangle<int> b)
{
    return { b.getX() + 8, b.getY() + 2, std::max (0, b.getWidth() - 16), std::max (0, b.getHeight() - 4) };
}

int textRoom (const juce::Font& font, const juce::String& shownText)
{
    return std::max (textWidth (font, widestValueText), textWidth (font, shownText)) + caretSpace;
}

int entryWidth (const juce::Font& font, const juce::String& shownText)
{
    return textRoom (font, shownText) + 2 * focusOutlineWidth;
}

int widthInParentOf (const juce::Component& control, int minimumWidth)
{
    return std::max (fallbackBounds (control.getLocalBounds()).getWidth(), minimumWidth + 2 * focusOutlineWidth);
}

std::unique_ptr<juce::TextEditor> beginOverFallback (juce::Component& host, Config config)
{
    return begin (host, fallbackBounds (host.getLocalBounds()), borderless (std::move (config)));
}

std::unique_ptr<juce::TextEditor> beginInParentOf (juce::Component& control, int minimumWidth,
                                                   std::function<juce::Point<int>()> centreInControl, Config config)
{
    if (control.getParentComponent() == nullptr)
        return beginOverFallback (control, std::move (config));

    config = borderless (std::move (config), focusOutlineWidth);
    auto editor = std::make_unique<FollowingEditor> (std::move (config.onCommit), std::move (config.onCancel),
                                                     control, minimumWidth, std::move (centreInControl));
    configure (*editor, config);

    editor->follower.getHost().addChildComponent (*editor);
    editor->follower.update();
    editor->requestKeyboardFocus();
    return editor;
}

} // namespace skelda::widgets::inline_value_editor
