/*
 * Turns a user's theme file or text into the live theme and reports the outcome in a toast on the
 * editor. chooseThemeJson opens an asynchronous chooser, and its result goes to importThemeFile.
 * That reads the file under its size and safety limits and hands the text to importThemeJson,
 * which installs it, calls onImported and then shows the success toast. Each refusal stops at its
 * toast.
 */
#include "ui/editor/ThemeImporter.h"

#include "ui/editor/EditorActions.h"
#include "ui/editor/EditorToast.h"
#include "ui/editor/ThemeImport.h"

namespace velmora::ui
{

ThemeImporter::ThemeImporter (juce::Component& editorToTell) : editor (editorToTell) {}

void ThemeImporter::chooseThemeJson()
{
    // The template of the live palette is written before the chooser opens, and the chooser starts
    // in the folder this returns.
    const auto folder = EditorActions::writeThemeTemplate (buildThemeTemplateJson());
    themeChooser = std::make_shared<juce::FileChooser> ("Import Velmora theme", folder, "*.json", true);
    juce::WeakReference<ThemeImporter> weakThis (this);
    // The lambda keeps its own copy of the shared chooser, so the dialog lives until its callback
    // runs even if a later call replaces themeChooser.
    auto chooser = themeChooser;
    chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                          [weakThis, chooser] (const juce::FileChooser& done)
                          {
                              const auto file = done.getResult();
                              // A cancelled dialog gives an empty File and a destroyed importer an
                              // empty weak reference; either ends the import here.
                              if (auto* self = weakThis.get(); self != nullptr && file != juce::File())
                                  self->importThemeFile (file);
                          });
}

void ThemeImporter::importThemeFile (const juce::File& file)
{
    if (! file.existsAsFile())
        return;
    auto refusal = ThemeTextRefusal::none;
    if (const auto text = readThemeFileText (file, &refusal))
        importThemeJson (*text, file.getFileNameWithoutExtension());
    else
        showEditorToast (editor, themeTextRefusalMessage (refusal), false);
}

void ThemeImporter::importThemeJson (const juce::String& jsonText, const juce::String& name)
{
    juce::String message;
    const auto installed = installThemeJson (jsonText, message);
    if (installed == ThemeInstall::refused)
    {
        showEditorToast (editor, message, false);
        return;
    }

    // Runs only for an installed theme; the flag is true when only the palette took the theme and
    // the kit colours must be derived.
    if (onImported)
        onImported (jsonText, installed == ThemeInstall::tokenTheme);
    // An empty name, as with text that came from no file, gives the generic success message.
    showEditorToast (editor, name.isNotEmpty() ? "Theme applied: " + name : juce::String ("Custom theme applied"), true);
}

} // namespace velmora::ui
