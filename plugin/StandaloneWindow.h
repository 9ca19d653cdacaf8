#pragma once

#include "common/WholeFileWriter.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

namespace velmora
{

// The framework's window grows from its top-left corner when the editor
// takes a larger scale, and so can run past the display's edges, out of
// reach of its title bar and the editor's controls. This one then moves back
// onto the display it stands on.
// Its options menu is the framework's, but "Save current state..." writes the
// file whole or not at all: the framework's own write can leave it cut on a
// full disk and report success.
class StandaloneWindow final : public juce::StandaloneFilterWindow
{
public:
    using juce::StandaloneFilterWindow::StandaloneFilterWindow;

    // The framework's item numbers, which handleMenuResult takes.
    enum OptionsItem
    {
        audioSettingsItem = 1,
        saveStateItem = 2,
        loadStateItem = 3,
        resetStateItem = 4
    };

    void resized() override
    {
        juce::StandaloneFilterWindow::resized();
        keepOnDisplay();
    }

    static juce::PopupMenu createOptionsMenu()
    {
        juce::PopupMenu menu;
        menu.addItem (audioSettingsItem, TRANS ("Audio/MIDI Settings..."));
        menu.addSeparator();
        menu.addItem (saveStateItem, TRANS ("Save current state..."));
        menu.addItem (loadStateItem, TRANS ("Load a saved state..."));
        menu.addSeparator();
        menu.addItem (resetStateItem, TRANS ("Reset to default state"));
        return menu;
    }

    void handleOptionsItem (int item)
    {
        if (item == saveStateItem)
            askUserToSaveState();
        else
            handleMenuResult (item);
    }

    // The plug-in's state, as the framework's "Save current state..." stores it.
    juce::Result saveStateTo (const juce::File& file)
    {
        juce::MemoryBlock state;
        if (auto* processor = getAudioProcessor())
            processor->getStateInformation (state);
        return writeFileWhole (file, state);
    }

private:
    void buttonClicked (juce::Button*) override
    {
        createOptionsMenu().showMenuAsync (juce::PopupMenu::Options(),
                                           juce::ModalCallbackFunction::forComponent (optionsItemChosen, this));
    }

    static void optionsItemChosen (int item, StandaloneWindow* window)
    {
        if (window != nullptr && item != 0)
            window->handleOptionsItem (item);
    }

    // The framework's dialog and messages; only the write is this program's.
    void askUserToSaveState()
    {
        auto& holder = *pluginHolder;
        holder.stateFileChooser = std::make_unique<juce::FileChooser> (TRANS ("Save current state"), holder.getLastFile(),
                                                                      juce::StandalonePluginHolder::getFilePatterns ({}));
        const auto flags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                           | juce::FileBrowserComponent::warnAboutOverwriting;

        holder.stateFileChooser->launchAsync (flags, [this] (const juce::FileChooser& chooser)
        {
            if (chooser.getResult() == juce::File {})
                return;

            pluginHolder->setLastFile (chooser);
            if (saveStateTo (chooser.getResult()).failed())
                juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, TRANS ("Error whilst saving"),
                                                        TRANS ("Couldn't write to the specified file!"));
        });
    }

    void keepOnDisplay()
    {
        auto* peer = getPeer();
        if (peer == nullptr || isFullScreen() || isMinimised())
            return;

        auto outer = getBounds();
        if (const auto frame = peer->getFrameSizeIfPresent())
            outer = frame->addedTo (outer);

        // The corner the window grew from tells which display it is on.
        const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForPoint (outer.getTopLeft());
        if (display == nullptr || display->userArea.isEmpty())
            return;

        const auto area = display->userArea;
        const auto x = juce::jmax (area.getX(), juce::jmin (outer.getX(), area.getRight() - outer.getWidth()));
        const auto y = juce::jmax (area.getY(), juce::jmin (outer.getY(), area.getBottom() - outer.getHeight()));
        if (x != outer.getX() || y != outer.getY())
            setTopLeftPosition (getX() + x - outer.getX(), getY() + y - outer.getY());
    }
};

} // namespace velmora
