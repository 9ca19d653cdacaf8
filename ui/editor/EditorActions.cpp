#include "ui/editor/EditorActions.h"

#include "processor/PluginProcessor.h"

namespace velmora::ui
{

EditorActions::EditorActions (VelmoraAudioProcessor& p) : processor (p) {}

bool EditorActions::undo()
{
    return processor.undoManager.canUndo() && processor.undoManager.undo();
}

bool EditorActions::redo()
{
    return processor.undoManager.canRedo() && processor.undoManager.redo();
}

void EditorActions::revealUserPresetFolder() {}

} // namespace velmora::ui
