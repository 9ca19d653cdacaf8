#pragma once

class VelmoraAudioProcessor;

namespace velmora::ui
{

// Undo and redo for the editor's keys and menus. Stand-in: the A/B snapshots,
// the randomiser and user preset files join it later.
class EditorActions
{
public:
    explicit EditorActions (VelmoraAudioProcessor& processor);

    // True when there was a step to take.
    bool undo();
    bool redo();

    // Shows the user preset folder in the system's file browser.
    void revealUserPresetFolder();

private:
    VelmoraAudioProcessor& processor;
};

} // namespace velmora::ui
