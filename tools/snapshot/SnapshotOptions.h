#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace velmora::snapshot
{

// What to render: the editor's page, overlay, theme and scale, and what to load first.
struct SnapshotOptions
{
    int page = 0;
    int overlay = 0;                   // 0 none, 1 preset browser, 2 settings, 3 help
    juce::String theme { "dark" };     // a theme id, or a JSON theme file (stored as "custom")
    juce::String appearance { "dark" };
    double scale = 1.0;
    double brightness = 0.0;
    double contrast = 1.0;
    juce::String preset;               // a factory preset's name or a preset file
    juce::File state;                  // a plug-in state file
    juce::File out { juce::File::getCurrentWorkingDirectory().getChildFile ("editor-snapshot.png") };
    juce::File layout;                 // where to write the component layout, or none
    juce::String tutorial;             // a guided tutorial to start, shown at its second hint
    juce::String click;                // the accessibility title of a button to press once the editor is open
};

// Parses the command line; on failure `error` says why and nothing is returned.
std::optional<SnapshotOptions> parseOptions (const juce::StringArray& arguments, juce::String& error);

// "sound", "perform", "pattern", "effects", "matrix" or 0..4; -1 otherwise.
int pageFromText (const juce::String& text);

juce::String usage();

} // namespace velmora::snapshot
