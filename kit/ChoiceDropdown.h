#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace skelda::widgets
{

// The kit's drop-down list: one framework combo box, either bound to a
// choice parameter (items are its choices, upper-cased, ids 1..n) or filled
// by the owner. The editor's look-and-feel draws it and reads the compact
// and header properties set here.
class ChoiceDropdown : public juce::Component
{
public:
    class ContainedComboBox : public juce::ComboBox
    {
    public:
        explicit ContainedComboBox (ChoiceDropdown& owner);
        void showPopup() override;

        // The menu the popup shows: the current items with the selected one
        // ticked, or one disabled "no choices" item when there are none.
        juce::PopupMenu menuForPopup() const;
        // What happens when the popup closes with a result (0: nothing chosen).
        void handlePopupResult (int result);

    private:
        ChoiceDropdown& dropdown;
    };

    static constexpr const char* compactProperty = "skelda.compactChoice";
    static constexpr const char* productCompactProperty = "velmora.compactChoice";
    static constexpr const char* headerProperty = "skelda.headerChoice";

    ChoiceDropdown (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId,
                    const juce::String& label);
    explicit ChoiceDropdown (const juce::String& label);
    ~ChoiceDropdown() override;

    void addItem (const juce::String& text, int itemId);
    // Renames an item; a box already showing it shows the new text at once
    // (the framework's rename leaves the shown text as it was).
    void setItemText (int itemId, const juce::String& text);
    void clearItems();
    ContainedComboBox& getComboBox() noexcept { return comboBox; }
    int getSelectedId() const;
    void setSelectedId (int id, juce::NotificationType notification);
    void setJustificationType (juce::Justification justification);
    void setCompact (bool compact);
    void setStyle (int newStyle);
    int getStyle() const noexcept { return style; }
    int getIdealWidth() const;
    juce::PopupMenu::Options popupOptions() const;

    void resized() override;

private:
    void applyLabel (const juce::String& label);

    ContainedComboBox comboBox;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> attachment;
    int style = 0;
};

} // namespace skelda::widgets
