// The editor's preset actions: stepping through the factory catalogue, the
// init preset, opening and saving preset files, the unsaved-changes question
// and the header's preset display.

#include "ui/editor/PresetActions.h"

#include "common/FilesystemPath.h"
#include "common/RegularFile.h"
#include "kit/Dialogs.h"
#include "processor/PluginProcessor.h"
#include "processor/SafeXml.h"
#include "ui/editor/Editor.h"
#include "ui/editor/EditorToast.h"

#include <system_error>

namespace velmora::ui
{

namespace
{
// The factory XML loaded as the init preset, also used to find its catalogue position and display
// name.
const juce::String kInitPresetFile { "init_clean.xml" };
// Sources are stored as a prefix plus an id: "factory:" with a catalogue XML name, or "user:" with
// an absolute file path.
const juce::String kFactoryPrefix { "factory:" };
const juce::String kUserPrefix { "user:" };
} // namespace

namespace preset_files
{
std::optional<juce::MemoryBlock> readPresetFileBytes (const juce::File& file)
{
    // Folders, pipes and devices are refused before anything is opened: a
    // pipe or a device would never end.
    if (! isRegularFile (file))
        return std::nullopt;

    // Opening can still fail after the check, for instance on a file that cannot be read.
    juce::FileInputStream stream (file);
    if (! stream.openedOk())
        return std::nullopt;

    // Read one byte past the limit through the stream, so a file that grows
    // after the check is still refused.
    juce::MemoryBlock bytes;
    // With a limit N, a file of exactly N bytes reads whole, while one of N + 5 stops after N + 1
    // bytes, which exceeds N and is refused without reading the rest.
    if (stream.readIntoMemoryBlock (bytes, (ssize_t) maxPresetFileBytes + 1) > (size_t) maxPresetFileBytes)
        return std::nullopt;
    return bytes;
}

std::unique_ptr<juce::XmlElement> parsePresetFileBytes (const juce::MemoryBlock& bytes)
{
    // The bytes are decoded as UTF-8 with their exact length, so no terminating zero is needed.
    auto document = parseXmlSafely (juce::String::fromUTF8 (static_cast<const char*> (bytes.getData()),
                                                            (int) bytes.getSize()));
    // Only a document whose root is PARAMS counts as a preset; any other XML is refused like
    // unreadable text.
    if (document == nullptr || ! document->hasTagName ("PARAMS"))
        return nullptr;
    return document;
}

std::unique_ptr<juce::XmlElement> readPresetFile (const juce::File& file)
{
    const auto bytes = readPresetFileBytes (file);
    // A read failure and a parse failure both give null, so callers cannot tell them apart.
    return bytes.has_value() ? parsePresetFileBytes (*bytes) : nullptr;
}

juce::String displayNameOf (const juce::XmlElement& document, const juce::File& file)
{
    // The attribute wins even when empty; without it the file name is used, so a renamed file
    // lacking the attribute shows its new name.
    if (document.hasAttribute ("displayName"))
        return document.getStringAttribute ("displayName");
    return file.getFileNameWithoutExtension();
}

bool isUserPresetId (const juce::String& id)
{
    // Factory ids are bare XML names, so the absolute-path test alone sets them apart; a user path
    // whose file has since gone also fails.
    return juce::File::isAbsolutePath (id) && juce::File (id).existsAsFile();
}

juce::File ownUserPresetFile (const juce::String& source, const juce::String& name, const juce::File& userFolder)
{
    // The file a save under `name` should overwrite is the loaded user preset's own file, but only
    // while it still exists, sits directly in the user folder and still holds that name; otherwise
    // the result is an empty File.
    if (! source.startsWith (kUserPrefix) || ! isUserPresetId (source.substring (kUserPrefix.length())))
        return {};

    // A link counts where it stands, not where it leads.
    const juce::File file (source.substring (kUserPrefix.length()));
    std::error_code error;
    // Compares the folders on disk, so two spellings of one folder match; on any filesystem error
    // the file is not treated as the preset's own.
    if (! std::filesystem::equivalent (filesystemPath (file.getParentDirectory()), filesystemPath (userFolder), error))
        return {};

    const auto document = readPresetFile (file);
    // A file whose stored name no longer matches is treated as another preset's, so the save gets
    // a file of its own.
    if (document == nullptr || displayNameOf (*document, file) != name)
        return {};
    return file;
}

NavigatorName navigatorName (const juce::String& presetName, const presets::PresetEntry* entry, bool modified)
{
    // With no preset name, as after choosing an unavailable catalogue entry, the entry's name is
    // shown unmarked; with no entry at that position nothing is shown.
    if (presetName.isEmpty())
        return { entry != nullptr ? entry->displayName : juce::String(), false };
    return { presetName, modified };
}

const presets::PresetEntry* entryAtPosition (const presets::Catalogue& catalogue, int position)
{
    const auto all = catalogue.allPresets();
    // Positions are 1-based: with 10 presets, 1 gives the first entry and 0 or 11 give null.
    if (position < 1 || position > (int) all.size())
        return nullptr;
    return all[(size_t) position - 1];
}
} // namespace preset_files

namespace
{
// What the user knows a preset file by, even one that no longer reads.
juce::String shownNameOfUserPresetFile (const juce::File& file)
{
    // A file that no longer parses is shown by its file name.
    if (const auto document = preset_files::readPresetFile (file))
        return preset_files::displayNameOf (*document, file);
    return file.getFileNameWithoutExtension();
}
} // namespace

//==============================================================================
void Editor::requestPresetReplacement (std::function<void()> action)
{
    if (! action)
        return;

    // Another instance of the program may have changed the answer since.
    const auto modified = processor.presetDirty.load (std::memory_order_relaxed);
    // The settings file is reread only when the question might be asked, so a clean preset never
    // touches the disk.
    if (modified)
        settings->file().reload();
    // An unmodified preset, or a user who turned the question off, gets the action at once.
    if (! modified || settings->file().getBoolValue ("suppressUnsavedChangesWarning", false))
    {
        action();
        return;
    }

    auto name = processor.getPresetName();
    if (name.isEmpty())
        name = "current preset";

    skelda::widgets::ConfirmDialog::Config config;
    config.title = "Unsaved changes";
    config.message = "Unsaved changes to \"" + name + "\" will be lost.";
    config.confirmLabel = "Discard";
    config.alternativeLabel = "Save As";
    config.cancelLabel = "Cancel";
    config.tone = 1;
    config.checkboxLabel = "Don't show again";
    config.checkboxInitiallyOn = false;

    const juce::Component::SafePointer<Editor> self (this);
    // The choice is stored only when the checkbox is reported on, and only while the editor still
    // exists.
    config.onCheckboxConfirmed = [self] (bool on)
    {
        if (on && self != nullptr)
            self->setSuppressUnsavedChangesWarning (true);
    };

    // Discard runs the action directly; Save As runs it only after the save succeeds, so a failed
    // or cancelled save keeps the current preset.
    skelda::widgets::ConfirmDialog::show (
        content, std::move (config),
        [self, action]
        {
            if (self != nullptr)
                action();
        },
        nullptr,
        [self, action]
        {
            if (self != nullptr)
                self->savePresetAsThen (action);
        });
}

void Editor::loadPresetByIndex (int position)
{
    const auto count = presetCatalogue.totalPresetCount();
    if (count <= 0)
        return;

    // Out-of-range positions are clamped, not wrapped: with 10 presets, 0 loads the first and 12
    // the tenth.
    const auto target = juce::jlimit (1, count, position);
    // The unsaved-changes question comes first; the index moves only inside the action, so a
    // cancelled question leaves the header where it was.
    requestPresetReplacement ([this, target]
    {
        const auto* entry = preset_files::entryAtPosition (presetCatalogue, target);
        if (entry == nullptr)
            return;

        // The index moves even for an unavailable entry, so stepping continues from it.
        presetIndex = target;
        if (! entry->available)
        {
            // The sound stays; the header shows the entry's name.
            processor.setPresetNameAndSource ({}, {});
            refreshPresetDisplay();
            return;
        }

        if (auto document = presets::loadFactoryPresetXml (entry->xml))
            processor.loadPresetXml (*document, processor.patternLock);

        // Recorded as a factory source, so syncPresetIndexFromSource can find this position again
        // later.
        processor.setPresetNameAndSource (entry->displayName, kFactoryPrefix + entry->xml);
        refreshPresetDisplay();
    });
}

void Editor::loadInitPreset()
{
    requestPresetReplacement ([this]
    {
        // With the pattern lock on, the init file is loaded like a factory preset with the lock
        // honoured and its name and source set here; otherwise the processor's own init path is
        // used.
        if (processor.patternLock)
        {
            if (auto document = presets::loadFactoryPresetXml (kInitPresetFile))
                processor.loadPresetXml (*document, true);
            processor.setPresetNameAndSource (presetDisplayNameFor (kInitPresetFile), kFactoryPrefix + kInitPresetFile);
        }
        else
        {
            processor.loadInitPreset();
        }

        // Moves the header's position to the init file's catalogue entry, whichever branch loaded
        // it.
        syncPresetIndexFromFileName (kInitPresetFile);
        refreshPresetDisplay();
    });
}

void Editor::confirmLoadInitPreset()
{
    // A modified preset gets the unsaved-changes question instead.
    if (processor.presetDirty.load (std::memory_order_relaxed))
    {
        loadInitPreset();
        return;
    }

    skelda::widgets::ConfirmDialog::Config config;
    config.title = "Load init preset?";
    config.message = "This replaces the current preset and starts a fresh undo history.";
    config.confirmLabel = "Load Init";
    config.cancelLabel = "Cancel";
    config.tone = 1;

    const juce::Component::SafePointer<Editor> self (this);
    skelda::widgets::ConfirmDialog::show (
        content, std::move (config),
        [self]
        {
            if (self != nullptr)
                self->loadInitPreset();
        },
        nullptr, nullptr);
}

void Editor::loadPresetFromFile()
{
    requestPresetReplacement ([this]
    {
        const auto folder = EditorActions::userPresetFolder();
        // Created so the chooser can open in the user folder even on first use.
        if (! folder.isDirectory())
            folder.createDirectory();

        // The chooser is shared and captured by its own callback, which keeps it alive until the
        // asynchronous dialog finishes.
        auto chooser = std::make_shared<juce::FileChooser> ("Load Velmora preset", folder, "*.xml", true, false, nullptr);
        const juce::Component::SafePointer<Editor> self (this);
        chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                              [self, chooser] (const juce::FileChooser& chosen)
                              {
                                  if (self != nullptr)
                                      self->openPresetFile (chosen.getResult());
                              });
    });
}

