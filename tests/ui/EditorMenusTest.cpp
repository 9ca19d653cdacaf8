/*
 * Tests the editor's three popup menus. First it checks the standalone builders for item text and
 * order, enabled and ticked states, and how item ids map to morph amounts or randomise sections.
 * Then, through an open editor, it drives the result handlers that switch pages and overlays, and
 * that capture, recall and morph snapshots. It also checks that undo follows the history after a
 * preset load, and that a recalled snapshot brings back the preset's name, source and catalogue
 * position. The helpers flatten a juce::PopupMenu into plain Item records, so a test can compare a
 * menu's shape as one joined string and look items up by their text.
 */
#include "support/EditorFixture.h"
#include "support/RawParameterValues.h"

#include "ui/editor/EditorActions.h"
#include "ui/editor/EditorMenus.h"

#include <map>

namespace velmora::test
{
namespace
{
namespace menus = ui::menus;

// The menu item fields these tests look at. The defaults also describe the empty item that find
// returns when nothing matches.
struct Item
{
    juce::String text;
    int id = 0;
    bool enabled = false;
    bool separator = false;
    bool header = false;
    bool submenu = false;
    bool ticked = false;
};

// MenuItemIterator walks the top level by default, so a submenu appears as one item with submenu
// set and its own items are not included.
std::vector<Item> itemsOf (const juce::PopupMenu& menu)
{
    std::vector<Item> items;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& i = it.getItem();
        items.push_back ({ i.text, i.itemID, i.isEnabled, i.isSeparator, i.isSectionHeader, i.subMenu != nullptr,
                           i.isTicked });
    }
    return items;
}

// Separators appear as "---", so a menu's whole shape can be compared as one joined string.
juce::StringArray textsOf (const juce::PopupMenu& menu)
{
    juce::StringArray texts;
    for (const auto& item : itemsOf (menu))
        texts.add (item.separator ? "---" : item.text);
    return texts;
}

// Returns the first item with this text; nullptr when no item matches or the match has no submenu.
const juce::PopupMenu* subMenuOf (const juce::PopupMenu& menu, const juce::String& text)
{
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().text == text)
            return it.getItem().subMenu.get();
    return nullptr;
}

// A missing text records a test failure and returns a default Item with enabled false, so the test
// still fails even if it expected false.
Item find (const juce::PopupMenu& menu, const juce::String& text)
{
    for (const auto& item : itemsOf (menu))
        if (item.text == text)
            return item;
    ADD_FAILURE() << "no item " << text;
    return {};
}

TEST (EditorMenuBuilders, GlobalMenuShapeAndMatrixItem)
{
    // With every flag false, Undo and Redo are disabled and the matrix item reads "Open matrix"
    // and is enabled. With every flag true, the same item reads "Matrix open" and is disabled, so
    // its text changes with the state.
    const auto idle = menus::buildGlobalMenu ({ false, false, false });
    EXPECT_EQ (textsOf (idle).joinIntoString ("|"),
               juce::String::fromUTF8 ("Undo|Redo|---|Open matrix|Help|---|Settings\xe2\x80\xa6"));
    EXPECT_FALSE (find (idle, "Undo").enabled);
    EXPECT_FALSE (find (idle, "Redo").enabled);
    EXPECT_TRUE (find (idle, "Open matrix").enabled);

    const auto showing = menus::buildGlobalMenu ({ true, true, true });
    EXPECT_TRUE (find (showing, "Undo").enabled);
    EXPECT_TRUE (find (showing, "Redo").enabled);
    EXPECT_FALSE (find (showing, "Matrix open").enabled);
    // No item is ever ticked, even with every flag set.
    for (const auto& item : itemsOf (showing))
        EXPECT_FALSE (item.ticked) << item.text;
}

