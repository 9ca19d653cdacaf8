/*
 * Exercises PresetNavigator through its position text, layout, buttons, inline rename field,
 * painted name plate with its modified marker, and mouse handling over the name. The fixture holds
 * one navigator named "Rubber Floor" and records every onRename call in renames, so each test can
 * check both the stored name and whether a rename was reported. drawnName paints the navigator
 * into a RecordingContext and maps the drawn glyph numbers back to characters, so tests check what
 * was drawn, not what was set. Keys reach the rename field directly, but clicks and closing go
 * through the message loop, so tests pump until the effect shows.
 */
#include "kit/PresetNavigator.h"
#include "kit/Typography.h"
#include "kit/support/KitFixture.h"

namespace skelda::widgets::test
{
namespace
{
// The name plate as painted: the characters drawn in the name's text style,
// in drawing order (a space leaves no glyph), where the last one ends, and
// where the position text begins.
struct DrawnName
{
    juce::String text;
    float right = 0.0f;
    // Starts far to the right so that jmin takes the first position glyph seen; if nothing but the
    // name is drawn, it stays there and the right-edge check cannot fail.
    float positionLeft = 1.0e6f;
};

DrawnName drawnName (PresetNavigator& navigator)
{
    RecordingContext context;
    juce::Graphics g (context);
    navigator.paint (g);

    // The name's text style is taken to be font style 3; any glyph drawn in another font counts as
    // part of the position text.
    const auto nameFont = fontFor (3);
    const juce::String characters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.*");
    juce::Array<int> glyphNumbers;
    juce::Array<float> offsets;
    // The glyph numbers of this character set turn each drawn glyph back into its character; a
    // glyph outside the set is read as '?', so an unexpected character still shows in the result.
    nameFont.getGlyphPositions (characters, glyphNumbers, offsets);

    DrawnName drawn;
    for (const auto& op : context.glyphs())
    {
        const auto x = op.transform.getTranslationX();
        if (op.font != nameFont)
        {
            // Only the leftmost x of the non-name glyphs is kept, which is where the position text
            // begins.
            drawn.positionLeft = juce::jmin (drawn.positionLeft, x);
            continue;
        }
        const auto index = glyphNumbers.indexOf (op.glyph);
        const auto character = juce::String::charToString (index >= 0 ? characters[index] : '?');
        drawn.text << character;
        // The right edge is the largest glyph x plus that one character's width; for example, a
        // last glyph at x 200 that is 7 px wide gives 207.
        drawn.right = juce::jmax (drawn.right, x + nameFont.getStringWidthFloat (character));
    }
    return drawn;
}
} // namespace


class PresetNavigatorTest : public KitTest
{
protected:
    PresetNavigatorTest()
    {
        navigator.setPresetName ("Rubber Floor");
        // Each rename is appended, so a test can count reports as well as compare names.
        navigator.onRename = [this] (juce::String name) { renames.add (name); };
    }

    // Keys go straight to the field; the framework delivers Return and
    // Escape through the message loop, and either closes the field.
    void press (const juce::KeyPress& key)
    {
        ASSERT_NE (navigator.getNameEditor(), nullptr);
        navigator.getNameEditor()->keyPressed (key);
        // Fails if the field is still open once pumpUntil gives up, so a key that never closes the
        // field cannot hang the test.
        ASSERT_TRUE (pumpUntil ([this] { return ! navigator.isEditingName(); })) << "the key never closed the name field";
    }

    void typeName (const juce::String& text)
    {
        // Opens the field and replaces its text without sending a change message; nothing is
        // committed, so the caller decides how the edit ends.
        navigator.beginPresetNameEdit();
        ASSERT_NE (navigator.getNameEditor(), nullptr);
        navigator.getNameEditor()->setText (text, false);
    }

