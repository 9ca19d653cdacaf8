/*
 * Tests WaveStrip, a grid of ten toggle cells that picks one oscillator's wave shape, together
 * with the shape drawings it uses. The fixture builds the strip for oscillator 1 at 296 x 36 and
 * sets the choice parameter through the host-notifying path. Its selection follows the parameter
 * only after the message loop turns, so each change waits with pumpUntil before checking a cell.
 * The tests cover stepping by arrows and wheel with wraparound, mouse and keyboard selection with
 * balanced gestures, and the absence of a write when nothing changes. They also cover the two-row
 * layout, cell names and tooltips, and shape paths that ignore the DCW depth and fall back to the
 * sawtooth.
 */
#include "kit/support/KitFixture.h"
#include "processor/PluginProcessor.h"
#include "ui/pages/WaveStrip.h"

namespace velmora::test
{
namespace
{
using skelda::widgets::test::GestureCounter;
using skelda::widgets::test::SyntheticMouse;
using ui::widgets::WaveStrip;

class WaveStripTest : public skelda::widgets::test::KitTest
{
protected:
    // A non-zero size is needed for the cells to get any layout; the last layout test shows a zero
    // size skips it.
    WaveStripTest() { strip.setSize (296, 36); }

    juce::AudioParameterChoice& wave()
    {
        // The dereference assumes osc1Wave is registered as a choice parameter.
        return *dynamic_cast<juce::AudioParameterChoice*> (processor.parameters.getParameter ("osc1Wave"));
    }

    void setWave (int index)
    {
        wave().setValueNotifyingHost (wave().convertTo0to1 ((float) index));
        // The highlighted cell changes only after the message loop runs, so this waits until the
        // target cell shows as selected.
        ASSERT_TRUE (pumpUntil ([&] { return strip.getCell (index).getToggleState(); }));
    }

    // Returns the indices of every toggled cell, so a comparison with a single-element vector also
    // proves that no other cell is lit.
    std::vector<int> selectedCells()
    {
        std::vector<int> selected;
        for (int i = 0; i < WaveStrip::numCells; ++i)
            if (strip.getCell (i).getToggleState())
                selected.push_back (i);
        return selected;
    }

