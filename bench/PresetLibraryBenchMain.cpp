// The preset library benchmark: what a large user preset folder costs the
// preset browser, against the framework's bare XML parse of the same files.
//
//   velmora_preset_library_bench [--presets N] [--repeats N]
//
// It fills the user preset folder of a private home with N copies of the
// factory presets under names of their own (2000 by default), then measures,
// in turns so that the machine's drift touches each alike, after one turn to
// warm the disk cache and the allocator:
// - the bare parse: juce::parseXML (juce::File) of every file;
// - the first scan: a preset browser built with nothing read yet (entries
//   and details of every entry, as an editor's construction builds it);
// - an unchanged refresh: the browser's refresh with nothing changed.
// It prints the medians, their ratios to the bare parse, and how many files
// a second editor's construction parses (another instance while the first
// is open, and a window opened again). The exit code is 1 when a figure
// misses its goal: the first scan at most 2 times the bare parse, the
// refresh at most 15 %, no file parsed by a second editor.

#include "processor/PluginProcessor.h"
#include "ui/editor/BrowseBody.h"
#include "ui/editor/Editor.h"
#include "ui/editor/EditorActions.h"
#include "ui/editor/PresetReadCache.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <optional>
#include <vector>

namespace
{
using velmora::ui::views::PresetReadCache;

constexpr double kFirstScanGoal = 2.0;
constexpr double kRefreshGoal = 0.15;

struct Options
{
    int presets = 2000;
    int repeats = 9;
};

void printUsage()
{
    std::cout << "usage: velmora_preset_library_bench [--presets N] [--repeats N]\n"
                 "  --presets  user presets written into the private user folder (default 2000)\n"
                 "  --repeats  measured turns, after one to warm up (default 9)\n";
}

std::optional<Options> parseOptions (const juce::StringArray& arguments)
{
    Options options;
    for (int i = 0; i < arguments.size(); ++i)
    {
        const bool hasValue = i + 1 < arguments.size();
        if (arguments[i] == "--presets" && hasValue)
            options.presets = arguments[++i].getIntValue();
        else if (arguments[i] == "--repeats" && hasValue)
            options.repeats = arguments[++i].getIntValue();
        else
            return std::nullopt;
    }
    if (options.presets < 1 || options.presets > 100000 || options.repeats < 1 || options.repeats > 1000)
        return std::nullopt;
    return options;
}

// Copies of the embedded factory presets, each with a display name of its own.
std::vector<juce::File> writeLibrary (const juce::File& folder, int count)
{
    const velmora::presets::Catalogue catalogue;
    std::vector<juce::String> texts;
    for (const auto* entry : catalogue.allPresets())
    {
        const auto bytes = velmora::presets::findNamedResource (velmora::presets::resourceNameFor (entry->xml));
        if (bytes.data != nullptr)
            texts.push_back (juce::String::fromUTF8 (bytes.data, bytes.size));
    }

    std::vector<juce::File> files;
    for (int i = 0; i < count && ! texts.empty(); ++i)
    {
        const auto name = "Library preset " + juce::String (i + 1);
        const auto file = folder.getChildFile (name + ".xml");
        const auto& text = texts[(size_t) i % texts.size()];
        if (! file.replaceWithText (text.replaceFirstOccurrenceOf ("<PARAMS", "<PARAMS displayName=\"" + name + "\"")))
            return {};
        files.push_back (file);
    }
    return files;
}

double millisecondsOf (const std::function<void()>& work)
{
    const auto start = juce::Time::getMillisecondCounterHiRes();
    work();
    return juce::Time::getMillisecondCounterHiRes() - start;
}

double median (std::vector<double> values)
{
    std::sort (values.begin(), values.end());
    const auto middle = values.size() / 2;
    return values.size() % 2 != 0 ? values[middle] : 0.5 * (values[middle - 1] + values[middle]);
}

int run (const Options& options)
{
    const auto folder = velmora::ui::EditorActions::userPresetFolder();
    if (! folder.createDirectory())
    {
        std::cerr << "velmora_preset_library_bench: cannot create " << folder.getFullPathName() << "\n";
        return 2;
    }
    const auto files = writeLibrary (folder, options.presets);
    if ((int) files.size() != options.presets)
    {
        std::cerr << "velmora_preset_library_bench: cannot write the presets into " << folder.getFullPathName() << "\n";
        return 2;
    }

    VelmoraAudioProcessor processor;
    const velmora::presets::Catalogue catalogue;

    int documents = 0;
    const auto bareParse = [&]
    {
        documents = 0;
        for (const auto& file : files)
            documents += juce::parseXML (file) != nullptr ? 1 : 0;
    };

    std::vector<double> bare, first, refreshed;
    int listed = 0;
    for (int turn = 0; turn <= options.repeats; ++turn)
    {
        const auto bareMs = millisecondsOf (bareParse);

        // Nothing holds what the turn before read: the browser starts from nothing.
        processor.editorKeepAlive.reset();
        std::unique_ptr<velmora::ui::views::BrowseView> browser;
        const auto firstMs = millisecondsOf ([&] { browser = std::make_unique<velmora::ui::views::BrowseView> (processor, catalogue); });
        const auto refreshMs = millisecondsOf ([&] { browser->refresh(); });
        listed = (int) browser->getBody().getUserEntries().size();
        browser.reset();

        if (turn == 0)
            continue; // the warm-up
        bare.push_back (bareMs);
        first.push_back (firstMs);
        refreshed.push_back (refreshMs);
    }
    processor.editorKeepAlive.reset();
    if (documents != options.presets || listed != options.presets)
    {
        std::cerr << "velmora_preset_library_bench: the presets did not all read\n";
        return 2;
    }

    // Editors as a host makes them: a second instance while the first is
    // open, and the first's window closed and opened again.
    velmora::ui::Editor::setOpenGLEnabled (false);
    VelmoraAudioProcessor firstInstance, secondInstance;
    std::unique_ptr<juce::AudioProcessorEditor> firstEditor (firstInstance.createEditorIfNeeded());
    auto parses = PresetReadCache::getParseCount();
    std::unique_ptr<juce::AudioProcessorEditor> secondEditor (secondInstance.createEditorIfNeeded());
    const auto secondInstanceParses = PresetReadCache::getParseCount() - parses;
    secondEditor.reset();
    firstEditor.reset();
    parses = PresetReadCache::getParseCount();
    firstEditor.reset (firstInstance.createEditorIfNeeded());
    const auto reopenedParses = PresetReadCache::getParseCount() - parses;
    firstEditor.reset();

    const auto bareMs = median (bare);
    const auto firstRatio = median (first) / bareMs;
    const auto refreshRatio = median (refreshed) / bareMs;
    const auto row = [] (const char* what, double ms, const juce::String& ratio, const juce::String& goal)
    {
        std::cout << juce::String (what).paddedRight (' ', 44) << juce::String (ms, 1).paddedLeft (' ', 9) << " ms"
                  << ratio.paddedLeft (' ', 10) << goal.paddedLeft (' ', 12) << "\n";
    };

    std::cout << options.presets << " user presets, " << catalogue.totalPresetCount() << " factory presets, median of "
              << options.repeats << " interleaved turns after one to warm up, " << juce::SystemStats::getNumCpus()
              << " cores\n\n"
              << juce::String ("what").paddedRight (' ', 44) << juce::String ("median").paddedLeft (' ', 12)
              << juce::String ("x bare").paddedLeft (' ', 10) << juce::String ("goal").paddedLeft (' ', 12) << "\n";
    row ("bare parse (juce::parseXML of each file)", bareMs, "1.00", "");
    row ("first scan (browser built, nothing read)", median (first), juce::String (firstRatio, 2),
         "<= " + juce::String (kFirstScanGoal, 2));
    row ("refresh, nothing changed", median (refreshed), juce::String (refreshRatio, 3),
         "<= " + juce::String (kRefreshGoal, 2));
    std::cout << "\nfiles parsed by a second editor's construction (user and factory): " << secondInstanceParses
              << " (another instance), " << reopenedParses << " (the window opened again); goal 0\n";

    const bool within = firstRatio <= kFirstScanGoal && refreshRatio <= kRefreshGoal && secondInstanceParses == 0
                        && reopenedParses == 0;
    if (! within)
        std::cout << "a figure misses its goal\n";
    return within ? 0 : 1;
}
} // namespace

int main (int argc, char* argv[])
{
    juce::StringArray arguments;
    for (int i = 1; i < argc; ++i)
        arguments.add (juce::String::fromUTF8 (argv[i]));

    if (arguments.contains ("--help") || arguments.contains ("-h"))
    {
        printUsage();
        return 0;
    }
    const auto options = parseOptions (arguments);
    if (! options)
    {
        printUsage();
        return 2;
    }

    // The presets, the settings and the favourites in a home of its own, never the user's.
    const auto home = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile ("velmora-preset-library-bench-" + juce::Uuid().toDashedString());
    if (! home.createDirectory())
    {
        std::cerr << "velmora_preset_library_bench: cannot create " << home.getFullPathName() << "\n";
        return 2;
    }
    ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    const auto settings = home.getChildFile ("settings");
    settings.createDirectory();
    ::setenv ("SKELDA_SETTINGS_HOME", settings.getFullPathName().toRawUTF8(), 1);

    int result = 0;
    {
        const juce::ScopedJuceInitialiser_GUI gui;
        result = run (*options);
    }
    home.deleteRecursively();
    return result;
}
