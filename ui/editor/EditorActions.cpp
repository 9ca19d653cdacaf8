/*
 * Implements the editor's non-widget actions against the processor. The A/B snapshots copy the
 * processor's parameter state, macro assignments and preset name and source; recall hands them
 * back, and morph blends them. Morph and the randomiser change every parameter through setUnits,
 * one host gesture per value, inside an action opened on the processor's undo recorder. The
 * randomiser walks a fixed table of rows, each tagged with its section. A user preset save turns
 * the name into a file stem, checks the file lands in the user folder, then writes the XML. Only
 * once that write succeeds does it make the file the current preset's source.
 */
#include "ui/editor/EditorActions.h"

#include "common/WholeFileWriter.h"
#include "processor/PluginProcessor.h"
#include "ui/editor/PresetActions.h"
#include "ui/editor/PresetFileTexts.h"

#include <array>
#include <memory>

namespace velmora::ui
{

namespace
{
// One randomised parameter: a choice when `span` is negative, else a value
// in [low, low + span) in the parameter's own units.
struct RandomRow
{
    const char* section;
    const char* parameterId;
    float low;
    // A negative span marks a choice row. Otherwise the draw spans [low, low + span), e.g.
    // filterCutoff gives 120 up to just below 12000.
    float span;
};

// Any negative value would do, since randomiseSection only tests span < 0.
constexpr float anyChoice = -1.0f;

// randomiseSection scans the whole table and takes the rows whose section matches. The drawn value
// is then clamped and snapped to the parameter's own range by setUnits.
constexpr std::array kRandomRows {
    RandomRow { "osc", "osc1Wave", 0.0f, anyChoice },
    RandomRow { "osc", "osc2Wave", 0.0f, anyChoice },
    RandomRow { "osc", "osc1DcwDepth", 0.0f, 0.9f },
    RandomRow { "osc", "osc2DcwDepth", 0.0f, 0.9f },
    RandomRow { "osc", "osc2Detune", -18.0f, 36.0f },
    RandomRow { "osc", "reeseBeat", 0.0f, 8.0f },
    RandomRow { "osc", "reeseSpread", 0.0f, 0.65f },
    RandomRow { "osc", "pdMorphAmount", 0.0f, 0.6f },
    RandomRow { "filter", "filterModel", 0.0f, anyChoice },
    RandomRow { "filter", "filterCutoff", 120.0f, 11880.0f },
    RandomRow { "filter", "filterReso", 0.0f, 0.72f },
    RandomRow { "filter", "filterEnvAmount", -18.0f, 50.0f },
    RandomRow { "drive", "driveMode", 0.0f, anyChoice },
    RandomRow { "drive", "drive", 0.0f, 18.0f },
    RandomRow { "drive", "driveMix", 0.45f, 0.55f },
    RandomRow { "drive", "feedbackAmount", 0.0f, 0.35f },
    RandomRow { "drive", "feedbackTone", 180.0f, 8820.0f },
    RandomRow { "movement", "lfo1Shape", 0.0f, anyChoice },
    RandomRow { "movement", "lfo1Rate", 0.12f, 11.88f },
    RandomRow { "movement", "lfo1Depth", 0.0f, 1.0f },
    RandomRow { "movement", "mod2Target1Depth", -0.5f, 1.0f },
    RandomRow { "movement", "mod3Target1Depth", -0.5f, 1.0f },
    RandomRow { "movement", "mod4Target1Depth", -0.5f, 1.0f },
    RandomRow { "movement", "mod5Target1Depth", -0.5f, 1.0f },
    RandomRow { "movement", "mod6Target1Depth", -0.5f, 1.0f },
    RandomRow { "movement", "mod7Target1Depth", -0.5f, 1.0f },
    RandomRow { "movement", "mod8Target1Depth", -0.5f, 1.0f },
};

// The sections "full" runs, in this order, and the only names randomise accepts besides "full".
constexpr std::array<const char*, 4> kSections { "osc", "filter", "drive", "movement" };

// Non-ASCII code points that are not letters or digits: punctuation, symbols,
// controls, private use and the like. Everything else above ASCII counts as
// a letter, so the answer never depends on the locale a host runs in.
struct CodePointRange
{
    juce::juce_wchar first, last;
};

// Both bounds are inclusive. The list is scanned in full, so order does not matter and overlaps
// are harmless.
constexpr std::array kNonLetterRanges {
    CodePointRange { 0x0080, 0x00A9 },  CodePointRange { 0x00AB, 0x00B1 },  CodePointRange { 0x00B4, 0x00B4 },
    CodePointRange { 0x00B6, 0x00B8 },  CodePointRange { 0x00BB, 0x00BB },  CodePointRange { 0x00BF, 0x00BF },
    CodePointRange { 0x00D7, 0x00D7 },  CodePointRange { 0x00F7, 0x00F7 },  CodePointRange { 0x02C2, 0x02C5 },
    CodePointRange { 0x02D2, 0x02DF },  CodePointRange { 0x037E, 0x037E },  CodePointRange { 0x0387, 0x0387 },
    CodePointRange { 0x055A, 0x055F },  CodePointRange { 0x0589, 0x058A },  CodePointRange { 0x05BE, 0x05BE },
    CodePointRange { 0x05C0, 0x05C0 },  CodePointRange { 0x05C3, 0x05C3 },  CodePointRange { 0x05F3, 0x05F4 },
    CodePointRange { 0x0600, 0x060F },  CodePointRange { 0x061B, 0x061F },  CodePointRange { 0x066A, 0x066D },
    CodePointRange { 0x06D4, 0x06D4 },  CodePointRange { 0x0964, 0x0965 },  CodePointRange { 0x0E3F, 0x0E3F },
    CodePointRange { 0x0E4F, 0x0E4F },  CodePointRange { 0x0E5A, 0x0E5B },  CodePointRange { 0x2000, 0x206F },
    CodePointRange { 0x20A0, 0x20CF },  CodePointRange { 0x2100, 0x2101 },  CodePointRange { 0x2103, 0x2106 },
    CodePointRange { 0x2108, 0x2109 },  CodePointRange { 0x2116, 0x2118 },  CodePointRange { 0x211E, 0x2123 },
    CodePointRange { 0x2125, 0x2125 },  CodePointRange { 0x2127, 0x2127 },  CodePointRange { 0x2129, 0x2129 },
    CodePointRange { 0x212E, 0x212E },  CodePointRange { 0x213A, 0x213B },  CodePointRange { 0x2140, 0x2144 },
    CodePointRange { 0x214A, 0x214D },  CodePointRange { 0x214F, 0x214F },  CodePointRange { 0x2190, 0x2BFF },
    CodePointRange { 0x2E00, 0x2E7F },  CodePointRange { 0x3000, 0x3004 },  CodePointRange { 0x3008, 0x3020 },
    CodePointRange { 0x3030, 0x3030 },  CodePointRange { 0x303D, 0x303F },  CodePointRange { 0x30FB, 0x30FB },
    CodePointRange { 0xD800, 0xF8FF },  CodePointRange { 0xFD3E, 0xFD3F },  CodePointRange { 0xFE10, 0xFE6F },
    CodePointRange { 0xFEFF, 0xFEFF },  CodePointRange { 0xFF01, 0xFF0F },  CodePointRange { 0xFF1A, 0xFF20 },
    CodePointRange { 0xFF3B, 0xFF40 },  CodePointRange { 0xFF5B, 0xFF65 },  CodePointRange { 0xFFE0, 0xFFFF },
    CodePointRange { 0x1F000, 0x1FBFF }, CodePointRange { 0xE0000, 0x10FFFF },
};

// In ASCII only a-z, A-Z and 0-9 pass, so '/' or ':' become '_' in sanitisePresetFileName. Above
// ASCII, any code point in no range counts: 0x00E9 lies between the 0x00D7 and 0x00F7 entries, so
// it passes.
bool isLetterOrDigit (juce::juce_wchar c)
{
    if (c < 0x80)
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');

    for (const auto& range : kNonLetterRanges)
        if (c >= range.first && c <= range.last)
            return false;
    return true;
}

// Checked beside isLetterOrDigit: these four ASCII characters survive sanitising; any other ASCII
// punctuation does not.
bool isKeptPunctuation (juce::juce_wchar c) { return c == ' ' || c == '-' || c == '.' || c == '_'; }

// CON, PRN, AUX, NUL, COM1..9 and LPT1..9 name devices on Windows, with any
// extension and in any case.
bool isWindowsDeviceName (const juce::String& stem)
{
    // Only the part before the first '.' counts, with trailing spaces trimmed and case folded.
    // "nul.txt" and "Com3 .x" match, while "COM0" (digit outside 1..9) and "CONSOLE" do not.
    const auto base = stem.upToFirstOccurrenceOf (".", false, false).trimEnd().toUpperCase();
    if (base == "CON" || base == "PRN" || base == "AUX" || base == "NUL")
        return true;
    return base.length() == 4 && (base.startsWith ("COM") || base.startsWith ("LPT"))
           && base.getLastCharacter() >= '1' && base.getLastCharacter() <= '9';
}

// File names are limited to 255 bytes on most file systems; 200 leaves room.
constexpr size_t kMaxFileNameBytes = 200;
// Its length comes off the byte budget, leaving 200 - 4 = 196 bytes for the stem.
const juce::String kPresetExtension { ".xml" };
// saveUserPreset stores this prefix plus the file's full path as the preset source, and
// userPresetSourceDocument strips it again.
const juce::String kUserSourcePrefix { "user:" };

// The document of the user file a preset source names; null for a factory
// source or a file that is gone or no longer reads as a preset.
std::unique_ptr<juce::XmlElement> userPresetSourceDocument (const juce::String& source)
{
    if (! source.startsWith (kUserSourcePrefix))
        return nullptr;
    const auto path = source.substring (kUserSourcePrefix.length());
    // A path that isUserPresetId rejects gives null, so no texts are kept from it.
    if (! preset_files::isUserPresetId (path))
        return nullptr;
    return preset_files::readPresetFile (juce::File (path));
}

// Stops before the first character whose UTF-8 bytes would pass the limit, so no character is
// split. With a limit of 5 and three 2-byte characters, it keeps two (4 bytes).
juce::String cutToUtf8Bytes (const juce::String& text, size_t maxBytes)
{
    juce::String result;
    size_t bytes = 0;
    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        const auto length = juce::CharPointer_UTF8::getBytesRequiredFor (c);
        if (bytes + length > maxBytes)
            break;
        bytes += length;
        result += juce::String::charToString (c);
    }
    return result;
}
} // namespace