    PresetNavigator navigator;
    juce::StringArray renames;
};

TEST_F (PresetNavigatorTest, PositionTexts)
{
    struct Case
    {
        int position, count;
        const char* text;
    };
    // Positions are shown with at least two digits. A position or count of zero or less shows as
    // 01, a position above the count is kept as it is, and three-digit values are not cut.
    const Case cases[] = {
        { 3, 12, "03 / 12" }, { 0, 0, "01 / 01" }, { -4, -9, "01 / 01" }, { 7, 3, "07 / 03" }, { 123, 200, "123 / 200" },
    };
    for (const auto& c : cases)
    {
        navigator.setPosition (c.position, c.count);
        EXPECT_EQ (navigator.positionText(), c.text);
    }
}

TEST_F (PresetNavigatorTest, LayoutAtTheDesignWidth)
{
    // Across the 452 px design width: a 48 px previous arrow, an 8 px gap, the name from 56 to
    // 284, a gap, next from 292 to 340, a gap, and browse from 348 to 452.
    EXPECT_EQ (navigator.getBounds(), juce::Rectangle<int> (0, 0, 452, 48));
    EXPECT_EQ (navigator.nameArea(), juce::Rectangle<int> (56, 0, 228, 48));
    EXPECT_EQ (navigator.getPreviousButton().getBounds(), juce::Rectangle<int> (0, 0, 48, 48));
    EXPECT_EQ (navigator.getNextButton().getBounds(), juce::Rectangle<int> (292, 0, 48, 48));
    EXPECT_EQ (navigator.getBrowseButton().getBounds(), juce::Rectangle<int> (348, 0, 104, 48));

    navigator.setSize (100, 30); // too narrow: the arrow and the gap come first, nothing overlaps
    EXPECT_EQ (navigator.getPreviousButton().getWidth(), 48);
    EXPECT_TRUE (navigator.nameArea().isEmpty());
    // With too little width the name area gives way first, so the arrows keep their width and
    // never cover each other.
    EXPECT_FALSE (navigator.getNextButton().getBounds().intersects (navigator.getPreviousButton().getBounds()));
}

TEST_F (PresetNavigatorTest, ButtonsCallTheirCallbacksAndCarryTitlesAndTooltips)
{
    juce::StringArray calls;
    navigator.onPrevious = [&] { calls.add ("previous"); };
    navigator.onNext = [&] { calls.add ("next"); };
    navigator.onBrowse = [&] { calls.add ("browse"); };

    // The three clicks are delivered through the message loop, so the order of the callbacks is
    // checked only after all three have run.
    navigator.getPreviousButton().triggerClick();
    navigator.getNextButton().triggerClick();
    navigator.getBrowseButton().triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return calls.size() == 3; }));
    EXPECT_EQ (calls, juce::StringArray ("previous", "next", "browse"));

    struct Case
    {
        juce::Button& button;
        const char* title;
        const char* tooltip;
    };
    const Case cases[] = {
        { navigator.getPreviousButton(), "Previous preset", "Load the previous preset in this category." },
        { navigator.getNextButton(), "Next preset", "Load the next preset in this category." },
        { navigator.getBrowseButton(), "Browse presets", "Open the preset browser." },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (c.button.getTitle(), c.title);
        EXPECT_EQ (c.button.getTooltip(), c.tooltip);
        // Every button takes keyboard focus, so the bar can be reached without a mouse.
        EXPECT_TRUE (c.button.getWantsKeyboardFocus());
    }
    EXPECT_EQ (navigator.getBrowseButton().getButtonText(), "BROWSE");
    EXPECT_EQ (navigator.getTooltip(), "Click name to rename - right-click for preset actions");

    // Unset callbacks are skipped.
    navigator.onNext = nullptr;
    navigator.getNextButton().triggerClick();
    // The click is pumped through before the count is checked; without this the count would match
    // only because the click had not run yet.
    ASSERT_TRUE (pumpPostedMessages()) << "the click was never delivered";
    EXPECT_EQ (calls.size(), 3);
}

