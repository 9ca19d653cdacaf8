/*
 * Exercises BipolarBar, a bar whose value runs from -1 to +1, through a synthetic mouse, key
 * presses, typed text and a recording graphics context. The fixture wires drag start, drag end and
 * value change into one log string, so each test can compare the exact callback sequence; for
 * example, "[vv]" is one gesture with two value changes. layOut paints once into a throwaway
 * context, and the chip-area checks call it first so the area reflects the current settings.
 */
#include "kit/BipolarBar.h"
#include "kit/Theme.h"
#include "kit/support/KitFixture.h"

namespace skelda::widgets::test
{

// A bar that logs its callbacks in order: "[" start, "]" end, values between.
class BipolarBarTest : public KitTest
{
protected:
    BipolarBarTest()
    {
        bar.setInteractive (true);
        bar.onDragStart = [this] { log += "["; };
        bar.onDragEnd = [this] { log += "]"; };
        bar.onValueChange = [this] (float v)
        {
            values.push_back (v);
            log += "v";
        };
    }

    void layOut()
    {
        RecordingContext context;
        juce::Graphics g (context);
        bar.paint (g);
    }

    BipolarBar bar;
    juce::String log;
    std::vector<float> values;
    // Declared after bar; members are built in declaration order, so bar exists when the mouse is
    // built around it.
    SyntheticMouse mouse { bar };
};

TEST_F (BipolarBarTest, PointerMapsAcrossTheTrackWidthOnly)
{
    struct Case
    {
        int trackWidth;
        float x;
        float expected;
    };
    // The cases fit value = 2 * x / trackWidth - 1, clamped to the range -1 to +1: 204 of 272
    // gives 0.5, 68 gives -0.5, and 200 of 100 clamps to 1.
    const Case cases[] = {
        { 272, 204, 0.5f }, { 272, 0, -1.0f }, { 272, 300, 1.0f }, { 272, 68, -0.5f }, { 272, 136, 0.0f }, { 100, 75, 0.5f }, { 100, 200, 1.0f },
    };

    for (const auto& c : cases)
    {
        bar.setTrackWidth (c.trackWidth);
        EXPECT_FLOAT_EQ (bar.valueForPointerX ((int) c.x), c.expected) << c.trackWidth << " " << c.x;
    }

    bar.setTrackWidth (272);
    bar.setValue (0.25f);
    log.clear();
    // The press at 204 moves 0.25 to 0.5 and the drag to 0 moves it to -1, giving two values; the
    // release adds none.
    mouse.down ({ 204, 22 });
    mouse.drag ({ 0, 22 });
    mouse.up ({ 0, 22 });
    EXPECT_EQ (log, "[vv]");
    EXPECT_FLOAT_EQ (bar.getValue(), -1.0f);
    log.clear();
    mouse.down ({ 300, 22 }); // past the track (on the read-out): clamped
    mouse.up ({ 300, 22 });
    EXPECT_EQ (log, "[v]");
    EXPECT_FLOAT_EQ (bar.getValue(), 1.0f);

    // Widths below 1 are raised to 1.
    bar.setTrackWidth (0);
    EXPECT_EQ (bar.getTrackWidth(), 1);
    bar.setTrackWidth (-5);
    EXPECT_EQ (bar.getTrackWidth(), 1);
}

TEST_F (BipolarBarTest, ReadoutsRoundAndNeverShowASignedZero)
{
    struct Case
    {
        float value;
        const char* text;
    };
    // Values of ±0.004 round to 0 and show "0%" with no sign; positive values carry a "+".
    const Case cases[] = {
        { 0.004f, "0%" }, { -0.004f, "0%" }, { 0.0f, "0%" }, { -0.25f, "-25%" }, { 0.25f, "+25%" }, { 1.0f, "+100%" }, { -1.0f, "-100%" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (BipolarBar::readoutText (c.value), c.text) << c.value;
}

TEST_F (BipolarBarTest, KeysAndWheelBracketEveryChangeEvenWithoutOne)
{
    struct Case
    {
        float start;
        int key;
        const char* log;
        float end;
    };
    // At +1, right and up cannot move, yet still log "[]"; left from 1 to 0.98 shows a key step of
    // 0.02; return resets to 0, and space at 0 changes nothing.
    const Case cases[] = {
        { 1.0f, juce::KeyPress::rightKey, "[]", 1.0f },   { 1.0f, juce::KeyPress::upKey, "[]", 1.0f },
        { 1.0f, juce::KeyPress::leftKey, "[v]", 0.98f },  { -1.0f, juce::KeyPress::downKey, "[]", -1.0f },
        { 0.5f, juce::KeyPress::returnKey, "[v]", 0.0f }, { 0.0f, juce::KeyPress::spaceKey, "[]", 0.0f },
    };

    for (const auto& c : cases)
    {
        bar.setValue (c.start);
        log.clear();
        EXPECT_TRUE (bar.keyPressed (juce::KeyPress (c.key)));
        EXPECT_EQ (log, c.log) << c.key;
        EXPECT_NEAR (bar.getValue(), c.end, 1e-6f) << c.key;
    }
    // An unhandled key returns false, so it can pass on to other handlers.
    EXPECT_FALSE (bar.keyPressed (juce::KeyPress ('a')));

    bar.setValue (0.0f);
    log.clear();
    // A wheel delta of 0.5 moves the value from 0 to 0.05.
    mouse.wheel ({ 100, 22 }, 0.5f);
    EXPECT_EQ (log, "[v]");
    EXPECT_NEAR (bar.getValue(), 0.05f, 1e-6f);
}

TEST_F (BipolarBarTest, NonInteractiveBarsIgnoreInputAndDrawNoRing)
{
    bar.setInteractive (false);
    EXPECT_FALSE (bar.getWantsKeyboardFocus());
    bar.setValue (0.3f);
    mouse.enter ({ 10, 22 });
    mouse.down ({ 10, 22 });
    mouse.up ({ 10, 22 });
    mouse.doubleClick ({ 10, 22 });
    mouse.wheel ({ 10, 22 }, 1.0f);
    EXPECT_FALSE (bar.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_TRUE (log.isEmpty());
    EXPECT_FLOAT_EQ (bar.getValue(), 0.3f);

    // The ring is detected as an outline drawn in the theme's textMuted colour.
    const auto mutedOutline = [] (const RecordedOp& op)
    { return op.isOutline() && op.colour() == currentTheme().colour (ColourRole::textMuted); };
    RecordingContext idle;
    {
        juce::Graphics g (idle);
        bar.paint (g);
    }
    EXPECT_TRUE (idle.matching (mutedOutline).empty());

    // Turning interactivity back on, with nothing else changed, brings exactly one ring back.
    bar.setInteractive (true);
    RecordingContext hovered;
    {
        juce::Graphics g (hovered);
        bar.paint (g);
    }
    EXPECT_EQ (hovered.matching (mutedOutline).size(), 1u);
}

TEST_F (BipolarBarTest, TheChipSitsRightOfTheTrackAndTakesTypedPercent)
{
    layOut();
    // 328 px wide, track 272: text at 280 (8 px gap), 48 px wide, grown by 2.
    EXPECT_EQ (bar.getChipArea(), juce::Rectangle<int> (278, -2, 52, 48));

    bar.setValue (0.1f);
    // The double-click at x 300 falls inside the chip, so it opens the editor; the editor text has
    // no % sign.
    bar.mouseDoubleClick (makeMouseEvent (bar, { { 300, 22 } }));
    ASSERT_TRUE (bar.isEditing());
    EXPECT_EQ (bar.getEditor()->getText(), "+10");

    EXPECT_EQ (bar.getEditor()->getBounds(), bar.getChipArea());
    log.clear();
    // Typed -40 becomes -0.4, committed as one bracketed gesture.
    bar.getEditor()->setText ("-40");
    bar.getEditor()->onReturnKey();
    EXPECT_FALSE (bar.isEditing());
    EXPECT_EQ (log, "[v]");
    EXPECT_NEAR (bar.getValue(), -0.4f, 1e-6f);
    bar.commitText ("250"); // clamped to +100
    EXPECT_NEAR (bar.getValue(), 1.0f, 1e-6f);
    log.clear();
    // Text that does not parse fires no callbacks at all.
    bar.commitText ("lots");
    EXPECT_TRUE (log.isEmpty());

    // Without the chip, a double-click anywhere resets.
    bar.setShowValueChip (false);
    layOut();
    EXPECT_TRUE (bar.getChipArea().isEmpty());
    log.clear();
    bar.mouseDoubleClick (makeMouseEvent (bar, { { 300, 22 } }));
    EXPECT_EQ (log, "[v]");
    EXPECT_FLOAT_EQ (bar.getValue(), 0.0f);
}

TEST_F (BipolarBarTest, ADragCutShortStillEndsTheGesture)
{
    mouse.enter ({ 100, 22 });
    mouse.down ({ 100, 22 });
    // Leaving mid-drag closes the gesture, so the press's "[v]" is followed by "]" here.
    mouse.exit ({ 100, 60 });
    EXPECT_EQ (log, "[v]");
    EXPECT_FALSE (bar.isDragging());

    mouse.up ({ 100, 60 }); // the release after the exit ends nothing twice
    EXPECT_EQ (log, "[v]");

    log.clear();
    mouse.exit ({ 100, 60 }); // no drag: nothing to end
    EXPECT_TRUE (log.isEmpty());
}

TEST_F (BipolarBarTest, AValueFedAgainCostsNoPaint)
{
    // 0.4 repaints; the repeated 0.4 does not; 3.0 clamps to 1.0 and repaints; the final 1.0
    // matches the clamped value, so the count is 2.
    bar.setVisible (true);
    auto& repaints = installRepaintCounter (bar);
    repaints.reset();
    bar.setValue (0.4f);
    bar.setValue (0.4f);
    bar.setValue (3.0f);
    bar.setValue (1.0f);
    EXPECT_EQ (repaints.count(), 2);
    EXPECT_EQ (bar.getValue(), 1.0f);
}

} // namespace skelda::widgets::test