//==============================================================================
EditorActions::EditorActions (VelmoraAudioProcessor& p)
    : processor (p),
      generator (std::random_device {}())
{
    // Both snapshots hold state from the start, at position 0: A is captured here and B copies it.
    captureSnapshot (true);
    snapshotB = snapshotA;
    // ValueTree copies share one tree, so B gets its own deep copy of A's state.
    snapshotB.state = snapshotA.state.createCopy();
}

void EditorActions::captureSnapshot (bool a, int presetPosition)
{
    auto& snapshot = a ? snapshotA : snapshotB;
    snapshot.state = processor.copyParameterState();
    snapshot.macroAssignments = processor.getMacroBank().getAssignments();
    snapshot.presetName = processor.getPresetName();
    snapshot.presetSource = processor.getPresetSource();
    // Default 0: the position is taken from the source rather than the catalogue.
    snapshot.presetPosition = presetPosition;
}

bool EditorActions::recallSnapshot (bool a)
{
    const auto& snapshot = getSnapshot (a);
    // Returns false before touching the processor.
    if (! snapshot.state.isValid())
        return false;

    // The recall clears the undo history; every value that differs arrives
    // as an ordinary change, so the preset counts as modified. The macro
    // names belong to the sound: without them its macros would play one
    // preset's targets under another's names.
    processor.recallSnapshot (snapshot.state, snapshot.macroAssignments);

    // The sound is the snapshot's, so is the name: a save must not write
    // another preset's name over it. Naming keeps the modified flag.
    const auto modified = processor.presetDirty.load();
    processor.setPresetNameAndSource (snapshot.presetName, snapshot.presetSource);
    processor.presetDirty.store (modified);
    return true;
}

