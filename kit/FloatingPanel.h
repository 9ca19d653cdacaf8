#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace skelda::widgets
{

// A modal overlay over the whole of its parent: one content component on a
// card in the middle, everything else dimmed. Keyboard focus travel stays
// inside it; Escape, a click outside the card or input elsewhere closes it,
// and the focus goes back to whoever had it before. The content is never
// owned.
class FloatingPanel : public juce::Component
{
public:
    FloatingPanel();
    ~FloatingPanel() override;

    // Runs once at the end of every dismissal. It may delete the panel.
    std::function<void()> onDismiss;

    void setContent (juce::Component* newContent);
    void setTitle (const juce::String& newTitle);
    void setPreferredSize (int width, int height);
    // 0 from above, 1 from below, 2 from the left, 3 from the right, 4 fade;
    // anything else appears at once.
    void setEntryEdge (int edge);

    juce::Rectangle<int> cardBounds() const;
    juce::Rectangle<int> contentBounds() const;

    void present();
    void dismiss();
    bool isOpen() const noexcept { return open; }

    static constexpr int animationMs = 240;

    void mouseDown (const juce::MouseEvent& event) override;
    void parentHierarchyChanged() override;
    std::unique_ptr<juce::ComponentTraverser> createKeyboardFocusTraverser() override;
    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;
    void parentSizeChanged() override;
    void inputAttemptWhenModal() override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    juce::Component* content = nullptr;
    int entryEdge = 4;
    bool dimBackdrop = true;
    bool closeOnEscape = true;
    bool closeOnOutsideInput = true;
    bool open = false;
    int margin = 24;
    int preferredWidth = 0;
    int preferredHeight = 0;
    juce::String title { "Floating panel" };
    juce::WeakReference<juce::Component> previouslyFocused;

    void fitToParent();
};

} // namespace skelda::widgets