    VelmoraAudioProcessor processor;
    // The second argument picks the oscillator: 1 drives osc1Wave, as the title test confirms.
    WaveStrip strip { processor.parameters, 1 };
};

TEST_F (WaveStripTest, ArrowsAndWheelStepThroughTheShapesAndWrapAround)
{
    using juce::KeyPress;
    struct Row
    {
        const char* what;
        int from;
        std::function<bool (WaveStrip&)> input;
        int expected;
        bool consumed;
    };
    const auto key = [] (int code, juce::ModifierKeys mods = {})
    { return [=] (WaveStrip& s) { return s.keyPressed (KeyPress (code, mods, 0)); }; };
    const auto wheel = [] (float deltaY)
    {
        return [=] (WaveStrip& s)
        {
            SyntheticMouse (s).wheel ({ 10.0f, 10.0f }, deltaY);
            // The wheel lambda reports true itself, so for wheel rows only the resulting index is
            // checked.
            return true;
        };
    };

    // Right and up step forward and left and down step back, wrapping between 0 and 9. A positive
    // wheel delta steps back and a negative one steps forward. Arrows with a modifier and other
    // keys are not consumed.
    const Row rows[] {
        { "right from the last", 9, key (KeyPress::rightKey), 0, true },
        { "up", 3, key (KeyPress::upKey), 4, true },
        { "left from the first", 0, key (KeyPress::leftKey), 9, true },
        { "down", 5, key (KeyPress::downKey), 4, true },
        { "wheel up from the first", 0, wheel (0.25f), 9, true },
        { "wheel down from the last", 9, wheel (-0.25f), 0, true },
        { "wheel not turned", 4, wheel (0.0f), 4, true },
        { "shift + right", 4, key (KeyPress::rightKey, juce::ModifierKeys::shiftModifier), 4, false },
        { "ctrl + left", 4, key (KeyPress::leftKey, juce::ModifierKeys::ctrlModifier), 4, false },
        { "alt + up", 4, key (KeyPress::upKey, juce::ModifierKeys::altModifier), 4, false },
        { "another key", 4, key ('a'), 4, false },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        setWave (row.from);
        EXPECT_EQ (row.input (strip), row.consumed);
        EXPECT_EQ (wave().getIndex(), row.expected);
    }
}

TEST_F (WaveStripTest, ACellSelectsOnlyWhenReleasedInsideIt)
{
    setWave (2);
    GestureCounter gestures (wave());
    auto& cell = strip.getCell (5);
    SyntheticMouse mouse (cell);
    const auto centre = cell.getLocalBounds().getCentre().toFloat();

    // Dragging off the cell and releasing outside it must cancel the selection without opening a
    // gesture.
    mouse.down (centre);
    mouse.drag ({ -20.0f, centre.y });
    mouse.up ({ -20.0f, centre.y });
    EXPECT_EQ (wave().getIndex(), 2) << "released outside";
    EXPECT_EQ (gestures.begins, 0);

    mouse.down (centre);
    mouse.up (centre);
    EXPECT_EQ (wave().getIndex(), 5);
    // A release inside writes the value inside exactly one begin/end gesture.
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_TRUE (gestures.balanced());
    EXPECT_EQ (gestures.changesOutsideGesture, 0);
    // After the release the cell stays in the hovered state, because the pointer is still over it.
    EXPECT_EQ (cell.getState(), juce::Button::buttonOver);
}

TEST_F (WaveStripTest, AFocusedCellTakesReturnAndSpaceAsAClick)
{
    struct Case
    {
        const char* what;
        int cell;
        std::function<bool (juce::Component&)> press; // whether the key was used
    };
    const Case cases[] {
        { "Return", 3, [] (juce::Component& c) { return c.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)); } },
        { "Space", 6, [] (juce::Component& c) { return c.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        setWave (0);
        GestureCounter gestures (wave());
        // The key goes straight to the cell, which must report it as used.
        EXPECT_TRUE (c.press (strip.getCell (c.cell)));
        EXPECT_TRUE (pumpUntil ([&] { return wave().getIndex() == c.cell; }));
        EXPECT_EQ (gestures.begins, 1);
        EXPECT_TRUE (gestures.balanced());
        // Waits for the strip to show only the chosen cell; this follows the parameter a loop turn
        // later.
        EXPECT_TRUE (pumpUntil ([&] { return selectedCells() == std::vector<int> { c.cell }; }));
    }

    // Arrows still reach the strip; a disabled strip's cells take nothing.
    const auto keyOnCell = [this] (int cell, int key)
    { return static_cast<juce::Component&> (strip.getCell (cell)).keyPressed (juce::KeyPress (key)); };
    EXPECT_FALSE (keyOnCell (2, juce::KeyPress::rightKey));
    setWave (0);
    strip.setEnabled (false);
    // Once the strip is disabled its cells refuse Return; settle then flushes any queued message,
    // so an unchanged index proves nothing was written.
    EXPECT_FALSE (keyOnCell (4, juce::KeyPress::returnKey));
    settle();
    EXPECT_EQ (wave().getIndex(), 0);
}

TEST_F (WaveStripTest, ReleasingOnTheSelectedCellWritesNothing)
{
    setWave (7);
    // copyState flushes pending parameter values into the state tree, so clearing undo history
    // afterwards starts from a clean baseline.
    processor.parameters.copyState();
    processor.undoManager.clearUndoHistory();
    GestureCounter gestures (wave());

    auto& cell = strip.getCell (7);
    SyntheticMouse (cell).click (cell.getLocalBounds().getCentre().toFloat());
    // Flushing again means any write made by the click would reach the undo manager before canUndo
    // is checked.
    processor.parameters.copyState();

    EXPECT_EQ (gestures.begins, 0);
    EXPECT_TRUE (gestures.values.empty());
    EXPECT_FALSE (processor.undoManager.canUndo());
}

TEST_F (WaveStripTest, SelectionFollowsTheParameterAfterALoopTurn)
{
    for (int index : { 6, 0, 9, 3 })
    {
        wave().setValueNotifyingHost (wave().convertTo0to1 ((float) index));
        // Immediately after the write the cells still show the old selection, which proves the
        // update waits for the listener's loop turn.
        EXPECT_NE (selectedCells(), std::vector<int> { index }) << "not before the listener ran";
        ASSERT_TRUE (pumpUntil ([&] { return selectedCells() == std::vector<int> { index }; })) << index;
    }
}

TEST_F (WaveStripTest, CellsFormTwoRowsOfFiveWithEightPixelGaps)
{
    for (const auto& size : { juce::Point<int> { 296, 36 }, juce::Point<int> { 500, 120 } })
    {
        strip.setSize (size.x, size.y);
        SCOPED_TRACE (size.toString());
        for (int i = 0; i < WaveStrip::numCells; ++i)
        {
            const auto b = strip.getCell (i).getBounds();
            const auto column = i % 5;
            EXPECT_EQ (b.getY(), i < 5 ? 0 : size.y - b.getHeight()) << i;
            // Four 8 px gaps across and one down: at 296 x 36 each cell is (296 - 32) / 5 = 52.8
            // wide and (36 - 8) / 2 = 14 tall, so integer rounding needs the tolerances.
            EXPECT_NEAR (b.getHeight(), (size.y - 8) / 2.0, 0.5) << i;
            EXPECT_NEAR (b.getWidth(), (size.x - 32) / 5.0, 1.0) << i;
            if (column == 0)
                EXPECT_EQ (b.getX(), 0);
            else
                EXPECT_NEAR (b.getX() - strip.getCell (i - 1).getRight(), 8, 1) << i;
            if (column == 4)
            {
                // The fifth column is flush with the strip's right edge, so rounding leftovers go
                // into the gaps or widths, not a margin.
                EXPECT_EQ (b.getRight(), size.x);
            }
        }
        EXPECT_NEAR (strip.getCell (5).getY() - strip.getCell (0).getBottom(), 8, 1);
    }

    const auto before = strip.getCell (3).getBounds();
    strip.setSize (0, 36);
    // Resizing to zero width leaves the cells exactly where they were.
    EXPECT_EQ (strip.getCell (3).getBounds(), before) << "no layout without a size";
}

TEST_F (WaveStripTest, CellsAreNamedAfterTheirShapes)
{
    const char* names[] { "Sawtooth",      "Square",          "Pulse",
                          "Short pulse",   "Half sine",       "Resonant saw",
                          "Resonant triangle", "Resonant trapezoid", "Pulse-width modulation",
                          "Resonant pulse" };
    for (int i = 0; i < WaveStrip::numCells; ++i)
    {
        EXPECT_EQ (strip.getCell (i).getTitle(), names[i]);
        EXPECT_EQ (strip.getCell (i).getTooltip(), names[i]);
        // Cells do not toggle themselves on click; their lit state comes only from the parameter.
        EXPECT_FALSE (strip.getCell (i).getClickingTogglesState());
    }
    EXPECT_EQ (strip.getTitle(), "Oscillator 1 wave selector");
    EXPECT_EQ (WaveStrip (processor.parameters, 2).getTitle(), "Oscillator 2 wave selector");

    // Index 12 is out of range and falls back to the sawtooth name.
    EXPECT_EQ (ui::widgets::WaveCell (12).getTooltip(), "Sawtooth") << "an unknown shape is shown as the saw";
}

TEST_F (WaveStripTest, ShapeDrawingsDoNotFollowTheOscillatorsDcw)
{
    const auto setUnits = [this] (const char* id, float value)
    {
        auto* p = processor.parameters.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (value));
    };
    setUnits ("osc1Wave", 0.0f);
    setUnits ("osc2Wave", 0.0f);
    // Oscillator 1 gets DCW depth 0 and oscillator 2 gets depth 1, the two extremes.
    setUnits ("osc1DcwDepth", 0.0f);
    setUnits ("osc2DcwDepth", 1.0f);
    WaveStrip second { processor.parameters, 2 };
    second.setSize (296, 36);
    // Lets both strips pick up the parameter state before they are drawn.
    settle();

    for (int shape : { 5, 6, 7, 9 })
    {
        SCOPED_TRACE (shape);
        // Identical images at the two depths show that the resonant and pulse drawings do not
        // depend on DCW.
        EXPECT_TRUE (skelda::widgets::test::sameImage (skelda::widgets::test::snapshot (strip.getCell (shape)),
                                                       skelda::widgets::test::snapshot (second.getCell (shape))));
        EXPECT_FALSE (ui::widgets::waveShapePath (shape).isEmpty());
        const auto box = ui::widgets::waveShapePath (shape).getBounds();
        // Each path fits a box 28 wide with y between 0.5 and 8.5.
        EXPECT_GE (box.getY(), 0.5f - 0.01f);
        EXPECT_LE (box.getBottom(), 8.5f + 0.01f);
        EXPECT_NEAR (box.getWidth(), 28.0f, 0.01f);
    }

    for (int outside : { -1, 10, 99 })
        EXPECT_EQ (ui::widgets::waveShapePath (outside), ui::widgets::waveShapePath (0)) << outside;
}

} // namespace
} // namespace velmora::test