TEST (EditorMenuBuilders, CompareMenuShapeAndEnabledStates)
{
    // With the first flag false, Recall A is disabled while Capture A stays enabled. The morph
    // entry stays enabled, but the three amounts inside it are disabled until both flags are true.
    const auto empty = menus::buildCompareMenu (false, true);
    EXPECT_EQ (textsOf (empty).joinIntoString ("|"), "Capture A|Capture B|Recall A|Recall B|Morph A to B");
    EXPECT_TRUE (find (empty, "Capture A").enabled);
    EXPECT_FALSE (find (empty, "Recall A").enabled);
    EXPECT_TRUE (find (empty, "Recall B").enabled);
    EXPECT_TRUE (find (empty, "Morph A to B").enabled);

    const auto* morphWithout = subMenuOf (empty, "Morph A to B");
    ASSERT_NE (morphWithout, nullptr);
    EXPECT_EQ (textsOf (*morphWithout).joinIntoString ("|"), "25%|50%|75%");
    for (const auto& item : itemsOf (*morphWithout))
        EXPECT_FALSE (item.enabled) << item.text;

    const auto full = menus::buildCompareMenu (true, true);
    for (const auto& item : itemsOf (*subMenuOf (full, "Morph A to B")))
        EXPECT_TRUE (item.enabled) << item.text;

    struct Case { int id; float amount; };
    // Each morph id maps to its fraction, and an id that is not a morph, here recallA, maps to 0.
    for (const auto& c : { Case { menus::compare_items::morph25, 0.25f }, Case { menus::compare_items::morph50, 0.5f },
                           Case { menus::compare_items::morph75, 0.75f }, Case { menus::compare_items::recallA, 0.0f } })
        EXPECT_FLOAT_EQ (menus::morphAmountFor (c.id), c.amount);
}

TEST (EditorMenuBuilders, PresetActionsMenuAndRandomiseSections)
{
    const auto menu = menus::buildPresetActionsMenu();
    EXPECT_EQ (textsOf (menu).joinIntoString ("|"),
               "Browse presets|Load init preset...|Randomise|---|Save preset|Save preset as...|"
               "Load preset from file...|---|Reveal user preset folder");
    // Apart from separators, every item in this menu is always enabled.
    for (const auto& item : itemsOf (menu))
        EXPECT_TRUE (item.separator || item.enabled) << item.text;

    const auto* randomise = subMenuOf (menu, "Randomise");
    ASSERT_NE (randomise, nullptr);
    const auto items = itemsOf (*randomise);
    // One section header followed by five sections, in menu order.
    ASSERT_EQ (items.size(), 6u);
    EXPECT_TRUE (items[0].header);
    EXPECT_EQ (items[0].text, "Undoable changes");

    const char* sections[] = { "osc", "filter", "drive", "movement", "full" };
    const char* labels[] = { "Oscillators", "Filter", "Drive", "Movement", "Full preset" };
    for (size_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ (items[i + 1].text, labels[i]);
        // Each label's id maps to the section string that randomise accepts, "full" included.
        EXPECT_EQ (menus::randomiseSectionFor (items[i + 1].id), sections[i]);
    }
    // An id that is not a randomise item maps to an empty string, which randomise rejects.
    EXPECT_TRUE (menus::randomiseSectionFor (menus::preset_items::save).isEmpty());
}

class EditorMenusTest : public EditorTest
{
protected:
    // Each test opens an editor on the fixture's processor.
    EditorMenusTest() { openEditor(); }
};

TEST_F (EditorMenusTest, MatrixItemFollowsPageAndOverlay)
{
    editor->setActivePage (ui::MainPage::matrix);
    // On the matrix page, the item reads "Matrix open" and is disabled.
    EXPECT_FALSE (find (editor->createGlobalMenu(), "Matrix open").enabled);

    editor->showOverlayPanel (ui::OverlayPanel::browser);
    // An overlay over the matrix page makes "Open matrix" available again; choosing it closes the
    // overlay and stays on the matrix.
    EXPECT_TRUE (find (editor->createGlobalMenu(), "Open matrix").enabled);
    editor->handleGlobalMenuResult (menus::global_items::openMatrix);
    EXPECT_EQ (editor->getActiveOverlay(), ui::OverlayPanel::none);
    EXPECT_EQ (editor->getActivePage(), ui::MainPage::matrix);

    editor->setActivePage (ui::MainPage::sound);
    editor->handleGlobalMenuResult (menus::global_items::openMatrix);
    EXPECT_EQ (editor->getActivePage(), ui::MainPage::matrix);

    editor->handleGlobalMenuResult (menus::global_items::help);
    EXPECT_EQ (editor->getActiveOverlay(), ui::OverlayPanel::help);
    editor->handleGlobalMenuResult (menus::global_items::settings);
    EXPECT_EQ (editor->getActiveOverlay(), ui::OverlayPanel::settings);
    // Id 0 means no item was chosen, and the handler changes nothing.
    editor->handleGlobalMenuResult (0);
    EXPECT_EQ (editor->getActiveOverlay(), ui::OverlayPanel::settings);
}

