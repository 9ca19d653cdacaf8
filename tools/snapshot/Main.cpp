// editor-snapshot: renders the whole editor to a PNG without a host, from a
// fresh processor and a temporary settings folder, so that a page or panel can
// be checked by eye and in CI. See `usage()` for the options.
//
// With a display (DISPLAY set, as under scripts/xvfb.sh) the editor is shown
// in a window of its own while the message loop runs, so the views that
// refresh on timers only while they show (envelope curves, filter response,
// LFO preview, scope, the Pattern and Perform pages) draw what a user sees.
// Without one it renders unshown, and says so.

#include "LayoutWriter.h"
#include "SnapshotOptions.h"

#include "common/PropertiesFileWriter.h"
#include "kit/ComponentSearch.h"
#include "processor/PluginProcessor.h"
#include "ui/editor/Editor.h"
#include "processor/SafeXml.h"
#include "ui/editor/PresetPosition.h"
#include "ui/editor/SettingsFile.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdlib>
#include <iostream>

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace
{
using velmora::snapshot::SnapshotOptions;

int fail (const juce::String& message)
{
    std::cerr << "editor-snapshot: " << message << "\n";
    return 1;
}

// The settings the editor reads as it opens, in a folder of their own.
juce::String seedSettings (const juce::File& folder, const SnapshotOptions& options)
{
    ::setenv ("SKELDA_SETTINGS_HOME", folder.getFullPathName().toRawUTF8(), 1);
    auto settings = velmora::ui::openSettingsFile ("Velmora", "settings");

    if (options.theme.endsWithIgnoreCase (".json"))
    {
        const auto themeFile = juce::File::getCurrentWorkingDirectory().getChildFile (options.theme);
        if (! themeFile.existsAsFile())
            return "no theme file " + themeFile.getFullPathName();
        settings->setValue ("themeName", "custom");
        settings->setValue ("themeJson", themeFile.loadFileAsString());
    }
    else
    {
        settings->setValue ("themeName", options.theme);
    }

    settings->setValue ("activePage", options.page);
    settings->setValue ("appearanceMode", options.appearance);
    settings->setValue ("appearanceBrightness", options.brightness);
    settings->setValue ("appearanceContrast", options.contrast);
    settings->setValue ("displayScale", options.scale);
    const auto written = velmora::writePropertiesFile (*settings);
    return written.wasOk() ? juce::String() : "cannot write the settings: " + written.getErrorMessage();
}

juce::String loadRequested (VelmoraAudioProcessor& processor, const SnapshotOptions& options)
{
    if (options.state != juce::File())
    {
        juce::MemoryBlock data;
        if (! options.state.loadFileAsData (data) || data.isEmpty())
            return "cannot read the state file " + options.state.getFullPathName();
        processor.setStateInformation (data.getData(), (int) data.getSize());
    }

    if (options.preset.isNotEmpty())
    {
        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (options.preset);
        if (file.existsAsFile())
        {
            auto preset = velmora::parseXmlSafely (file.loadFileAsString());
            if (preset == nullptr)
                return "cannot read the preset file " + file.getFullPathName();
            processor.loadPresetXml (*preset, false);
            processor.setPresetNameAndSource (file.getFileNameWithoutExtension(), "user:" + file.getFullPathName());
        }
        else
        {
            const velmora::presets::Catalogue catalogue;
            const auto* entry = velmora::ui::findFactoryEntry (catalogue, options.preset);
            auto preset = entry != nullptr ? velmora::presets::loadFactoryPresetXml (entry->xml) : nullptr;
            if (preset == nullptr)
                return "no preset \"" + options.preset + "\"";
            processor.loadPresetXml (*preset, false);
            processor.setPresetNameAndSource (entry->displayName, "factory:" + entry->xml);
        }
    }
    return {};
}

bool canShowWindows()
{
    return juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty()
        && juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}

int render (const SnapshotOptions& options)
{
    velmora::ui::Editor::setOpenGLEnabled (false);

    std::unique_ptr<juce::AudioProcessor> plugin (createPluginFilter());
    auto* processor = dynamic_cast<VelmoraAudioProcessor*> (plugin.get());
    if (processor == nullptr)
        return fail ("the plug-in is not a Velmora processor");

    processor->setRateAndBufferSizeDetails (44100.0, 512);
    processor->prepareToPlay (44100.0, 512);

    if (const auto problem = loadRequested (*processor, options); problem.isNotEmpty())
        return fail (problem);

    std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditorIfNeeded());
    auto* velmoraEditor = dynamic_cast<velmora::ui::Editor*> (editor.get());
    if (velmoraEditor == nullptr)
        return fail ("the processor made no editor");

    if (options.overlay != 0)
        velmoraEditor->showOverlayPanel (static_cast<velmora::ui::OverlayPanel> (options.overlay));

    // A placement after the start shows the tutorial's second hint at once.
    if (options.tutorial.isNotEmpty())
    {
        velmoraEditor->startTutorial (options.tutorial);
        velmoraEditor->resized();
    }

    // Pressed as a click would, once the message loop runs.
    if (options.click.isNotEmpty())
    {
        auto* button = dynamic_cast<juce::Button*> (skelda::widgets::findByTitle (*editor, options.click));
        if (button == nullptr)
            return fail ("no button titled \"" + options.click + "\"");
        button->triggerClick();
    }

    const auto shown = canShowWindows();
    if (shown)
    {
        // Far off the screen, where no pointer can hover over anything.
        editor->setTopLeftPosition (-4 * editor->getWidth(), -4 * editor->getHeight());
        editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        editor->setVisible (true);
    }
    else
    {
        std::cerr << "editor-snapshot: no display, so the editor is not shown: views that refresh only while "
                     "showing keep the state they were built with\n";
    }

    // Listeners, visualiser timers and the parameter tree's flush run on the message loop.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (500);

    const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    options.out.getParentDirectory().createDirectory();
    options.out.deleteFile();
    {
        juce::FileOutputStream stream (options.out);
        juce::PNGImageFormat png;
        if (! stream.openedOk() || ! png.writeImageToStream (image, stream))
            return fail ("cannot write " + options.out.getFullPathName());
    }

    if (options.layout != juce::File()
        && ! options.layout.replaceWithText (velmora::snapshot::describeLayout (velmoraEditor->getContent())))
        return fail ("cannot write " + options.layout.getFullPathName());

    if (shown)
        editor->removeFromDesktop();
    editor.reset();
    processor->releaseResources();
    std::cout << options.out.getFullPathName() << "\n";
    return 0;
}
} // namespace

