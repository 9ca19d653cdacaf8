/*
 * Builds the header's three popup menus (global, compare, preset actions) from plain state and two
 * static row tables, and maps a chosen item id back to its randomiser section or morph amount. The
 * editor's half creates each menu, gives it the editor's look-and-feel and shows it
 * asynchronously. It then sends the chosen id to one handler per menu, where zero means the menu
 * was dismissed. The row tables are shared by the builders and the lookups, so a row's id, label
 * and data stay in one place.
 */
#include "ui/editor/EditorMenus.h"

namespace velmora::ui::menus
{
namespace
{
// One randomise item: its menu id and label, and the section string that randomiseSectionFor
// returns for that id.
struct RandomiseRow
{
    PresetItem id;
    const char* label;
    const char* section;
};

// Array order is the submenu's order; a new row needs its own PresetItem id, or the lookup returns
// the first match.
constexpr RandomiseRow kRandomiseRows[] = {
    { preset_items::randomiseOsc, "Oscillators", "osc" },
    { preset_items::randomiseFilter, "Filter", "filter" },
    { preset_items::randomiseDrive, "Drive", "drive" },
    { preset_items::randomiseMovement, "Movement", "movement" },
    { preset_items::randomiseFull, "Full preset", "full" },
};

// One morph item: its menu id and label, and the A-to-B amount that morphAmountFor returns for
// that id.
struct MorphRow
{
    CompareItem id;
    const char* label;
    float amount;
};

// Every amount here is above zero, so morphAmountFor's zero result can mean "not a morph item"
// without clashing with a real row.
constexpr MorphRow kMorphRows[] = {
    { compare_items::morph25, "25%", 0.25f },
    { compare_items::morph50, "50%", 0.5f },
    { compare_items::morph75, "75%", 0.75f },
};
} // namespace

juce::PopupMenu buildGlobalMenu (const GlobalMenuState& state)
{
    juce::PopupMenu menu;
    menu.addItem (global_items::undo, "Undo", state.canUndo);
    menu.addItem (global_items::redo, "Redo", state.canRedo);
    menu.addSeparator();
    // While the Matrix page already shows, the item reads "Matrix open" and is disabled, so it
    // cannot be chosen again.
    menu.addItem (global_items::openMatrix, state.matrixShowing ? "Matrix open" : "Open matrix", ! state.matrixShowing);
    menu.addItem (global_items::help, "Help");
    menu.addSeparator();
    menu.addItem (global_items::settings, juce::String::fromUTF8 ("Settings\xe2\x80\xa6"));
    return menu;
}

juce::PopupMenu buildCompareMenu (bool hasSnapshotA, bool hasSnapshotB)
{
    juce::PopupMenu menu;
    menu.addItem (compare_items::captureA, "Capture A");
    menu.addItem (compare_items::captureB, "Capture B");
    menu.addItem (compare_items::recallA, "Recall A", hasSnapshotA);
    menu.addItem (compare_items::recallB, "Recall B", hasSnapshotB);

    juce::PopupMenu morph;
    for (const auto& row : kMorphRows)
        morph.addItem (row.id, row.label, hasSnapshotA && hasSnapshotB);
    menu.addSubMenu ("Morph A to B", morph);
    return menu;
}

juce::PopupMenu buildPresetActionsMenu()
{
    juce::PopupMenu menu;
    menu.addItem (preset_items::browse, "Browse presets");
    menu.addItem (preset_items::loadInit, "Load init preset...");

    juce::PopupMenu randomise;
    // The header is a non-selectable label, so it adds no item id.
    randomise.addSectionHeader ("Undoable changes");
    for (const auto& row : kRandomiseRows)
        randomise.addItem (row.id, row.label);
    menu.addSubMenu ("Randomise", randomise);

    menu.addSeparator();
    menu.addItem (preset_items::save, "Save preset");
    menu.addItem (preset_items::saveAs, "Save preset as...");
    menu.addItem (preset_items::loadFromFile, "Load preset from file...");
    menu.addSeparator();
    menu.addItem (preset_items::revealFolder, "Reveal user preset folder");
    return menu;
}

// Linear scan of the table: randomiseFilter gives "filter", and browse (id 1) matches no row and
// gives an empty string.
juce::String randomiseSectionFor (int itemId)
{
    for (const auto& row : kRandomiseRows)
        if (row.id == itemId)
            return row.section;
    return {};
}

// Same scan over the morph rows: morph50 gives 0.5f, and captureA (id 1) gives 0.0f.
float morphAmountFor (int itemId)
{
    for (const auto& row : kMorphRows)
        if (row.id == itemId)
            return row.amount;
    return 0.0f;
}

} // namespace velmora::ui::menus

//==============================================================================
// The editor's side of the menus: what each item does.
#include "kit/KeyboardFocus.h"
#include "processor/PluginProcessor.h"
#include "ui/editor/Editor.h"

