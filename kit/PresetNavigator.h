#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace skelda::widgets
{

// The header's preset bar: previous, the name with its position in the
// category (click to rename, right-click for the owner's actions menu), next
// and BROWSE. It only shows; every action goes to the owner's callbacks.
// The name is held plain and the modified marker drawn beside it, so that
// renaming never sees the marker as part of the name.
class PresetNavigator final : public juce::Component, public juce::SettableTooltipClient
{
public:
    class ArrowButton final : public juce::Button
    {
    public:
        ArrowButton (const juce::String& name, bool pointsNext);
        bool pointsNext() const noexcept { return next; }
        void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

    private:
        bool next;
    };

    class BrowseButton final : public juce::Button
    {
    public:
        explicit BrowseButton (const juce::String& text);
        void paintButton (juce::Graphics& g, bool highlighted, bool down) override;
    };

    std::function<void()> onPrevious;
    std::function<void()> onNext;
    std::function<void()> onBrowse;
    std::function<void (juce::String)> onRename;

    PresetNavigator();
    ~PresetNavigator() override;

    void setPresetName (const juce::String& name);
    const juce::String& getPresetName() const noexcept { return presetName; }

    // Whether the " *" marker follows the name.
    void setModified (bool isModified);
    bool isModified() const noexcept { return modified; }
    static constexpr const char* modifiedMarker = " *";

    // Each at least 1; the position may exceed the count.
    void setPosition (int position, int count);
    int getPositionNumber() const noexcept { return position; }
    int getCount() const noexcept { return count; }
    juce::String positionText() const;

    void setPresetActionsHandler (std::function<void (juce::Component&)> handler);

    void beginPresetNameEdit();
    void commitPresetNameEdit();
    void cancelPresetNameEdit();
    bool isEditingName() const noexcept { return nameEditor != nullptr; }
    juce::TextEditor* getNameEditor() const noexcept { return nameEditor.get(); }

    // Where the name plate and the rename field sit.
    juce::Rectangle<int> nameArea() const;
    bool isNameHovered() const noexcept { return nameHovered; }

    ArrowButton& getPreviousButton() noexcept { return *previousButton; }
    ArrowButton& getNextButton() noexcept { return *nextButton; }
    BrowseButton& getBrowseButton() noexcept { return *browseButton; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseMove (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;

    static std::unique_ptr<ArrowButton> makeArrowButton (const juce::String& name, bool pointsNext);

private:
    void closeEditor();

    int position = 1;
    int count = 1;
    juce::String presetName;
    bool modified = false;
    bool nameHovered = false;
    std::unique_ptr<ArrowButton> previousButton;
    std::unique_ptr<ArrowButton> nextButton;
    std::unique_ptr<BrowseButton> browseButton;
    std::unique_ptr<juce::TextEditor> nameEditor;
    std::function<void (juce::Component&)> presetActionsHandler;
};

} // namespace skelda::widgets
