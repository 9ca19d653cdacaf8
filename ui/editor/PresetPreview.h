#pragma once

#include "kit/AsyncListeners.h"
#include "processor/PresetCatalogue.h"
#include "ui/editor/PresetAudition.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <optional>

class VelmoraAudioProcessor;

namespace velmora::ui::views
{

namespace preview_states
{
enum PreviewState : int
{
    unavailable = 0,
    ready = 1,
    playing = 2,
};
} // namespace preview_states
using preview_states::PreviewState;

// The note a preview plays: decided by the first tag that names a register.
int previewNoteForTags (const juce::StringArray& tags);

// Auditions a preset by ear: applies the preset for the length of one note,
// releases it and brings back the state from before, undo history included.
// A state or preset loaded meanwhile (a host reopening a project, a program
// change) ends the preview at once, and that state stays.
class PresetPreviewController : private juce::Timer
{
public:
    static constexpr double noteOffMs = 900.0;
    static constexpr double restoreMs = 1700.0;

    explicit PresetPreviewController (VelmoraAudioProcessor& processor);
    // A running preview brings the state from before back.
    ~PresetPreviewController() override;

    std::function<void()> onStateChanged;

    // The entry a preview would play (a copy; none clears it). Does not stop
    // a running preview: the owner decides that.
    void setEntry (const presets::PresetEntry* entry);
    const presets::PresetEntry* getEntry() const noexcept { return entry ? &*entry : nullptr; }

    void start();
    void stop();

    PreviewState getState() const noexcept { return state; }
    bool isRunning() const noexcept { return running; }
    int getNote() const noexcept { return note; }

private:
    void timerCallback() override;
    void stateLoaded();
    bool entryPlayable() const noexcept { return entry.has_value() && entry->available; }

    VelmoraAudioProcessor& processor;
    std::optional<presets::PresetEntry> entry;
    PreviewState state = PreviewState::unavailable;
    PresetAudition audition;
    double startMs = 0.0;
    int note = -1;
    bool noteOffSent = false;
    bool running = false;
    skelda::widgets::AsyncChangeListener stateLoadedListener;
};

} // namespace velmora::ui::views
