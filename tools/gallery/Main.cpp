// widget-gallery: renders every kit widget and painter in every state into
// PNG sheets, one per widget or painter family, without a display or a host.
//
//   widget-gallery [--out DIR] [--scale 1|2] [--theme FILE.json]
//
// --theme reads a theme file as the editor's settings panel imports it (the
// kit's schema 1, 2 or 3, or Velmora token sections such as the template the
// editor writes) and renders every sheet in it; a kit theme that only fails
// the contrast rules is rendered with a warning.

#include "tools/gallery/Gallery.h"

#include "kit/SurfacePainter.h"
#include "ui/editor/KitThemeBridge.h"
#include "ui/editor/ThemeImport.h"

#include <iostream>

namespace
{
struct Options
{
    juce::File outputFolder = juce::File::getCurrentWorkingDirectory().getChildFile ("widget-gallery");
    float scale = 1.0f;
    juce::File themeFile;
};

constexpr const char* usage = "usage: widget-gallery [--out DIR] [--scale 1|2] [--theme FILE.json]\n"
                              "  --theme takes a theme file as the editor's settings panel imports it: the kit's\n"
                              "  schema (versions 1 to 3) or Velmora token sections, as custom-theme-template.json";

bool parse (int argc, char* argv[], Options& options, juce::String& error)
{
    for (int i = 1; i < argc; ++i)
    {
        const juce::String argument (argv[i]);
        const auto hasValue = i + 1 < argc;

        if (argument == "--out" && hasValue)
        {
            options.outputFolder = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (argv[++i]));
        }
        else if (argument == "--scale" && hasValue)
        {
            const juce::String value (argv[++i]);
            if (value != "1" && value != "2")
            {
                error = "--scale takes 1 or 2, not \"" + value + "\"";
                return false;
            }
            options.scale = value == "2" ? 2.0f : 1.0f;
        }
        else if (argument == "--theme" && hasValue)
        {
            options.themeFile = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (argv[++i]));
        }
        else if (argument == "--help" || argument == "-h")
        {
            error = {};
            return false;
        }
        else
        {
            error = "unknown or incomplete option \"" + argument + "\"";
            return false;
        }
    }
    return true;
}

// Reads the theme file into the current theme as the editor imports it.
// Errors other than a kit theme's failed contrast rule stop the gallery.
bool applyTheme (const juce::File& file, juce::String& error)
{
    using velmora::ui::ThemeInstall;

    auto refusal = velmora::ui::ThemeTextRefusal::none;
    const auto text = file.existsAsFile() ? velmora::ui::readThemeFileText (file, &refusal) : std::nullopt;
    if (! text)
    {
        error = "cannot read theme " + file.getFullPathName()
              + (file.existsAsFile() ? ": " + velmora::ui::themeTextRefusalMessage (refusal) : juce::String());
        return false;
    }

    juce::String message;
    const auto installed = velmora::ui::installThemeJson (*text, message);
    if (installed == ThemeInstall::tokenTheme)
        velmora::ui::rebuildKitThemeFromPalette();
    if (installed != ThemeInstall::refused)
        return true;

    // The editor refuses it, but its author wants to see what the failed
    // contrast looks like.
    juce::String ignored;
    if (const auto kitTheme = velmora::ui::loadKitThemeJson (*text, ignored); kitTheme && kitTheme->contrastFailure)
    {
        std::cerr << "widget-gallery: warning: " << file.getFileName() << ": " << message << "\n";
        velmora::ui::installKitTheme (kitTheme->theme);
        return true;
    }

    error = file.getFileName() + ": " + message;
    return false;
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    if (! image.isValid() || (file.exists() && ! file.deleteFile()))
        return false;

    juce::FileOutputStream stream (file);
    if (! stream.openedOk())
        return false;

    juce::PNGImageFormat png;
    if (! png.writeImageToStream (image, stream))
        return false;

    stream.flush();
    return stream.getStatus().wasOk();
}
} // namespace

int main (int argc, char* argv[])
{
    Options options;
    juce::String error;
    if (! parse (argc, argv, options, error))
    {
        if (error.isNotEmpty())
            std::cerr << "widget-gallery: " << error << "\n";
        std::cerr << usage << "\n";
        return error.isEmpty() ? 0 : 2;
    }

    // Runs side by side (as under ctest -j) write into the same folder or
    // sibling ones: another run may make the folder, or the parent they
    // share, between this run's look and its make, which then fails although
    // the folder is there (once for the parent, once more for the folder).
    auto created = options.outputFolder.createDirectory();
    if (created.failed())
        created = options.outputFolder.createDirectory();
    if (created.failed() && ! options.outputFolder.isDirectory())
    {
        std::cerr << "widget-gallery: cannot create " << options.outputFolder.getFullPathName() << ": "
                  << created.getErrorMessage() << "\n";
        return 1;
    }

    juce::ScopedJuceInitialiser_GUI gui;

    if (options.themeFile != juce::File() && ! applyTheme (options.themeFile, error))
    {
        std::cerr << "widget-gallery: " << error << "\n";
        return 2;
    }

    // Lit as the editor lights its window at the design size.
    skelda::widgets::ambientLight() = { true, velmora::gallery::stageWidth / 2.0f,
                                        velmora::gallery::stageHeight * 0.04f,
                                        static_cast<float> (velmora::gallery::stageHeight), 1.0f };

    const auto sheets = velmora::gallery::registeredSheets();
    if (sheets.empty())
    {
        std::cerr << "widget-gallery: no sheets registered\n";
        return 1;
    }

    int failures = 0;
    for (const auto& entry : sheets)
    {
        velmora::gallery::Sheet sheet (entry.title);
        entry.build (sheet);
        const auto image = sheet.render (options.scale);
        const auto file = options.outputFolder.getChildFile (entry.name + ".png");

        if (writePng (image, file))
        {
            std::cout << "wrote " << file.getFullPathName() << " (" << image.getWidth() << " x " << image.getHeight()
                      << ")\n";
        }
        else
        {
            std::cerr << "widget-gallery: could not write " << file.getFullPathName() << "\n";
            ++failures;
        }
    }

    return failures == 0 ? 0 : 1;
}