void Editor::openPresetFile (const juce::File& file)
{
    // A cancelled chooser gives an empty File, which is ignored without a message.
    if (file == juce::File())
        return;

    const auto document = preset_files::readPresetFile (file);
    if (document == nullptr)
    {
        // One message covers a missing, oversized or non-preset file alike.
        showEditorToast (content, "Could not read preset file", false);
        return;
    }

    // Descriptions and tags only describe; the framework's value tree holds no text.
    removeTextElements (*document);
    processor.loadPresetXml (*document, processor.patternLock);
    // The full path is recorded so a later save can recognise and overwrite this file.
    processor.setPresetNameAndSource (preset_files::displayNameOf (*document, file), kUserPrefix + file.getFullPathName());
    refreshPresetDisplay();
}

juce::String Editor::prepareUserPresetSave()
{
    const auto folder = EditorActions::userPresetFolder();
    if (! folder.isDirectory())
        folder.createDirectory();

    const auto name = processor.getPresetName();
    // A preset with no name is offered as "untitled".
    return name.isEmpty() ? juce::String ("untitled") : name;
}

bool Editor::writeUserPreset (const juce::String& name, const juce::File& file)
{
    endPresetPreview();
    // A failure must not pass for a saved preset.
    if (actions.saveUserPreset (name, file).failed())
    {
        showEditorToast (content, "Could not save preset", false);
        return false;
    }
    // Refreshing the browser lists the new or overwritten file before the header shows the saved
    // name.
    if (browseView != nullptr)
        browseView->refresh();
    refreshPresetDisplay();
    return true;
}