TEST_F (EditorMenusTest, UndoAndRedoDisabledAfterAPresetLoadThenFollowTheHistory)
{
    // Loading a preset leaves no undo or redo step, so both items are disabled.
    editor->loadPresetByIndex (2);
    auto menu = editor->createGlobalMenu();
    EXPECT_FALSE (find (menu, "Undo").enabled);
    EXPECT_FALSE (find (menu, "Redo").enabled);

    // A randomise marks the preset modified, refreshes the navigator and adds an undo step.
    editor->handlePresetActionsMenuResult (menus::preset_items::randomiseFilter);
    EXPECT_TRUE (processor.presetDirty.load());
    EXPECT_TRUE (editor->getHeader().getPresetNavigator().isModified())
        << "the display is refreshed after a change";
    EXPECT_TRUE (find (editor->createGlobalMenu(), "Undo").enabled);

    // Undoing that step makes Redo available.
    editor->handleGlobalMenuResult (menus::global_items::undo);
    EXPECT_TRUE (find (editor->createGlobalMenu(), "Redo").enabled);
}

TEST_F (EditorMenusTest, CompareItemsCaptureRecallAndMorph)
{
    auto* reso = processor.parameters.getParameter ("filterReso");
    // Values here are normalised, so A holds 0.1 and B holds 0.9.
    reso->setValueNotifyingHost (0.1f);
    editor->handleCompareMenuResult (menus::compare_items::captureA);
    reso->setValueNotifyingHost (0.9f);
    editor->handleCompareMenuResult (menus::compare_items::captureB);

    const auto menu = editor->createCompareMenu();
    EXPECT_TRUE (find (menu, "Recall A").enabled);
    EXPECT_TRUE (find (menu, "Recall B").enabled);

    editor->handleCompareMenuResult (menus::compare_items::recallA);
    EXPECT_NEAR (reso->getValue(), 0.1f, 1.0e-3f);
    editor->handleCompareMenuResult (menus::compare_items::morph50);
    // Halfway between A and B: (0.1 + 0.9) / 2 = 0.5, checked within 0.02.
    EXPECT_NEAR (reso->getValue(), 0.5f, 0.02f);
    editor->handleCompareMenuResult (menus::compare_items::recallB);
    EXPECT_NEAR (reso->getValue(), 0.9f, 1.0e-3f);
}

// A snapshot's sound comes back with the name it had, so a save can only
// write a preset's name over its own sound.
TEST_F (EditorMenusTest, RecallBringsBackTheNameAndSourceOfItsSound)
{
    // What plays: the raw value of every parameter.
    const auto parameterValues = [this] { return rawParameterValues (processor); };
    const auto& navigator = editor->getHeader().getPresetNavigator();

    editor->loadPresetByIndex (2);
    const auto nameA = processor.getPresetName(), sourceA = processor.getPresetSource();
    const auto soundA = parameterValues();
    // Captured while the preset at index 2 is loaded; B is captured from index 3.
    editor->handleCompareMenuResult (menus::compare_items::captureA);

    editor->loadPresetByIndex (3);
    const auto nameB = processor.getPresetName(), sourceB = processor.getPresetSource();
    editor->handleCompareMenuResult (menus::compare_items::captureB);
    // The two presets must differ in both name and sound, or the recall checks below would pass
    // trivially.
    ASSERT_NE (nameA, nameB);
    ASSERT_NE (parameterValues(), soundA);

    editor->handleCompareMenuResult (menus::compare_items::recallA);
    EXPECT_EQ (parameterValues(), soundA);
    EXPECT_EQ (processor.getPresetName(), nameA);
    EXPECT_EQ (processor.getPresetSource(), sourceA);
    // A recall arrives as parameter changes, so the preset is marked modified and the navigator
    // shows it as modified.
    EXPECT_TRUE (processor.presetDirty.load()) << "the recalled values arrive as changes";
    EXPECT_EQ (navigator.getPresetName(), nameA);
    EXPECT_TRUE (navigator.isModified());

    // Saves under the recalled name, into the file named by nameA's sanitised stem plus ".xml".
    editor->saveCurrentPreset (false);
    const auto folder = ui::EditorActions::userPresetFolder();
    const auto saved = juce::parseXML (folder.getChildFile (ui::EditorActions::sanitisePresetFileName (nameA) + ".xml"));
    ASSERT_NE (saved, nullptr);
    EXPECT_EQ (saved->getStringAttribute ("displayName"), nameA);
    // Every saved PARAM value matches A's captured sound, so the name and the sound in the file
    // belong together.
    for (const auto* param : saved->getChildWithTagNameIterator ("PARAM"))
        EXPECT_FLOAT_EQ ((float) param->getDoubleAttribute ("value"), soundA.at (param->getStringAttribute ("id")))
            << param->getStringAttribute ("id");
    // No file exists under B's name, so the save did not write B's name over A's sound.
    EXPECT_FALSE (folder.getChildFile (ui::EditorActions::sanitisePresetFileName (nameB) + ".xml").exists());

    editor->handleCompareMenuResult (menus::compare_items::recallB);
    EXPECT_EQ (processor.getPresetName(), nameB);
    EXPECT_EQ (processor.getPresetSource(), sourceB);
    EXPECT_EQ (navigator.getPresetName(), nameB);
    EXPECT_TRUE (navigator.isModified());
}