bool EditorActions::morphSnapshots (float x)
{
    const auto& stateA = snapshotA.state;
    const auto& stateB = snapshotB.state;
    if (! stateA.isValid() || ! stateB.isValid())
        return false;

    // x outside 0..1 is clamped: x = 1.3 gives t = 1, which sets B's values.
    const auto t = juce::jlimit (0.0f, 1.0f, x);
    // The action handle lives in `step` until the function returns, so the whole loop runs inside
    // the action it opens.
    const auto step = processor.getUndoRecorder().beginAction ("Morph A/B");
    for (const auto& child : stateA)
    {
        // Children without both an id and a value are skipped.
        if (! child.hasProperty ("id") || ! child.hasProperty ("value"))
            continue;

        const auto id = child["id"].toString();
        const auto other = stateB.getChildWithProperty ("id", id);
        // Only parameters named in both snapshots are set; ids that exist only in B are never
        // visited.
        if (! other.isValid() || ! other.hasProperty ("value"))
            continue;
        if (processor.parameters.getParameter (id) == nullptr)
            continue;

        // Values blend in parameter units: a = 100, b = 300, t = 0.25 gives 150. setUnits snaps
        // the result, so choice parameters land on a whole index.
        const auto a = (float) child["value"];
        const auto b = (float) other["value"];
        setUnits (id, a + (b - a) * t);
    }
    return true;
}