bool Editor::replacesAnotherUserPreset (const juce::File& file, const juce::String& name, bool nameTyped) const
{
    // A file that does not exist yet replaces nothing, so no question is needed.
    if (! file.existsAsFile())
        return false;

    const auto source = processor.getPresetSource();
    // An existing file while a factory or unnamed preset is loaded belongs to some other preset.
    if (! source.startsWith (kUserPrefix))
        return true;
    const auto path = source.substring (kUserPrefix.length());
    // A different path means the save would overwrite another user preset.
    if (! juce::File::isAbsolutePath (path) || juce::File (path) != file)
        return true;
    // The preset's own file: a typed name other than the one it holds turns
    // it into another preset, and the one the user loaded would be gone.
    return nameTyped && name != shownNameOfUserPresetFile (file);
}

void Editor::saveUserPresetAskingFirst (const juce::String& name, bool nameTyped, std::function<void()> onSaved)
{
    // A file the user renamed, or a link to a kept file, stays the preset's.
    auto file = nameTyped ? juce::File()
                          : preset_files::ownUserPresetFile (processor.getPresetSource(), name,
                                                             EditorActions::userPresetFolder());
    // A typed name always gets the file made for that name; an untyped save falls back to it too
    // when the preset's own file no longer qualifies.
    if (file == juce::File())
        file = EditorActions::userPresetFileFor (name);

    const juce::Component::SafePointer<Editor> self (this);
    // The write is wrapped so the same code runs directly or from the Replace button; onSaved runs
    // only after writeUserPreset reports success.
    auto write = [self, name, file, onSaved = std::move (onSaved)]
    {
        if (self != nullptr && self->writeUserPreset (name, file) && onSaved)
            onSaved();
    };

    // Saving a loaded user preset under its own name writes straight away; a name whose file
    // already holds another preset asks first.
    if (! replacesAnotherUserPreset (file, name, nameTyped))
    {
        write();
        return;
    }

    skelda::widgets::ConfirmDialog::Config config;
    config.title = "Replace preset?";
    // Two names can sanitise to one file: the question names the preset in
    // that file, not the name typed.
    config.message = "This replaces the user preset \"" + shownNameOfUserPresetFile (file) + "\".";
    config.confirmLabel = "Replace";
    config.cancelLabel = "Cancel";
    config.tone = 1;
    skelda::widgets::ConfirmDialog::show (content, std::move (config), std::move (write), nullptr, nullptr);
}

