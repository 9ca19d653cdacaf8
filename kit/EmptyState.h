#pragma once

#include "kit/Buttons.h"
#include "kit/Icons.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace skelda::widgets
{

// The placeholder of an empty page or list: optional icon, title, a message
// of up to three lines and an optional action button, in a centred column.
// Clicks reach only its children.
class EmptyState : public juce::Component
{
public:
    static constexpr int columnWidth = 336;

    EmptyState();
    ~EmptyState() override;

    std::function<void()> onAction;

    void setTitleText (const juce::String& text);
    void setMessage (const juce::String& text);
    void setIconPainter (IconPainter painter);
    void setActionLabel (const juce::String& label);

    const juce::String& getTitleText() const noexcept { return title; }
    const juce::String& getMessage() const noexcept { return message; }
    CommandButton* getActionButton() const noexcept { return actionButton.get(); }

    // 24, 48 or 72 for a message at this width; 0 without one.
    int messageHeight (int width) const;
    int blockHeight() const;

    struct Layout
    {
        juce::Rectangle<int> column; // the whole block
        juce::Rectangle<int> icon;   // empty without an icon
        juce::Rectangle<int> title;
        juce::Rectangle<int> message; // empty without a message
    };
    Layout layout() const;

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void changed();

    juce::String title;
    juce::String message;
    juce::String actionLabel;
    IconPainter iconPainter;
    std::unique_ptr<CommandButton> actionButton;
};

} // namespace skelda::widgets