bool EditorActions::randomise (const juce::String& section)
{
    // One undo action covers every row set here, so "full" undoes in one step.
    const auto step = processor.getUndoRecorder().beginAction ("Randomise " + section);
    if (section == "full")
    {
        // Runs all four sections in kSections order.
        for (const auto* name : kSections)
            randomiseSection (name);
        return true;
    }

    for (const auto* name : kSections)
        if (section == name)
        {
            randomiseSection (name);
            return true;
        }
    // An unknown section name randomises nothing.
    return false;
}

void EditorActions::randomiseSection (const juce::String& section)
{
    for (const auto& row : kRandomRows)
    {
        // Compares juce::String with the row's C string by content.
        if (section != row.section)
            continue;
        // A choice row picks an index; any other row takes a drawn value in its span.
        if (row.span < 0.0f)
            setRandomChoice (row.parameterId);
        else
            setRandomUnits (row.parameterId, row.low, row.span);
    }
}

void EditorActions::setRandomUnits (const char* parameterId, float low, float span)
{
    // Drawn before the look-up, so a missing parameter still takes its draw.
    const auto u = (float) (generator() >> 8) * (1.0f / 16777216.0f);
    // generator() >> 8 keeps the top 24 of mt19937's 32 bits, which a float holds exactly.
    // Dividing by 2^24 gives u in [0, 1): even 0xFFFFFFFF yields 16777215/16777216.
    if (processor.parameters.getParameter (parameterId) != nullptr)
        setUnits (parameterId, u * span + low);
}

void EditorActions::setRandomChoice (const char* parameterId)
{
    // A missing or non-choice parameter returns without drawing.
    auto* choice = dynamic_cast<juce::AudioParameterChoice*> (processor.parameters.getParameter (parameterId));
    if (choice == nullptr)
        return;

    const auto count = choice->choices.size();
    auto index = 0;
    // With zero or one choices the index stays 0 and the generator is not advanced.
    if (count >= 2)
        index = std::uniform_int_distribution<int> (0, count - 1) (generator);
    // The index is passed as units, which setUnits then clamps into the parameter's range.
    setUnits (parameterId, (float) index);
}

// Set like a user's edit: one gesture, so undo and the host both see it.
void EditorActions::setUnits (const juce::String& parameterId, float value)
{
    auto* parameter = processor.parameters.getParameter (parameterId);
    if (parameter == nullptr)
        return;

    // The value is clamped to the range's start..end, snapped to a legal value, then normalised.
    // In a 0..18 range, 20 becomes 18 and then 1.0.
    const auto normalised = parameter->convertTo0to1 (parameter->getNormalisableRange().snapToLegalValue (
        juce::jlimit (parameter->getNormalisableRange().start, parameter->getNormalisableRange().end, value)));
    // Begin, set and end bracket the single write, so the host and the undo recorder see one edit.
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (normalised);
    parameter->endChangeGesture();
}

