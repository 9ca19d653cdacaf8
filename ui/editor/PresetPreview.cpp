/*
 * Auditions a preset by ear. start reads the entry's document, lets the audition apply it and
 * queues one note picked from the entry's tags. A 30 Hz timer sends the note-off at 900 ms and
 * calls stop at 1700 ms. stop releases the note, ends the audition and reports the new state
 * through onStateChanged. A state load that removes the audition's snapshot also calls stop.
 */
#include "ui/editor/PresetPreview.h"

#include "processor/PluginProcessor.h"
#include "ui/editor/PresetDetail.h"

namespace velmora::ui::views
{

namespace
{
// One row of the tag table: up to three words, with null padding the unused slots, and the note
// number they choose.
struct NoteRule
{
    const char* words[3];
    int note;
};

// The first rule with a word that a tag contains decides.
constexpr NoteRule kNoteRules[] {
    { { "bass", "sub", "reese" }, 36 },
    { { "lead", "pluck", "bell" }, 60 },
    { { "pad", "texture", nullptr }, 48 },
};

constexpr int kDefaultNote = 48;
constexpr float kVelocity = 0.86f;
constexpr int kTimerHz = 30;
} // namespace

int previewNoteForTags (const juce::StringArray& tags)
{
    // Tags form the outer loop, so the first tag decides. Tags {"Warm pad", "bass"} give 48 even
    // though the bass rule comes first, and "Subtle" gives 36 because the match ignores case.
    for (const auto& tag : tags)
        for (const auto& rule : kNoteRules)
            for (const auto* word : rule.words)
                if (word != nullptr && tag.containsIgnoreCase (word))
                    return rule.note;
    return kDefaultNote;
}

PresetPreviewController::PresetPreviewController (VelmoraAudioProcessor& p)
    : processor (p), audition (p), stateLoadedListener (p.stateLoadedBroadcaster, [this] { stateLoaded(); })
{
}

PresetPreviewController::~PresetPreviewController()
{
    // Closing the browser or the editor mid-preview must not leave the audition loaded.
    onStateChanged = nullptr;
    stop();
}

void PresetPreviewController::setEntry (const presets::PresetEntry* newEntry)
{
    if (newEntry != nullptr)
        entry = *newEntry;
    else
        entry.reset();
}

void PresetPreviewController::start()
{
    // A missing or unavailable entry only marks the state; the processor is not touched.
    if (! entryPlayable())
    {
        state = PreviewState::unavailable;
        return;
    }

    const auto document = readPresetDocument (*entry);
    if (document == nullptr)
    {
        state = PreviewState::unavailable;
        return;
    }

    // All notes are released before the preset is applied, so nothing already sounding carries
    // into the audition.
    processor.enqueueAllNotesOff();
    audition.begin (*document);
    note = previewNoteForTags (entry->tags);
    processor.enqueueNoteOn (note, kVelocity);
    noteOffSent = false;
    startMs = juce::Time::getMillisecondCounterHiRes();
    running = true;
    state = PreviewState::playing;
    startTimerHz (kTimerHz);
}

void PresetPreviewController::timerCallback()
{
    const auto elapsed = juce::Time::getMillisecondCounterHiRes() - startMs;
    // The note-off is sent once per preview, on the first tick at or after 900 ms.
    if (! noteOffSent && elapsed >= noteOffMs)
    {
        processor.enqueueNoteOff (note);
        noteOffSent = true;
    }
    // Both checks run on timer ticks, so at 30 Hz each can fire up to about 33 ms late.
    if (elapsed >= restoreMs)
        stop();
}

void PresetPreviewController::stateLoaded()
{
    // The audition's own begin tells of a load too; only a load that took
    // its snapshot away ends the preview.
    if (running && ! audition.isRunning())
        stop();
}

void PresetPreviewController::stop()
{
    stopTimer();
    // A running preview gets a note-off here even if the timer already sent one.
    if (running && note >= 0)
        processor.enqueueNoteOff (note);
    audition.end();
    note = -1;
    noteOffSent = false;
    running = false;
    // The resulting state follows the current entry, which setEntry may have changed during the
    // preview.
    state = entryPlayable() ? PreviewState::ready : PreviewState::unavailable;
    if (onStateChanged)
        onStateChanged();
}

} // namespace velmora::ui::views
