#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace velmora::ui::menus
{

// Item ids of the header's three menus. Zero is "nothing chosen".
namespace global_items
{
enum GlobalItem : int
{
    undo = 1,
    redo,
    openMatrix,
    help,
    settings,
};
} // namespace global_items
using global_items::GlobalItem;

namespace compare_items
{
enum CompareItem : int
{
    captureA = 1,
    captureB,
    recallA,
    recallB,
    morph25,
    morph50,
    morph75,
};
} // namespace compare_items
using compare_items::CompareItem;

namespace preset_items
{
enum PresetItem : int
{
    browse = 1,
    loadInit,
    randomiseOsc,
    randomiseFilter,
    randomiseDrive,
    randomiseMovement,
    randomiseFull,
    save,
    saveAs,
    loadFromFile,
    revealFolder,
};
} // namespace preset_items
using preset_items::PresetItem;

struct GlobalMenuState
{
    bool canUndo = false;
    bool canRedo = false;
    // The Matrix page is showing with nothing over it.
    bool matrixShowing = false;
};

juce::PopupMenu buildGlobalMenu (const GlobalMenuState& state);
juce::PopupMenu buildCompareMenu (bool hasSnapshotA, bool hasSnapshotB);
juce::PopupMenu buildPresetActionsMenu();

// The randomiser's section for a randomise item; empty for any other id.
juce::String randomiseSectionFor (int itemId);
// The morph amount for a morph item; zero for any other id.
float morphAmountFor (int itemId);

} // namespace velmora::ui::menus
