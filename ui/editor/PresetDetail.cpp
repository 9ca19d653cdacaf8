/*
 * Builds what the preset browser shows of a preset before it is loaded, and the entries and search
 * text for user presets. presetDetailFrom walks the document's children twice: FirstChildren picks
 * up the metadata and MACROS elements, skipping the PARAM rows, and ParamValues indexes the PARAM
 * rows by id. readBlocks and readRoutes then ask ParamValues for values with per-parameter
 * fallbacks, and readMacros reads the MACROS element. ParamValues keeps views into the document's
 * own strings, so the parsed document must stay alive while it is used; both are locals of
 * presetDetailFrom.
 */
#include "ui/editor/PresetDetail.h"

#include "ui/editor/ModSources.h"
#include "ui/editor/PresetActions.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <memory_resource>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace velmora::ui::matrix
{

// Indexed by destination number, with 0 meaning no destination; destinationLabel falls back to
// "DEST n" for any index past the last label.
const std::array<const char*, 59> kTargetLabels { {
    "OFF", "CUTOFF", "DRIVE", "AMP", "OSC1 DCW", "OSC2 DCW", "SUB LEVEL", "PITCH", "OSC1 LEVEL", "OSC2 LEVEL",
    "OSC2 DETUNE", "OSC2 HZ", "OSC2 PHASE", "SUB DCW", "RESONANCE", "FILTER ENV", "DRIFT", "LFO1 RATE", "LFO1 DEPTH",
    "OUTPUT", "NOISE LEVEL", "OSC1 PW", "OSC2 PW", "PD MORPH", "REESE BEAT", "REESE SPREAD", "PHASE MIX",
    "PHASE NOTCH", "FEEDBACK", "MBD LOW", "MBD MID", "MBD HIGH", "MODFX RATE", "MODFX DEPTH", "EQ NOTCH", "OSC1 ATK",
    "OSC1 DEC", "OSC1 SUS", "OSC1 REL", "OSC2 ATK", "OSC2 DEC", "OSC2 SUS", "OSC2 REL", "AMP ATK", "AMP DEC",
    "AMP SUS", "AMP REL", "FILTER ATK", "FILTER DEC", "FILTER SUS", "FILTER REL", "MACRO 1", "MACRO 2", "MACRO 3",
    "MACRO 4", "OSC1 SEMI", "OSC1 FINE", "OSC2 SEMI", "OSC2 FINE",
} };

} // namespace velmora::ui::matrix

namespace velmora::ui::views
{

namespace
{
// A level above this (dB) counts as a sounding source.
constexpr double kAudibleLevel = -80.0;

// One sound source: the label it adds to the blocks, the id of its level parameter, and the level
// in dB assumed when the preset lacks that parameter.
struct LevelBlock
{
    const char* block;
    const char* parameter;
    double fallback;
};

// OSC 1 falls back to 0 dB, so a preset without osc1Level still lists it; the others fall back to
// -90 dB, below kAudibleLevel, and are listed only when the preset raises them.
constexpr LevelBlock kLevelBlocks[] {
    { "OSC 1", "osc1Level", 0.0 },
    { "OSC 2", "osc2Level", -90.0 },
    { "SUB", "subLevel", -90.0 },
    { "NOISE", "noiseLevel", -90.0 },
};

constexpr const char* kEffectSwitches[] { "delayEnable", "reverbEnable", "crushEnable", "modFxEnable", "postEqEnable" };

// True when the element has the tag: the framework's own test ignores case a
// character at a time through the C library, which a preset's hundreds of
// rows would pay for at every walk; the exact name settles nearly all
// (velmora_preset_library_bench, first scan).
bool hasTag (const juce::XmlElement& element, const char* tag)
{
    // The case-insensitive framework test runs only when the exact comparison fails, so a tag
    // written in other case still matches.
    return element.getTagName() == tag || element.hasTagName (tag);
}

// PARAM values by id, first occurrence wins; a value that is not a finite
// number counts as missing. A preset names every parameter in a row of its
// own (365): the rows are walked once and their values found by hash, in
// memory taken from the stack: a list searched from the start made reading
// a library quadratic, and a node allocated per row is most of what is left
// (velmora_preset_library_bench, first scan). The document must outlive this.
class ParamValues
{
public:
    explicit ParamValues (const juce::XmlElement& root)
    {
        // Reserving for every child up front keeps the map from rehashing as rows are added.
        values.reserve ((size_t) root.getNumChildElements());
        for (auto* row : root.getChildIterator())
        {
            if (! hasTag (*row, "PARAM"))
                continue;
            // A reference to the attribute string held by the document: the string_view key and
            // the stored pointer both point into the document, and try_emplace leaves the first
            // row of a repeated id in place.
            const auto& id = row->getStringAttribute ("id");
            if (id.isNotEmpty())
                values.try_emplace (std::string_view (id.toRawUTF8()), &row->getStringAttribute ("value"));
        }
    }