int main (int argc, char* argv[])
{
    juce::StringArray arguments;
    for (int i = 1; i < argc; ++i)
        arguments.add (juce::String::fromUTF8 (argv[i]));

    if (arguments.contains ("--help") || arguments.contains ("-h"))
    {
        std::cout << velmora::snapshot::usage();
        return 0;
    }

    // Up before anything can start a timer (the settings file does): the
    // framework's timer thread is started by a message, and one posted before
    // the message loop exists is lost, with every timer of the run.
    juce::ScopedJuceInitialiser_GUI gui;

    juce::String error;
    const auto options = velmora::snapshot::parseOptions (arguments, error);
    if (! options)
    {
        std::cerr << "editor-snapshot: " << error << "\n" << velmora::snapshot::usage();
        return 2;
    }

    // A name of its own for each run: parallel runs (as under ctest -j) that
    // picked the first free name would share and delete each other's folder.
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getChildFile ("velmora-snapshot-settings-" + juce::Uuid().toDashedString());
    if (folder.exists() || ! folder.createDirectory())
        return fail ("cannot create " + folder.getFullPathName());

    auto result = 1;
    if (const auto problem = seedSettings (folder, *options); problem.isNotEmpty())
        result = fail (problem);
    else
        result = render (*options);

    folder.deleteRecursively();
    return result;
}