void Editor::saveCurrentPreset (bool askForName)
{
    // Creates the folder and picks the name to offer before either path.
    const auto name = prepareUserPresetSave();

    // Success stays silent here.
    const juce::Component::SafePointer<Editor> self (this);
    // Goes through a SafePointer so a prompt answered after the editor has gone does nothing.
    const auto save = [self] (const juce::String& chosen, bool typed)
    {
        if (self != nullptr)
            self->saveUserPresetAskingFirst (chosen, typed, nullptr);
    };

    // A name from the prompt counts as typed even when it equals the old one, so it is saved to
    // the file made for that name.
    if (askForName)
        showSavePresetPrompt (name, [save] (const juce::String& entered) { save (entered, true); });
    else
        save (name, false);
}

void Editor::savePresetAsThen (std::function<void()> then)
{
    const auto name = prepareUserPresetSave();

    const juce::Component::SafePointer<Editor> self (this);
    // The pending action runs only after a successful save, so cancelling the prompt or the
    // replace question leaves the current preset loaded.
    showSavePresetPrompt (name, [self, then] (const juce::String& entered)
    {
        if (self == nullptr)
            return;
        self->saveUserPresetAskingFirst (entered, true, [self, entered, then]
        {
            if (self == nullptr)
                return;
            showEditorToast (self->content, "Preset saved: " + entered, true);
            if (then)
                then();
        });
    });
}