    double operator() (const juce::String& id, double fallback) const
    {
        const auto found = values.find (std::string_view (id.toRawUTF8()));
        if (found == values.end())
            return fallback;
        // The text is parsed on each lookup; a value that parses to infinity or NaN gives the
        // caller's fallback.
        const auto value = found->second->getDoubleValue();
        return std::isfinite (value) ? value : fallback;
    }

private:
    // Declared before the arena and the map so that it is built before them and destroyed after
    // them; once the 32 KiB are used up, the monotonic resource takes further memory from its
    // upstream resource.
    std::array<std::byte, 32 * 1024> memory; // room for a little over 365 rows
    std::pmr::monotonic_buffer_resource arena { memory.data(), memory.size() };
    std::pmr::unordered_map<std::string_view, const juce::String*> values { &arena };
};

// The first child element of each of a few tags, as getChildByName finds it,
// in one walk that passes each PARAM row once instead of once per tag
// (velmora_preset_library_bench, first scan).
class FirstChildren
{
public:
    FirstChildren (const juce::XmlElement& root, std::initializer_list<const char*> tags)
    {
        for (const auto* tag : tags)
            found.push_back ({ tag, nullptr });

        for (auto* child : root.getChildIterator())
        {
            // Skipping PARAM rows is the point of the walk, so "PARAM" itself can never be found
            // here.
            if (hasTag (*child, "PARAM"))
                continue;
            // A tag keeps its first match, and one child can fill several entries when tags
            // repeat.
            for (auto& [tag, first] : found)
                if (first == nullptr && hasTag (*child, tag))
                    first = child;
        }
    }

    const juce::XmlElement* operator[] (const char* tag) const
    {
        for (const auto& [name, first] : found)
            if (std::strcmp (name, tag) == 0)
                return first;
        // Asserts in a debug build and returns null in a release build.
        jassertfalse; // a tag not asked for
        return nullptr;
    }

