// The standalone application. The framework's own application keeps its audio
// device set-up and plug-in state in "Velmora.settings", which on Windows and
// macOS is the very file the editor keeps its preferences in, each side
// holding its own copy in memory and reverting the other's keys. This one is
// the same application with its own file name, written whole or not at all.

#include "common/PropertiesFileWriter.h"
#include "common/WholeFileWriter.h"
#include "plugin/StandaloneWindow.h"

namespace velmora
{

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
        // The framework's own save can move a cut file over the old one: the
        // saver below writes it instead.
        options.doNotSave = true;
        return options;
    }

    const juce::String getApplicationName() override { return JucePlugin_Name; }
    const juce::String getApplicationVersion() override { return JucePlugin_VersionString; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void anotherInstanceStarted (const juce::String&) override {}

    void initialise (const juce::String&) override
    {
        auto* settings = properties.getUserSettings();
        removeStaleWriterTemporariesOf (settings->getFile());
        saver = std::make_unique<PropertiesFileSaver> (*settings, standaloneSettingsOptions().millisecondsBeforeSaving);

        window = std::make_unique<StandaloneWindow> (
            getApplicationName(),
            juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
            settings, false);
        window->setVisible (true);
    }

    void shutdown() override
    {
        // The window stores its state, position and audio set-up as it goes.
        window = nullptr;
        if (saver != nullptr)
            saver->saveIfNeeded();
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
    // Declared after the properties, so that it goes before them.
    std::unique_ptr<PropertiesFileSaver> saver;
    std::unique_ptr<StandaloneWindow> window;
};

} // namespace velmora

juce::JUCEApplicationBase* juce_CreateApplication();
juce::JUCEApplicationBase* juce_CreateApplication() { return new velmora::StandaloneApp(); }
