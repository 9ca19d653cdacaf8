#pragma once

#include "kit/Buttons.h"
#include "ui/editor/Editor.h"

namespace velmora::ui
{

// The guided tutorial's coach: dims the editor, outlines the control to use
// next and floats a small card with the hint and its buttons. Only the card
// takes the mouse, so the controls beneath stay usable.
class Editor::CoachOverlay : public juce::Component
{
public:
    CoachOverlay();

    std::function<void()> onCancel;
    std::function<void()> onAssign;

    // The hint, the control it points at (in this overlay's coordinates;
    // empty for none) and whether "Assign for me" is offered.
    void setStep (const juce::String& message, juce::Rectangle<int> target, bool showAssign);

    const juce::String& getMessage() const noexcept { return message; }
    juce::Rectangle<int> getTarget() const noexcept { return target; }

    // The 300 x 128 card: centred without a target, otherwise beside it,
    // above when the target is in the lower half, and kept on screen.
    juce::Rectangle<int> cardBounds() const;

    skelda::widgets::CommandButton& getCancelButton() noexcept { return cancelButton; }
    skelda::widgets::CommandButton& getAssignButton() noexcept { return assignButton; }

    bool hitTest (int x, int y) override;
    bool keyPressed (const juce::KeyPress&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    skelda::widgets::CommandButton cancelButton { "Cancel", 0 };
    skelda::widgets::CommandButton assignButton { "Assign for me", 1 };
    juce::String message;
    juce::Rectangle<int> target;
    bool assignShown = false;
};

} // namespace velmora::ui
