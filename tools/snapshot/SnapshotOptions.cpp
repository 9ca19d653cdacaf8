/*
 * Turns editor-snapshot's argument list into a SnapshotOptions, checking each value before the
 * editor sees it. Every option is a name followed by a value. Pages and overlays are looked up by
 * name or index in fixed tables, themes and tutorials against the editor's own lists, and numbers
 * within ranges. On the first bad argument, parseOptions sets the error text and returns nullopt,
 * so no partial options reach the caller.
 */
#include "SnapshotOptions.h"

#include "common/ValueText.h"
#include "ui/editor/BuiltInThemes.h"
#include "ui/editor/GuidedTutorial.h"

namespace velmora::snapshot
{

namespace
{
// A name's position in this table is the page number stored in the options, matching the 0..4 that
// usage lists.
constexpr const char* kPageNames[] { "sound", "perform", "pattern", "effects", "matrix" };
// Index 0 is "none", which Main treats as no overlay.
constexpr const char* kOverlayNames[] { "none", "browser", "settings", "help" };

// Matches a case-insensitive name or the index as a plain decimal: "Pattern" and "2" both give 2,
// while "02" matches nothing and gives -1.
int indexIn (const juce::String& text, const char* const* names, int count)
{
    for (int i = 0; i < count; ++i)
        if (text.equalsIgnoreCase (names[i]) || text == juce::String (i))
            return i;
    return -1;
}

// A relative path resolves against the working directory; an absolute path stays as it is.
juce::File fileArgument (const juce::String& text)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (text);
}

// The editor falls back to its default theme for a name it does not know and
// ignores a tutorial it cannot run, so the tool checks both against the
// editor's own lists: otherwise a mistyped name renders a plausible image.
juce::StringArray builtInThemeIds()
{
    juce::StringArray ids;
    for (const auto& theme : velmora::ui::kBuiltInThemes)
        ids.add (theme.id);
    return ids;
}

juce::StringArray tutorialIds() { return velmora::ui::GuidedTutorial::runnableIds(); }
} // namespace

// Trims the text before lookup; the count 5 is the size of kPageNames.
int pageFromText (const juce::String& text) { return indexIn (text.trim(), kPageNames, 5); }

std::optional<SnapshotOptions> parseOptions (const juce::StringArray& arguments, juce::String& error)
{
    SnapshotOptions options;

    for (int i = 0; i < arguments.size(); ++i)
    {
        const auto& name = arguments[i];
        // Every option takes a value, so an option alone at the end is an error. A repeated option
        // keeps its last value.
        if (i + 1 >= arguments.size())
        {
            error = "missing value after " + name;
            return std::nullopt;
        }
        const auto value = arguments[++i];

        // Parses the value within the given range through parseValueText; on failure, the error
        // names the option and the text.
        const auto number = [&] (double low, double high) -> std::optional<double>
        {
            auto parsed = velmora::parseValueText (value, low, high);
            if (! parsed)
                error = name + " needs a number, not \"" + value + "\"";
            return parsed;
        };

        if (name == "--page")
        {
            options.page = pageFromText (value);
            if (options.page < 0)
            {
                error = "unknown page \"" + value + "\"";
                return std::nullopt;
            }
        }
        else if (name == "--overlay")
        {
            options.overlay = indexIn (value.trim(), kOverlayNames, 4);
            if (options.overlay < 0)
            {
                error = "unknown overlay \"" + value + "\"";
                return std::nullopt;
            }
        }
        else if (name == "--theme")
        {
            // A .json name is accepted without checking the file, which Main looks for when it
            // seeds the settings. Any other name must match a built-in ID exactly, case included.
            if (! value.endsWithIgnoreCase (".json") && ! builtInThemeIds().contains (value))
            {
                error = "unknown theme \"" + value + "\": the built-in themes are "
                      + builtInThemeIds().joinIntoString (", ") + ", or name a .json theme file";
                return std::nullopt;
            }
            options.theme = value;
        }
        else if (name == "--appearance")
        {
            // Compared case for case, so "Dark" is refused.
            if (value != "light" && value != "dark" && value != "auto")
            {
                error = "--appearance is light, dark or auto";
                return std::nullopt;
            }
            options.appearance = value;
        }
        else if (name == "--scale" || name == "--brightness" || name == "--contrast")
        {
            // These ranges match the ones usage prints.
            const auto parsed = name == "--scale" ? number (0.75, 1.5)
                              : name == "--brightness" ? number (-0.1, 0.1)
                                                       : number (0.8, 1.2);
            if (! parsed)
                return std::nullopt;
            (name == "--scale" ? options.scale : name == "--brightness" ? options.brightness : options.contrast) = *parsed;
        }
        else if (name == "--preset")
            options.preset = value;
        else if (name == "--state")
            options.state = fileArgument (value);
        else if (name == "--out")
            options.out = fileArgument (value);
        else if (name == "--layout")
            options.layout = fileArgument (value);
        else if (name == "--tutorial")
        {
            // A case-sensitive match against the tutorials the editor reports as runnable.
            if (! tutorialIds().contains (value))
            {
                error = "no guided tutorial \"" + value + "\": the editor runs " + tutorialIds().joinIntoString (", ");
                return std::nullopt;
            }
            options.tutorial = value;
        }
        else if (name == "--click")
            options.click = value;
        else
        {
            error = "unknown option " + name;
            return std::nullopt;
        }
    }
    // Options not given keep the defaults of SnapshotOptions.
    return options;
}

juce::String usage()
{
    // The theme and tutorial ID lists are read from the editor's tables at each call, so usage
    // stays in step with them.
    return "editor-snapshot [--page sound|perform|pattern|effects|matrix|0..4] [--overlay browser|settings|help]\n"
           "                [--theme ID|FILE.json] [--appearance light|dark|auto] [--scale 0.75..1.5]\n"
           "                [--brightness -0.1..0.1] [--contrast 0.8..1.2] [--preset NAME|FILE] [--state FILE]\n"
           "                [--out FILE.png] [--layout FILE.json] [--tutorial ID] [--click TITLE]\n"
           "  theme IDs: " + builtInThemeIds().joinIntoString (", ") + "\n"
           "  tutorial IDs: " + tutorialIds().joinIntoString (", ") + "\n";
}

} // namespace velmora::snapshot