void Editor::showSavePresetPrompt (const juce::String& initialName, std::function<void (const juce::String&)> onAccept)
{
    skelda::widgets::NamePromptDialog::Config config;
    config.title = "Save preset";
    config.message = "Name your preset";
    config.initialText = initialName;
    config.acceptLabel = "Save";
    config.cancelLabel = "Cancel";
    config.accessibleTitle = "Save preset dialog";

    skelda::widgets::NamePromptDialog::show (
        content, std::move (config),
        [accept = std::move (onAccept)] (juce::String entered)
        {
            // Names are trimmed, and one made only of spaces is never passed on.
            if (accept && entered.trim().isNotEmpty())
                accept (entered.trim());
        },
        nullptr);
}

juce::String Editor::presetDisplayNameFor (const juce::String& presetId) const
{
    // User paths are tried first; a user file that no longer reads falls through to the catalogue
    // lookup.
    if (preset_files::isUserPresetId (presetId))
    {
        const juce::File file (presetId);
        if (const auto document = preset_files::readPresetFile (file))
            return preset_files::displayNameOf (*document, file);
    }

    if (const auto* entry = presetCatalogue.findByXml (presetId))
        return entry->displayName;
    return {};
}

void Editor::setSuppressUnsavedChangesWarning (bool suppress)
{
    // Stored in the settings file that requestPresetReplacement rereads before asking.
    settings->write ("suppressUnsavedChangesWarning", suppress);
}

bool Editor::syncPresetIndexFromSource (const juce::String& source)
{
    // Only factory sources move the index; user and empty sources give false.
    return source.startsWith (kFactoryPrefix) && syncPresetIndexFromFileName (source.substring (kFactoryPrefix.length()));
}

void Editor::syncPresetIndexFromProcessor()
{
    // Stops when the source names a factory preset, or when the preset did not come from saved
    // state.
    if (syncPresetIndexFromSource (processor.getPresetSource()) || ! processor.isPresetFromState())
        return;

    // A reopened project that names no factory preset (a user preset played)
    // stands where the user left it: at the factory preset the host's
    // program names, the last one the host was told of before the save.
    syncPresetIndexFromSource (VelmoraAudioProcessor::sourceForProgram (processor.getCurrentProgram()));
}

void Editor::onBrowserPresetLoaded (const juce::String& presetId)
{
    // User presets are not in the catalogue, so the index stays where it was.
    const auto isUser = preset_files::isUserPresetId (presetId);
    if (! isUser)
        syncPresetIndexFromFileName (presetId);

    // The prefix follows the id's kind, so later lookups and saves tell factory ids from user
    // paths.
    processor.setPresetNameAndSource (presetDisplayNameFor (presetId), (isUser ? kUserPrefix : kFactoryPrefix) + presetId);
    refreshPresetDisplay();
}

void Editor::endPresetPreview()
{
    if (browseView != nullptr)
        browseView->stopPreview();
}

void Editor::refreshPresetDisplay()
{
    // The dirty flag is read once, so the cached value and the header's mark agree.
    lastPresetDirty = processor.presetDirty.load (std::memory_order_relaxed);

    // The total is at least 1, so an empty catalogue never shows a count of zero.
    header.setPresetPosition (presetIndex, juce::jmax (1, presetCatalogue.totalPresetCount()));
    const auto shown = preset_files::navigatorName (processor.getPresetName(),
                                                    preset_files::entryAtPosition (presetCatalogue, presetIndex),
                                                    lastPresetDirty);
    header.setPresetName (shown.name, shown.marked);
}

} // namespace velmora::ui
