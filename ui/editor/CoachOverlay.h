#pragma once

#include "ui/editor/Editor.h"

namespace velmora::ui
{

// The guided tutorial's overlay over the whole content. Stub with its final
// callbacks; it shows the tutorial's name and a cancel button.
class Editor::CoachOverlay : public juce::Component
{
public:
    CoachOverlay();

    std::function<void()> onCancel;
    std::function<void()> onAssign;

    void setTutorial (const juce::String& id);

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    juce::TextButton cancelButton { "Cancel tutorial" };
    juce::String tutorial;
};

} // namespace velmora::ui