//==============================================================================
bool EditorActions::canUndo() const { return processor.getUndoRecorder().canUndo(); }
bool EditorActions::canRedo() const { return processor.getUndoRecorder().canRedo(); }

// Each of these four only forwards to the processor's undo recorder.
bool EditorActions::undo() { return processor.getUndoRecorder().undo(); }
bool EditorActions::redo() { return processor.getUndoRecorder().redo(); }

//==============================================================================
juce::File EditorActions::userPresetFolder()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("Velmora")
        .getChildFile ("User");
}

void EditorActions::revealUserPresetFolder()
{
    const auto folder = userPresetFolder();
    if (! folder.isDirectory())
        folder.createDirectory();
    folder.revealToUser();
}

juce::File EditorActions::themesFolder()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("Velmora")
        .getChildFile ("Themes");
}

juce::File EditorActions::writeThemeTemplate (const juce::String& templateText)
{
    const auto folder = themesFolder();
    // A user who deleted only the template keeps it deleted; a failed write
    // is not worth an error here, the folder still opens.
    if (! folder.isDirectory() && folder.createDirectory().wasOk())
        writeTextWhole (folder.getChildFile ("custom-theme-template.json"), templateText, "\r\n");
    // The folder is returned whether or not the template was written.
    return folder;
}

juce::String EditorActions::sanitisePresetFileName (const juce::String& name)
{
    // An empty or all-whitespace name gives the stem "preset".
    const auto trimmed = name.trim();
    if (trimmed.isEmpty())
        return "preset";

    juce::String stem;
    for (auto p = trimmed.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        // Each rejected character becomes one '_': "Bass/Lead: 2" becomes "Bass_Lead_ 2".
        stem += (isLetterOrDigit (c) || isKeptPunctuation (c)) ? juce::String::charToString (c) : juce::String ("_");
    }

    // A leading '.' hides the file; a device name cannot be created on Windows.
    if (stem.startsWithChar ('.') || isWindowsDeviceName (stem))
        stem = "_" + stem;

    // The cut comes after any '_' prefix, so that prefix counts toward the 196 bytes.
    return cutToUtf8Bytes (stem, kMaxFileNameBytes - (size_t) kPresetExtension.length());
}

juce::File EditorActions::userPresetFileFor (const juce::String& name)
{
    // Names that sanitise alike share a file: "a/b" and "a:b" both give "a_b.xml".
    return userPresetFolder().getChildFile (sanitisePresetFileName (name) + kPresetExtension);
}

juce::Result EditorActions::saveUserPreset (const juce::String& name)
{
    const auto folder = userPresetFolder();
    if (! folder.isDirectory())
        if (const auto made = folder.createDirectory(); made.failed())
            return juce::Result::fail (folder.getFullPathName() + ": " + made.getErrorMessage());

    const auto file = userPresetFileFor (name);
    // Guards that the file sits directly in the user folder; otherwise it fails before writing
    // anything.
    if (file.getParentDirectory() != folder)
        return juce::Result::fail ("\"" + name + "\" names no file in " + folder.getFullPathName());

    return saveUserPreset (name, file);
}

juce::Result EditorActions::saveUserPreset (const juce::String& name, const juce::File& file)
{
    // Without a document, nothing is written and the current preset keeps its name and source.
    auto document = processor.createPresetXml();
    if (document == nullptr)
        return juce::Result::fail ("the preset could not be made into XML");

    // Read before the write, which may replace that same file.
    if (const auto source = userPresetSourceDocument (processor.getPresetSource()))
        preset_files::keepElementTexts (*document, *source);

    // The attribute holds the name as given, not the sanitised stem.
    document->setAttribute ("displayName", name);
    // A failed write returns before the name and source change, so the current preset stays as it
    // was.
    if (auto written = writeXmlWhole (file, *document); written.failed())
        return written;

    // From here on the new file is the source that the next save reads back through
    // userPresetSourceDocument.
    processor.setPresetNameAndSource (name, kUserSourcePrefix + file.getFullPathName());
    return juce::Result::ok();
}

} // namespace velmora::ui
