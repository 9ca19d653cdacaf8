#pragma once

#include "ui/editor/EditorToast.h"
#include "ui/editor/SettingsFile.h"

namespace velmora::ui
{

// Tells the user, over the editor's content, that the settings could not be
// written; the store decides whether (once in the process). A write that
// fails while the editor is being built, before its content has a size, is
// told once the content has it: a toast placed before would stand off screen.
class SettingsFailureToast final : private SettingsStore::FailureListener,
                                   private juce::ComponentListener
{
public:
    SettingsFailureToast (SettingsStore& s, juce::Component& a) : store (s), area (a) { store.addFailureListener (*this); }

    ~SettingsFailureToast() override
    {
        area.removeComponentListener (this);
        store.removeFailureListener (*this);
    }

    SettingsFailureToast (const SettingsFailureToast&) = delete;
    SettingsFailureToast& operator= (const SettingsFailureToast&) = delete;

private:
    void settingsCouldNotBeSaved() override
    {
        if (! tellIfItCanBeSeen())
            area.addComponentListener (this);
    }

    void componentMovedOrResized (juce::Component&, bool, bool) override
    {
        if (tellIfItCanBeSeen())
            area.removeComponentListener (this);
    }

    // False while the message could not be seen; true once there is nothing
    // left to wait for.
    bool tellIfItCanBeSeen()
    {
        if (! area.getLocalBounds().contains (skelda::widgets::Toast::placeIn (area)))
            return false;
        if (store.claimFailureMessage())
            showEditorToast (area, "Settings could not be saved", false);
        return true;
    }

    SettingsStore& store;
    juce::Component& area;
};

} // namespace velmora::ui