namespace velmora::ui
{

juce::PopupMenu Editor::createGlobalMenu() const
{
    // matrixShowing is true only with the Matrix page active and no overlay panel over it,
    // matching openMatrix's handler, which closes the panel.
    return menus::buildGlobalMenu ({ actions.canUndo(), actions.canRedo(),
                                     activePage == MainPage::matrix && activeOverlay == OverlayPanel::none });
}

juce::PopupMenu Editor::createCompareMenu() const
{
    // true asks for snapshot A and false for B; a snapshot counts as present when its state tree
    // is valid.
    return menus::buildCompareMenu (actions.getSnapshot (true).state.isValid(), actions.getSnapshot (false).state.isValid());
}

juce::PopupMenu Editor::createPresetActionsMenu() const
{
    return menus::buildPresetActionsMenu();
}

juce::PopupMenu::Options Editor::globalMenuOptions()
{
    // At the mouse, but at the editor's scale: the framework scales a menu
    // by its target component, as it does the menus anchored at a button.
    return juce::PopupMenu::Options().withTargetComponent (header.getMenuButton()).withMousePosition();
}

// The menu is taken by value, themed and handed back, so callers can chain showMenuAsync on the
// result.
juce::PopupMenu Editor::themedMenu (juce::PopupMenu menu)
{
    // A menu is a window of its own: without the editor's look-and-feel it
    // takes the framework's default dark scheme, whatever the theme.
    menu.setLookAndFeel (&lookAndFeel);
    return menu;
}

void Editor::showGlobalMenu()
{
    // The menu outlives this call, so the callback holds a SafePointer and does nothing if the
    // editor was deleted while the menu was open.
    themedMenu (createGlobalMenu())
        .showMenuAsync (globalMenuOptions(), [safe = juce::Component::SafePointer<Editor> (this)] (int result)
                        {
                            if (safe != nullptr)
                                safe->handleGlobalMenuResult (result);
                        });
}

void Editor::showCompareMenu (juce::Component& anchor)
{
    themedMenu (createCompareMenu())
        .showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&anchor),
                        [safe = juce::Component::SafePointer<Editor> (this)] (int result)
                        {
                            if (safe != nullptr)
                                safe->handleCompareMenuResult (result);
                        });
}

void Editor::showPresetActionsMenu (juce::Component& anchor)
{
    themedMenu (createPresetActionsMenu())
        .showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&anchor),
                        [safe = juce::Component::SafePointer<Editor> (this)] (int result)
                        {
                            // A dismissal (result 0) returns at once, without waiting for the
                            // window to become active.
                            if (safe == nullptr || result == 0)
                                return;
                            // "Save preset as..." asks for a name in a field, which
                            // needs the keyboard focus that the menu took.
                            skelda::widgets::callWhenWindowIsActive (*safe, [safe, result]
                            {
                                // Checked again because the editor can be deleted while the
                                // deferred call waits for the window.
                                if (safe != nullptr)
                                    safe->handlePresetActionsMenuResult (result);
                            });
                        });
}

void Editor::stepHistory (bool redo)
{
    // The history holds the user's steps: taken back over an audition, the
    // audition's end would put the step back while the history says it is gone.
    endPresetPreview();
    // The display refreshes only when undo or redo reports that it took a step.
    if (redo ? actions.redo() : actions.undo())
        refreshPresetDisplay();
}

void Editor::handleGlobalMenuResult (int itemId)
{
    switch (itemId)
    {
        case menus::global_items::undo:
            stepHistory (false);
            break;
        case menus::global_items::redo:
            stepHistory (true);
            break;
        case menus::global_items::openMatrix:
            // The panel is closed first so the Matrix page is not left under an overlay.
            closeOverlayPanel();
            setActivePage (MainPage::matrix);
            break;
        case menus::global_items::help:
            showOverlayPanel (OverlayPanel::help);
            break;
        case menus::global_items::settings:
            showOverlayPanel (OverlayPanel::settings);
            break;
        default:
            break;
    }
}

void Editor::handleCompareMenuResult (int itemId)
{
    // Any chosen item ends a running audition first, as stepHistory does, so the snapshot action
    // works on the user's own state; a dismissal leaves the audition running.
    if (itemId != 0)
        endPresetPreview();

    switch (itemId)
    {
        case menus::compare_items::captureA:
            actions.captureSnapshot (true, presetIndex);
            break;
        case menus::compare_items::captureB:
            actions.captureSnapshot (false, presetIndex);
            break;
        case menus::compare_items::recallA:
        case menus::compare_items::recallB:
        {
            // a is true for recallA and false for recallB, matching getSnapshot's and
            // recallSnapshot's A/B flag.
            const auto a = itemId == menus::compare_items::recallA;
            // A failed recall leaves presetIndex and the display as they were.
            if (! actions.recallSnapshot (a))
                break;
            // Previous and next step from where the recalled preset stands.
            const auto& snapshot = actions.getSnapshot (a);
            // A stored position above zero is used as is; otherwise the index is rebuilt from the
            // snapshot's preset source.
            if (snapshot.presetPosition > 0)
                presetIndex = snapshot.presetPosition;
            else
                syncPresetIndexFromSource (snapshot.presetSource);
            refreshPresetDisplay();
            break;
        }
        default:
            // Morph items land here: morph75 gives 0.75f and morphs. Any other unknown id gives
            // 0.0f and never reaches morphSnapshots.
            if (const auto amount = menus::morphAmountFor (itemId); amount > 0.0f && actions.morphSnapshots (amount))
                refreshPresetDisplay();
            break;
    }
}

void Editor::handlePresetActionsMenuResult (int itemId)
{
    switch (itemId)
    {
        case menus::preset_items::browse:
            showOverlayPanel (OverlayPanel::browser);
            break;
        case menus::preset_items::loadInit:
            confirmLoadInitPreset();
            break;
        case menus::preset_items::save:
            saveCurrentPreset (false);
            break;
        case menus::preset_items::saveAs:
            saveCurrentPreset (true);
            break;
        case menus::preset_items::loadFromFile:
            loadPresetFromFile();
            break;
        case menus::preset_items::revealFolder:
            actions.revealUserPresetFolder();
            break;
        default:
            // Randomise items land here: randomiseDrive gives "drive". Other ids give an empty
            // section and do nothing, so the audition ends only when a randomise really runs.
            if (const auto section = menus::randomiseSectionFor (itemId); section.isNotEmpty())
            {
                endPresetPreview();
                if (actions.randomise (section))
                    refreshPresetDisplay();
            }
            break;
    }
}

} // namespace velmora::ui
