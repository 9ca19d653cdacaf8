#pragma once

#include "ui/editor/EditorToast.h"
#include "ui/editor/SettingsFile.h"

namespace velmora::ui
{

// Tells the user, over an open editor, that the settings could not be
// written; the store decides when (once in the process).
class SettingsFailureToast final : private SettingsStore::FailureListener
{
public:
    SettingsFailureToast (SettingsStore& s, juce::Component& a) : store (s), area (a) { store.addFailureListener (*this); }
    ~SettingsFailureToast() override { store.removeFailureListener (*this); }

    SettingsFailureToast (const SettingsFailureToast&) = delete;
    SettingsFailureToast& operator= (const SettingsFailureToast&) = delete;

private:
    void settingsCouldNotBeSaved() override { showEditorToast (area, "Settings could not be saved", false); }

    SettingsStore& store;
    juce::Component& area;
};

} // namespace velmora::ui