TEST_F (PresetNavigatorTest, RenameReportsTheTrimmedNameAndIgnoresBlankOnes)
{
    // Leading spaces and a trailing space and tab are all trimmed before the name is stored and
    // reported.
    typeName ("  Deep Floor \t");
    navigator.commitPresetNameEdit();
    EXPECT_EQ (navigator.getPresetName(), "Deep Floor");
    EXPECT_EQ (renames, juce::StringArray ("Deep Floor"));
    EXPECT_FALSE (navigator.isEditingName());

    // A name that is blank once trimmed is dropped: the old name stays and nothing is reported.
    typeName ("   ");
    navigator.commitPresetNameEdit();
    EXPECT_EQ (navigator.getPresetName(), "Deep Floor");
    EXPECT_EQ (renames.size(), 1);

    navigator.commitPresetNameEdit(); // nothing open: nothing happens
    EXPECT_EQ (renames.size(), 1);
}

// The field opens with the plain name, never the marker, and giving it back
// as it opened (Return, or any other commit) is no rename, however often.
TEST_F (PresetNavigatorTest, CommittingTheNameAsItOpenedRenamesNothing)
{
    // Marking the preset modified means a marker is drawn, so the field must open with the plain
    // name and never the marker.
    navigator.setModified (true);
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        SCOPED_TRACE (attempt);
        navigator.beginPresetNameEdit();
        ASSERT_NE (navigator.getNameEditor(), nullptr);
        EXPECT_EQ (navigator.getNameEditor()->getText(), "Rubber Floor");
        // Even attempts close the field with Return through the message loop, odd ones commit
        // directly; three attempts show that repeating the no-op commit stays a no-op.
        if (attempt % 2 == 0)
            press (juce::KeyPress (juce::KeyPress::returnKey));
        else
            navigator.commitPresetNameEdit();
        EXPECT_FALSE (navigator.isEditingName());
        EXPECT_EQ (navigator.getPresetName(), "Rubber Floor");
        // A commit that changes nothing also leaves the modified flag set.
        EXPECT_TRUE (navigator.isModified());
        EXPECT_TRUE (renames.isEmpty());
    }

    // Surrounding blanks make no new name either.
    typeName (" Rubber Floor ");
    navigator.commitPresetNameEdit();
    EXPECT_TRUE (renames.isEmpty());

    // A name typed with a marker of its own is the user's: kept as typed,
    // and the field opens with it next time.
    typeName ("Rubber Floor *");
    press (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_EQ (renames, juce::StringArray ("Rubber Floor *"));
    EXPECT_EQ (navigator.getPresetName(), "Rubber Floor *");
    navigator.beginPresetNameEdit();
    ASSERT_NE (navigator.getNameEditor(), nullptr);
    EXPECT_EQ (navigator.getNameEditor()->getText(), "Rubber Floor *");
    press (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_EQ (renames.size(), 1);
}

// The marker is drawn after the name and stays when a long name is
// shortened: the ellipsis comes before it, and both end before the position.
TEST_F (PresetNavigatorTest, TheMarkerFollowsTheNameAndSurvivesShortening)
{
    const juce::String longName ("A Very Long Preset Name That Cannot Fit");
    struct Row
    {
        juce::String name;
        bool modified;
        juce::String drawnStart, drawnEnd;
    };
    // Spaces draw no glyph, so "Rubber Floor" is expected as "RubberFloor". "Floor *" when
    // modified ends in two stars, the user's and the marker. A long name ends in the ellipsis,
    // followed by the marker when there is one.
    const Row rows[] {
        { "Rubber Floor", false, "RubberFloor", "RubberFloor" },
        { "Rubber Floor", true, "RubberFloor*", "RubberFloor*" },
        { "Floor *", true, "Floor**", "Floor**" },
        { longName, false, "AVery", "..." },
        { longName, true, "AVery", "...*" },
    };
    // A three-digit position makes the widest position text, which leaves the name the least room.
    navigator.setPosition (123, 200);
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name + (row.modified ? " (modified)" : ""));
        navigator.setPresetName (row.name);
        navigator.setModified (row.modified);
        const auto drawn = drawnName (navigator);
        EXPECT_TRUE (drawn.text.startsWith (row.drawnStart)) << drawn.text;
        EXPECT_TRUE (drawn.text.endsWith (row.drawnEnd)) << drawn.text;
        // The name, ellipsis and marker must end at least 8 px before the position text, with 0.5
        // px of slack; for example, position text at x 300 allows a right edge up to 292.5.
        EXPECT_LE (drawn.right, drawn.positionLeft - 8.0f + 0.5f);
    }
}

