/*
 * Tests for the editor's display scale. The window is the 1368 by 904 design content scaled by a
 * transform, with Ctrl shortcuts stepping between 0.75, 1.0, 1.25 and 1.5. A host resize also sets
 * the scale, and the scale is stored under displayScale and shown by the settings panel. The
 * editor's constrainer snaps proposed window bounds to the design aspect within those limits,
 * keeping the edge opposite the one dragged in place.
 */
#include "support/EditorFixture.h"

#include <cmath>

namespace velmora::test
{
namespace
{
using ui::Editor;

// The window is the design size times the scale, rounded, while the content keeps its design
// bounds and is scaled only through its transform's mat00. At 1.25 that gives 1710 by 1130.
void expectWindowAtScale (Editor& editor, float scale)
{
    EXPECT_NEAR (editor.getDisplayScale(), scale, 1.0e-3f);
    EXPECT_EQ (editor.getWidth(), juce::roundToInt (1368.0 * editor.getDisplayScale()));
    EXPECT_EQ (editor.getHeight(), juce::roundToInt (904.0 * editor.getDisplayScale()));
    EXPECT_EQ (editor.getContent().getBounds(), juce::Rectangle<int> (0, 0, 1368, 904));
    EXPECT_NEAR (editor.getContent().getTransform().mat00, editor.getDisplayScale(), 1.0e-6f);
}

using ScaleKeyTest = EditorTest;

// Plus at 1.5 and minus at 0.75 stay put at the ends. From 1.1, set by a window size, plus goes up
// to 1.25 and minus down to 1.0. '=' acts as plus, '_' as minus and '0' resets to 1.0. With key
// code 0 or 0x1234 the character decides the step.
TEST_F (ScaleKeyTest, CtrlKeysStepThroughTheFourScales)
{
    struct Row
    {
        float start;
        bool startFromWindowSize; // as when the host resized the window
        int keyCode;
        juce::juce_wchar character;
        float expected;
    };
    const Row rows[] {
        { 1.5f, false, '+', '+', 1.5f },
        { 0.75f, false, '-', '-', 0.75f },
        { 1.1f, true, '+', '+', 1.25f },
        { 1.1f, true, '-', '-', 1.0f },
        { 1.0f, false, '=', '=', 1.25f },
        { 1.25f, false, '_', '_', 1.0f },
        { 1.25f, false, '0', '0', 1.0f },
        { 0.75f, false, 0, '+', 1.0f }, // X11: a Ctrl combination with another key code
        { 1.0f, false, 0x1234, '-', 0.75f },
    };

    auto& editor = openEditor();
    for (const auto& row : rows)
    {
        SCOPED_TRACE (juce::String (row.start) + " " + juce::String::charToString (row.character));
        // At 1.1 the window becomes 1505 by 994, from 1504.8 and 994.4 rounded.
        if (row.startFromWindowSize)
            editor.setSize (juce::roundToInt (1368 * row.start), juce::roundToInt (904 * row.start));
        else
            editor.setDisplayScale (row.start);

        EXPECT_TRUE (press (row.keyCode, ctrl(), row.character));
        expectWindowAtScale (editor, row.expected);
        settleSettings();
        EXPECT_NEAR (home.storedValue ("displayScale").value_or ("").getDoubleValue(), row.expected, 1.0e-6);
        EXPECT_NEAR (editor.getSettingsPanel().getScale(), row.expected, 1.0e-6f);
    }
}

// Plus and z without Ctrl, and Ctrl with an unbound letter, are not consumed, and the scale stays
// at 1.0.
TEST_F (ScaleKeyTest, KeysWithoutCtrlAreLeftToOthers)
{
    auto& editor = openEditor();
    EXPECT_FALSE (press ('+', {}, '+'));
    EXPECT_FALSE (press ('z', {}, 'z'));
    EXPECT_FALSE (press ('q', ctrl(), 'q'));
    EXPECT_FLOAT_EQ (editor.getDisplayScale(), 1.0f);
}

// 1505 by 994 reads back as a scale of about 1.1. The value is stored, so the next editor opens at
// width 1505 and keeps the content at design size.
TEST_F (ScaleKeyTest, AWindowResizeBecomesTheStoredScale)
{
    auto& editor = openEditor();
    editor.setSize (1505, 994);

    EXPECT_NEAR (editor.getDisplayScale(), 1.1f, 1.0e-3f);
    EXPECT_NEAR (editor.getSettingsPanel().getScale(), 1.1f, 1.0e-3f);
    settleSettings();
    EXPECT_NEAR (home.storedValue ("displayScale").value_or ("").getDoubleValue(), 1.1, 1.0e-3);
    EXPECT_EQ (editor.getContent().getBounds(), juce::Rectangle<int> (0, 0, 1368, 904));

    closeEditor();
    auto& next = openEditor();
    EXPECT_NEAR (next.getDisplayScale(), 1.1f, 1.0e-3f);
    EXPECT_EQ (next.getWidth(), 1505);
}

// The constrainer's own maths, through the editor's constrainer.
TEST_F (ScaleKeyTest, ConstrainerSnapsToTheDesignAtAScale)
{
    // The anchor names which edges must keep their previous place once the size is snapped.
    enum Anchor
    {
        topLeft,     // dragging the bottom-right corner
        rightEdge,   // dragging the left edge
        bottomEdge,  // dragging the top edge
        bottomRight, // dragging the top-left corner
    };
    struct Row
    {
        const char* what;
        juce::Rectangle<int> proposed;
        bool top, left, bottom, right;
        juce::Point<int> expectedSize;
        Anchor anchor;
    };
    // The previous window is at design size, so its right edge is 1468 and its bottom edge 1004.
    const juce::Rectangle<int> previous { 100, 100, 1368, 904 };
    // Too large clamps to 1.5, giving 2052 by 1356, and too small to 0.75, giving 1026 by 678.
    // Dragging only one edge still scales both sides: a 1710 width pulls the height to 1130.
    const Row rows[] {
        { "exact 1.25", { 100, 100, 1710, 1130 }, false, false, true, true, { 1710, 1130 }, topLeft },
        { "too large", { 100, 100, 4000, 3000 }, false, false, true, true, { 2052, 1356 }, topLeft },
        { "too small", { 100, 100, 500, 300 }, false, false, true, true, { 1026, 678 }, topLeft },
        { "left edge", { -242, 100, 1710, 904 }, false, true, false, false, { 1710, 1130 }, rightEdge },
        { "top edge", { 100, -126, 1368, 1130 }, true, false, false, false, { 1710, 1130 }, bottomEdge },
        { "top-left corner", { -242, -126, 1710, 1130 }, true, true, false, false, { 1710, 1130 }, bottomRight },
        { "left edge, too small", { 1000, 100, 468, 904 }, false, true, false, false, { 1026, 678 }, rightEdge },
    };

    auto& editor = openEditor();
    auto* constrainer = editor.getConstrainer();
    ASSERT_NE (constrainer, nullptr);

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        auto bounds = row.proposed;
        // The limit rectangle is wide enough that only the scale range bounds the result.
        constrainer->checkBounds (bounds, previous, { -10000, -10000, 20000, 20000 }, row.top, row.left, row.bottom,
                                  row.right);
        EXPECT_EQ (bounds.getWidth(), row.expectedSize.x);
        EXPECT_EQ (bounds.getHeight(), row.expectedSize.y);

        if (row.anchor == topLeft)
        {
            EXPECT_EQ (bounds.getTopLeft(), previous.getTopLeft());
        }
        if (row.anchor == rightEdge || row.anchor == bottomRight)
        {
            EXPECT_EQ (bounds.getRight(), previous.getRight());
        }
        if (row.anchor == bottomEdge || row.anchor == bottomRight)
        {
            EXPECT_EQ (bounds.getBottom(), previous.getBottom());
        }
    }
}

// From 1500 by 900 the mean of the two ratios is about 1.046, so the result is 1431 by 946 within
// half a pixel. The scale is recomputed from the resulting bounds, so the checks are that the size
// sits on the rounded design size for its own scale, that the aspect stays close to the design's,
// and that the top-left corner does not move.
TEST_F (ScaleKeyTest, AHostSizeOffTheAspectRatioLandsOnARoundedDesignSize)
{
    auto& editor = openEditor();
    auto bounds = juce::Rectangle<int> (0, 0, 1500, 900);
    editor.getConstrainer()->checkBounds (bounds, { 0, 0, 1368, 904 }, { 0, 0, 5000, 5000 }, false, false, true, true);

    const auto scale = std::clamp (((double) bounds.getWidth() / 1368 + (double) bounds.getHeight() / 904) / 2, 0.75, 1.5);
    EXPECT_NEAR (bounds.getWidth(), 1368 * scale, 0.5 + 1.0e-9);
    EXPECT_NEAR (bounds.getHeight(), 904 * scale, 0.5 + 1.0e-9);
    EXPECT_NEAR ((double) bounds.getWidth() / bounds.getHeight(), 1368.0 / 904.0, 2.0e-3);
    EXPECT_EQ (bounds.getPosition(), juce::Point<int> (0, 0));
}

} // namespace
} // namespace velmora::test
