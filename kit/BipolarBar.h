#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace skelda::widgets
{

// A signed amount -1..1 drawn as a bar filling from its centre, with an
// optional "+25%" read-out. The owner brackets every user change through
// onDragStart / onDragEnd; setValue never calls back.
class BipolarBar : public juce::Component, public juce::SettableTooltipClient
{
public:
    BipolarBar();
    ~BipolarBar() override;

    std::function<void()> onDragStart;
    std::function<void (float)> onValueChange;
    std::function<void()> onDragEnd;

    void setValue (float newValue);
    void setValueFromUser (float newValue);
    float getValue() const noexcept { return value; }

    void setInteractive (bool shouldBeInteractive);
    bool isInteractive() const noexcept { return interactive; }
    void setShowValueChip (bool show);
    bool isShowingValueChip() const noexcept { return showValueChip; }
    void setTrackWidth (int width);
    int getTrackWidth() const noexcept { return trackWidth; }

    bool isDragging() const noexcept { return dragging; }
    bool isEditing() const noexcept { return editor != nullptr; }
    juce::TextEditor* getEditor() const noexcept { return editor.get(); }
    // The read-out's clickable area as of the last paint.
    juce::Rectangle<int> getChipArea() const noexcept { return chipArea; }

    float valueForPointerX (int x) const noexcept;
    static juce::String readoutText (float value);
    // Applies typed percent text as the inline editor's commit does.
    void commitText (const juce::String& text);

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void focusGained (FocusChangeType) override;
    void focusLost (FocusChangeType) override;

private:
    void userStep (float target);
    bool overChip (juce::Point<float> position) const;
    void openEditor();

    float value = 0.0f;
    int trackWidth = 272;
    bool showValueChip = true;
    bool interactive = false;
    bool dragging = false;
    bool hover = false;
    juce::Rectangle<int> chipArea;
    std::unique_ptr<juce::TextEditor> editor;
};

} // namespace skelda::widgets