TEST_F (PresetNavigatorTest, EscapeKeepsTheOldName)
{
    typeName ("Something Else");
    press (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_FALSE (navigator.isEditingName());
    // Escape discards the typed text, so the preset name and the rename list stay as they were.
    EXPECT_EQ (navigator.getPresetName(), "Rubber Floor");
    EXPECT_TRUE (renames.isEmpty());
}

TEST_F (PresetNavigatorTest, TheEditorCoversTheNameAreaAndNothingIsPaintedUnderIt)
{
    navigator.beginPresetNameEdit();
    auto* editor = navigator.getNameEditor();
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getBounds(), navigator.nameArea());
    EXPECT_EQ (editor->getText(), "Rubber Floor");
    // The whole text is selected when the field opens, so typing replaces the name.
    EXPECT_EQ (editor->getHighlightedRegion().getLength(), editor->getTotalNumChars());
    EXPECT_EQ (editor->getParentComponent(), &navigator);

    navigator.beginPresetNameEdit(); // a second click changes nothing
    EXPECT_EQ (navigator.getNameEditor(), editor);

    RecordingContext context;
    juce::Graphics g (context);
    navigator.paint (g);
    // While the field is open, paint draws nothing at all, not just the name, so nothing shows
    // through the editor.
    EXPECT_TRUE (context.operations().empty());

    navigator.cancelPresetNameEdit();
    navigator.paint (g);
    // The same context is reused; the first paint recorded nothing, so these glyphs come from the
    // paint after cancelling.
    EXPECT_FALSE (context.glyphs().empty());
}

TEST_F (PresetNavigatorTest, ClicksOnTheNameRenameOrAskForTheActionsMenu)
{
    SyntheticMouse mouse (navigator);
    mouse.click ({ 150.0f, 24.0f }, juce::ModifierKeys::rightButtonModifier); // no handler: nothing
    EXPECT_FALSE (navigator.isEditingName());

    juce::Component* asked = nullptr;
    navigator.setPresetActionsHandler ([&] (juce::Component& c) { asked = &c; });
    // A right-click on the name calls the handler with the navigator itself and does not open the
    // rename field.
    mouse.click ({ 150.0f, 24.0f }, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ (asked, &navigator);
    EXPECT_FALSE (navigator.isEditingName());

    asked = nullptr;
    mouse.click ({ 300.0f, 24.0f }, juce::ModifierKeys::rightButtonModifier); // over the next button's area
    // x 20 is inside the previous button's 48 px, so this left click is off the name and must not
    // open the field.
    mouse.click ({ 20.0f, 24.0f });
    EXPECT_EQ (asked, nullptr);
    EXPECT_FALSE (navigator.isEditingName());

    mouse.click ({ 150.0f, 24.0f });
    // Only a left click inside the name area opens the rename field.
    EXPECT_TRUE (navigator.isEditingName());
}

TEST_F (PresetNavigatorTest, HoverFollowsTheNameArea)
{
    navigator.mouseMove (makeMouseEvent (navigator, { { 150.0f, 24.0f } }));
    EXPECT_TRUE (navigator.isNameHovered());
    navigator.mouseMove (makeMouseEvent (navigator, { { 20.0f, 24.0f } }));
    EXPECT_FALSE (navigator.isNameHovered());
    navigator.mouseMove (makeMouseEvent (navigator, { { 150.0f, 24.0f } }));
    // Leaving the component clears the hover even though the last move was over the name.
    navigator.mouseExit (makeMouseEvent (navigator, { { 500.0f, 24.0f } }));
    EXPECT_FALSE (navigator.isNameHovered());
}

} // namespace skelda::widgets::test