// The catalogue position belongs to the sound as its name does: the header
// shows where the recalled preset stands, and previous and next step from there.
TEST_F (EditorMenusTest, RecallBringsBackThePresetPositionAndStepsFromIt)
{
    // Suppressing the warning lets onNext and the preset loads run without a dialog.
    editor->setSuppressUnsavedChangesWarning (true);
    auto& header = editor->getHeader();
    const auto& navigator = header.getPresetNavigator();

    editor->loadPresetByIndex (41);
    const auto nameA = processor.getPresetName();
    editor->handleCompareMenuResult (menus::compare_items::captureA);
    header.onNext();
    ASSERT_EQ (editor->getPresetIndex(), 42);
    editor->handleCompareMenuResult (menus::compare_items::captureB);

    editor->handleCompareMenuResult (menus::compare_items::recallA);
    EXPECT_EQ (navigator.getPresetName(), nameA);
    EXPECT_TRUE (navigator.isModified()) << "a recalled sound stays marked modified";
    // The navigator shows position 41, the same number as the editor's index.
    EXPECT_EQ (navigator.getPositionNumber(), 41);
    EXPECT_EQ (editor->getPresetIndex(), 41);

    header.onNext();
    EXPECT_EQ (editor->getPresetIndex(), 42);
    // Index 42 loads catalogue entry [41], so the editor's index counts from 1 while allPresets()
    // counts from 0.
    EXPECT_EQ (processor.getPresetSource(), "factory:" + editor->getPresetCatalogue().allPresets()[41]->xml);

    // A snapshot taken on a user preset keeps the position it stood at.
    editor->loadPresetByIndex (10);
    // Saving a user preset from position 10, then refreshing the display, means the capture
    // records both the user name and position 10.
    ASSERT_TRUE (editor->getActions().saveUserPreset ("Mine").wasOk());
    editor->refreshPresetDisplay();
    editor->handleCompareMenuResult (menus::compare_items::captureA);
    editor->loadPresetByIndex (60);
    editor->handleCompareMenuResult (menus::compare_items::recallA);
    EXPECT_EQ (processor.getPresetName(), "Mine");
    EXPECT_EQ (navigator.getPositionNumber(), 10);
    header.onPrevious();
    // Previous steps from the recalled position 10 to 9, not from 60.
    EXPECT_EQ (editor->getPresetIndex(), 9);
}

// Shown on a display in MenuScaleDisplayTest; here where it opens.
TEST_F (EditorMenusTest, GlobalMenuOpensAtTheMouseAtTheEditorsScale)
{
    // Scales on both sides of 1, so a menu fixed at scale 1 would fail.
    for (const auto scale : { 0.75f, 1.25f })
    {
        editor->setDisplayScale (scale);
        const auto options = editor->globalMenuOptions();
        ASSERT_EQ (options.getTargetComponent(), &editor->getHeader().getMenuButton());
        // The target component reports the editor's display scale, so the menu is drawn at that
        // scale.
        EXPECT_FLOAT_EQ (juce::Component::getApproximateScaleFactorForComponent (options.getTargetComponent()), scale);
        // An empty target area places the menu at a point rather than around the button's bounds.
        EXPECT_TRUE (options.getTargetScreenArea().isEmpty()) << "a point, not the button's bounds";
    }
}

TEST_F (EditorMenusTest, BrowseItemOpensTheBrowser)
{
    // The Browse item shows the browser overlay.
    editor->handlePresetActionsMenuResult (menus::preset_items::browse);
    EXPECT_EQ (editor->getActiveOverlay(), ui::OverlayPanel::browser);
}

} // namespace
} // namespace velmora::test