    juce::String text (const char* tag) const
    {
        if (const auto* child = (*this)[tag])
            return child->getAllSubText().trim();
        return {};
    }

private:
    std::vector<std::pair<const char*, const juce::XmlElement*>> found;
};

void addTag (juce::StringArray& tags, const juce::String& tag)
{
    // For example " bass " and "Bass" both become "BASS", and the second is dropped as a
    // duplicate.
    const auto cleaned = tag.trim().toUpperCase();
    if (cleaned.isNotEmpty() && ! tags.contains (cleaned))
        tags.add (cleaned);
}

juce::StringArray splitList (const juce::String& text)
{
    juce::StringArray parts;
    // Splits at commas and semicolons, with no quote characters, so "dark, pad;lead" gives three
    // parts; readUserPresetFields drops empty parts afterwards.
    parts.addTokens (text, ",;", {});
    parts.trim();
    return parts;
}

juce::String sourceLabel (int source)
{
    // readRoutes passes only sources above 0.
    if (source < (int) matrix::kModSources.size())
        return matrix::kModSources[(size_t) source].detailLabel;
    return "SRC " + juce::String (source);
}

juce::String destinationLabel (int destination)
{
    if (destination < (int) matrix::kTargetLabels.size())
        return matrix::kTargetLabels[(size_t) destination];
    return "DEST " + juce::String (destination);
}

// "filterCutoff" reads FILTER CUTOFF.
juce::String assignmentLabel (const juce::String& dest)
{
    juce::String spaced;
    for (int i = 0; i < dest.length(); ++i)
    {
        const auto c = dest[i];
        // Each capital after the first character starts a new word, so consecutive capitals are
        // spaced one by one.
        if (i > 0 && c >= 'A' && c <= 'Z')
            spaced << ' ';
        spaced << juce::String::charToString (c);
    }
    return spaced.toUpperCase();
}

int roundedChoice (double value)
{
    // The value is clamped before rounding so lround stays in range; NaN or infinity gives 0,
    // which readRoutes takes as unset. For example 2.6 gives 3.
    return std::isfinite (value) ? (int) std::lround (juce::jlimit (-1.0e6, 1.0e6, value)) : 0;
}

void readBlocks (PresetDetail& detail, const ParamValues& param)
{
    // Blocks are added in this order, then FILTER, DRIVE and FX, which keeps the header's flow
    // order.
    for (const auto& row : kLevelBlocks)
        if (param (row.parameter, row.fallback) > kAudibleLevel)
            detail.blocks.add (row.block);

    // A disabled filter with a closed cutoff still shapes the sound a preset was made with.
    if (param ("filterEnabled", 1.0) > 0.5 || param ("filterCutoff", 20000.0) < 18000.0)
        detail.blocks.add ("FILTER");
    // Either the drive amount or the multiband drive switch puts DRIVE in the list.
    if (param ("drive", 0.0) > 0.05 || param ("mbdEnable", 0.0) > 0.5)
        detail.blocks.add ("DRIVE");

    // FX is added once, whichever switch is on first.
    for (const auto* effect : kEffectSwitches)
        if (param (effect, 0.0) > 0.5)
        {
            detail.blocks.add ("FX");
            break;
        }
}

void readRoutes (PresetDetail& detail, const ParamValues& param)
{
    // Eight slots of eight targets each can hold 64 routes, but listing stops at maxRoutes; a slot
    // whose source rounds to 0 or less is skipped with all its targets.
    for (int slot = 1; slot <= 8; ++slot)
    {
        const auto prefix = "mod" + juce::String (slot);
        const auto source = roundedChoice (param (prefix + "Source", 0.0));
        if (source <= 0)
            continue;

        for (int target = 1; target <= 8; ++target)
        {
            const auto targetPrefix = prefix + "Target" + juce::String (target);
            const auto destination = roundedChoice (param (targetPrefix + "Dest", 0.0));
            const auto depth = param (targetPrefix + "Depth", 0.0);
            // A destination of 0 is off; depths are compared by magnitude, so negative routes are
            // listed too.
            if (destination <= 0 || std::abs (depth) < 0.001)
                continue;

            detail.routes.push_back ({ sourceLabel (source), destinationLabel (destination), (float) depth });
            if ((int) detail.routes.size() >= PresetDetail::maxRoutes)
                return;
        }
    }
}

float finiteOr (double value, float fallback) { return std::isfinite (value) ? (float) value : fallback; }

void readMacros (PresetDetail& detail, const juce::XmlElement* macros)
{
    if (macros == nullptr)
        return;

    int counter = 0;
    for (auto* macro : macros->getChildWithTagNameIterator ("MACRO"))
    {
        // Without an index attribute a macro takes its position among the MACRO children, and
        // skipped elements still advance the count; a repeated index overwrites the earlier
        // summary.
        const auto index = macro->getIntAttribute ("index", counter);
        ++counter;
        if (index < 0 || index > 3)
            continue;

        auto& summary = detail.macros[(size_t) index];
        // Keeps the default name (GROW, MOTION, ...) when the element has no name attribute;
        // "MACRO n" is used only when the summary's name is empty.
        auto fallbackName = summary.name.isNotEmpty() ? summary.name : "MACRO " + juce::String (index + 1);
        summary.name = macro->getStringAttribute ("name", fallbackName).toUpperCase();

        const auto dest = macro->getStringAttribute ("dest").trim();
        summary.assignment = dest.isNotEmpty() ? assignmentLabel (dest) : juce::String ("UNASSIGNED");
        // A dest whose label reads UNASSIGNED also counts as not assigned.
        summary.assigned = summary.assignment != "UNASSIGNED";
        summary.depth = finiteOr (macro->getDoubleAttribute ("depth", 0.0), 0.0f);
        // Only the value is clamped to 0..1; the depth keeps its sign and size.
        summary.value = juce::jlimit (0.0f, 1.0f, finiteOr (macro->getDoubleAttribute ("value", 0.0), 0.0f));
    }
}

juce::String attributeOrChild (const juce::XmlElement& root, const char* attribute, const FirstChildren& children,
                               const char* child)
{
    // An attribute wins even when empty, and then the child element is not read.
    if (root.hasAttribute (attribute))
        return root.getStringAttribute (attribute);
    return children.text (child);
}
} // namespace

std::unique_ptr<juce::XmlElement> readPresetDocument (const presets::PresetEntry& entry)
{
    // Only an absolute path of an existing file is read from disk; any other id is looked up among
    // the embedded factory presets.
    if (preset_files::isUserPresetId (entry.xml))
        return preset_files::readPresetFile (juce::File (entry.xml));
    return presets::loadFactoryPresetXml (entry.xml);
}

PresetDetail readPresetDetail (const presets::PresetEntry* entry)
{
    if (entry == nullptr)
        return {};
    const auto document = readPresetDocument (*entry);
    return presetDetailFrom (*entry, document.get());
}

PresetDetail presetDetailFrom (const presets::PresetEntry& entry, const juce::XmlElement* document)
{
    PresetDetail detail;
    for (const auto& tag : entry.tags)
        addTag (detail.tags, tag);

    if (document == nullptr)
    {
        // An unreadable preset keeps its entry tags, gains UNAVAILABLE and shows the default
        // blocks, routes and macros.
        addTag (detail.tags, "UNAVAILABLE");
        return detail;
    }

    const FirstChildren children (*document, { "author", "modified", "created", "pack", "MACROS" });
    detail.author = attributeOrChild (*document, "author", children, "author");
    // The date is taken from, in order, the modified attribute, the created attribute, then the
    // modified and created child elements.
    detail.date = document->getStringAttribute ("modified", document->getStringAttribute ("created"));
    if (detail.date.isEmpty())
        detail.date = children.text ("modified");
    if (detail.date.isEmpty())
        detail.date = children.text ("created");
    detail.pack = attributeOrChild (*document, "pack", children, "pack");

    // Built after the metadata walk; it must not outlive document, which holds every string it
    // points into.
    const ParamValues param (*document);
    readBlocks (detail, param);
    readRoutes (detail, param);
    readMacros (detail, children["MACROS"]);
    return detail;
}

void readUserPresetFields (presets::PresetEntry& entry, const juce::XmlElement& document)
{
    const FirstChildren children (document, { "description", "tags", "preview" });
    entry.description = children.text ("description");

    // Tags from the attribute come first; a tags child adds either its tag elements (each its name
    // attribute, else its text) or, with none, a comma or semicolon list in its text.
    entry.tags = splitList (document.getStringAttribute ("tags"));
    if (const auto* tags = children["tags"])
    {
        if (tags->getChildByName ("tag") != nullptr)
        {
            for (auto* tag : tags->getChildWithTagNameIterator ("tag"))
                entry.tags.add (tag->getStringAttribute ("name", tag->getAllSubText().trim()));
        }
        else
        {
            entry.tags.addArray (splitList (tags->getAllSubText()));
        }
    }
    entry.tags.removeEmptyStrings();

    if (const auto* preview = children["preview"])
        entry.previewSource = preview->getStringAttribute ("src");
}

presets::PresetEntry readUserPresetEntry (const juce::File& file)
{
    const auto document = preset_files::readPresetFile (file);
    return userPresetEntryFrom (file, document.get());
}

presets::PresetEntry userPresetEntryFrom (const juce::File& file, const juce::XmlElement* document)
{
    presets::PresetEntry entry;
    // The full path is the id, which isUserPresetId recognises as a user preset while the file
    // exists.
    entry.xml = file.getFullPathName();
    entry.displayName = file.getFileNameWithoutExtension();

    // A file that cannot be read would load nothing: it shows as unavailable,
    // so its load and preview buttons say so instead of doing nothing.
    entry.available = document != nullptr;
    if (document != nullptr)
    {
        // Replaces the file-name default only when the document was read.
        entry.displayName = preset_files::displayNameOf (*document, file);
        readUserPresetFields (entry, *document);
    }
    return entry;
}

juce::String presetSearchText (const presets::PresetEntry& entry, const PresetDetail& detail)
{
    juce::String text;
    // Parts are joined with spaces so words of neighbouring fields never run together.
    text << entry.displayName << ' ' << entry.description << ' ' << entry.xml;
    for (const auto& [label, value] : entry.signature)
        text << ' ' << label << ' ' << value;
    for (const auto& action : entry.tryThis)
        text << ' ' << action;
    for (const auto& tag : detail.tags)
        text << ' ' << tag;
    for (const auto& block : detail.blocks)
        text << ' ' << block;
    for (const auto& route : detail.routes)
        text << ' ' << route.source << ' ' << route.destination;
    // Lower case, so a query lowered the same way matches regardless of case.
    return text.toLowerCase();
}

} // namespace velmora::ui::views
