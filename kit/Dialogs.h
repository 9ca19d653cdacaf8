#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace skelda::widgets
{

// A modal question over a parent component, answered through callbacks.
// Exactly one of confirm, cancel and alternative runs (when set), after the
// dialog has closed and been deleted, so a callback may open another dialog.
class ConfirmDialog
{
public:
    struct Config
    {
        juce::String title;
        juce::String message;
        juce::String confirmLabel { "Confirm" };
        juce::String alternativeLabel; // empty: no alternative button
        juce::String cancelLabel { "Cancel" };
        int tone = 0; // 1: destructive confirm button and a warning sign
        juce::String checkboxLabel; // empty: no check box
        bool checkboxInitiallyOn = false;
        // Told the check box state on confirm, before onConfirm.
        std::function<void (bool)> onCheckboxConfirmed;
    };

    static void show (juce::Component& parent, Config config, std::function<void()> onConfirm,
                      std::function<void()> onCancel, std::function<void()> onAlternative);

    static constexpr int preferredWidth = 420;
    static constexpr int preferredHeight = 252;
};

// A modal one-line text prompt. onAccept gets the text trimmed at both ends
// and never an empty name.
class NamePromptDialog
{
public:
    struct Config
    {
        juce::String title;
        juce::String message;
        juce::String initialText;
        juce::String acceptLabel { "Save" };
        juce::String cancelLabel { "Cancel" };
        juce::String accessibleTitle { "Name prompt dialog" };
    };

    static void show (juce::Component& parent, Config config, std::function<void (juce::String)> onAccept,
                      std::function<void()> onCancel);

    static constexpr int preferredWidth = 420;
    static constexpr int preferredHeight = 180;
    // With a message line: the field and the buttons keep their heights and
    // a gap between them.
    static constexpr int preferredHeightWithMessage = 200;
};

// The dialogs open right now, oldest first, as their covering components.
// Message thread only.
const juce::Array<juce::Component*>& openConfirmDialogs();
const juce::Array<juce::Component*>& openNamePrompts();

} // namespace skelda::widgets
