#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace velmora::ui
{

// Brings a user's theme into the editor: from the file chooser, from a file
// dropped on the settings panel or as text. A theme that reads and passes its
// checks goes into the live palette; every outcome is told in a toast over
// the editor.
class ThemeImporter
{
public:
    explicit ThemeImporter (juce::Component& editor);

    // Runs once the imported theme is in the palette, before the success
    // toast: the editor adjusts it, keeps it as the custom theme and
    // re-themes itself. A kit theme brings its own kit colours; a token
    // theme's are derived from the palette.
    std::function<void (const juce::String& jsonText, bool tokenTheme)> onImported;

    // Writes the template into the themes folder first, then opens the
    // chooser there; a chosen file goes to importThemeFile.
    void chooseThemeJson();
    // Only an existing file; its name without extension names the theme.
    void importThemeFile (const juce::File& file);
    void importThemeJson (const juce::String& jsonText, const juce::String& name);

private:
    juce::Component& editor;
    // Held until the asynchronous dialog completes.
    std::shared_ptr<juce::FileChooser> themeChooser;

    JUCE_DECLARE_WEAK_REFERENCEABLE (ThemeImporter)
    JUCE_DECLARE_NON_COPYABLE (ThemeImporter)
};

} // namespace velmora::ui
