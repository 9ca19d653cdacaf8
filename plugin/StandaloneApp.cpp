// The standalone application. The framework's own application keeps its audio
// device set-up and plug-in state in "Velmora.settings", which on Windows and
// macOS is the very file the editor keeps its preferences in, each side
// holding its own copy in memory and reverting the other's keys. This one is
// the same application with its own file name.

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
class StandaloneWindow final : public juce::StandaloneFilterWindow
{
public:
    using juce::StandaloneFilterWindow::StandaloneFilterWindow;

    void resized() override
    {
        juce::StandaloneFilterWindow::resized();
        keepOnDisplay();
    }

private:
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

class StandaloneApp final : public juce::JUCEApplication
{
public:
    StandaloneApp() { properties.setStorageParameters (standaloneSettingsOptions()); }

    // "Velmora.standalone.settings": never the editor's "Velmora.settings".
    static juce::PropertiesFile::Options standaloneSettingsOptions()
    {
        juce::PropertiesFile::Options options;
        options.applicationName = JucePlugin_Name;
        options.filenameSuffix = "standalone.settings";
        options.osxLibrarySubFolder = "Application Support";
       #if JUCE_LINUX || JUCE_BSD
        options.folderName = "~/.config";
       #endif
        options.storageFormat = juce::PropertiesFile::storeAsXML;
        return options;
    }

    const juce::String getApplicationName() override { return JucePlugin_Name; }
    const juce::String getApplicationVersion() override { return JucePlugin_VersionString; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted (const juce::String&) override {}

    void initialise (const juce::String&) override
    {
        window = std::make_unique<StandaloneWindow> (
            getApplicationName(),
            juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
            properties.getUserSettings(), false);
        window->setVisible (true);
    }

    void shutdown() override
    {
        window = nullptr;
        properties.saveIfNeeded();
    }

    void systemRequestedQuit() override
    {
        if (window != nullptr)
            window->pluginHolder->savePluginState();

        if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
        {
            juce::Timer::callAfterDelay (100, []
            {
                if (auto* app = juce::JUCEApplicationBase::getInstance())
                    app->systemRequestedQuit();
            });
        }
        else
        {
            quit();
        }
    }

private:
    juce::ApplicationProperties properties;
    std::unique_ptr<juce::StandaloneFilterWindow> window;
};

} // namespace velmora

juce::JUCEApplicationBase* juce_CreateApplication();
juce::JUCEApplicationBase* juce_CreateApplication() { return new velmora::StandaloneApp(); }
