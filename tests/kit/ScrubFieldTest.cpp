/*
 * Tests ScrubField, a slider attached to a parameter and built in six numbered variants, through
 * its layout, mouse and keyboard input, typed entry, painting, modulation drops, menu results,
 * tooltip and MIDI-learn pulse. The fixture attaches each field to the processor's amount
 * parameter and sets and reads that parameter's normalised value, so the checks follow the
 * parameter, not the slider. Many tests paint a field once before acting, because the value-text
 * bounds that clicks, cursors and typed entry depend on are known only after painting.
 * GestureCounter watches the parameter, so the tests can check that each input makes balanced
 * gestures and no change outside one.
 */
#include "kit/Clipboard.h"
#include "kit/InlineValueEditor.h"
#include "kit/ScrubField.h"
#include "kit/Theme.h"
#include "kit/Typography.h"
#include "kit/support/DrawnBar.h"
#include "kit/support/FakeClipboard.h"
#include "kit/support/KitFixture.h"

#include <algorithm>
#include <set>

namespace skelda::widgets::test
{
namespace
{
namespace menu_ids = modulation::menu_ids;

// Fills drawn as circles of the given diameter.
int circlesOfDiameter (const RecordingContext& context, float diameter)
{
    // Compares only the bounds of each fill, within 0.01 px in both directions, so a square fill
    // of that size is counted too.
    int count = 0;
    for (const auto& op : context.fills())
    {
        const auto b = op.bounds();
        if (std::abs (b.getWidth() - diameter) < 0.01f && std::abs (b.getHeight() - diameter) < 0.01f)
            ++count;
    }
    return count;
}
} // namespace

class ScrubFieldTest : public ParameterKitTest
{
protected:
    std::unique_ptr<ScrubField> make (int variant, bool bipolar = false)
    {
        // Each field is attached to ids::amount in the fixture's tree, so its value is the
        // parameter's.
        auto field = std::make_unique<ScrubField> (variant, bipolar);
        field->attach (tree, ids::amount);
        return field;
    }

    // Set through the host-notifying call so that the attachment, and any GestureCounter, see the
    // change as they would see a host change.
    void setAmount (float normalised) { processor.parameter (ids::amount).setValueNotifyingHost (normalised); }
    float amount() { return processor.parameter (ids::amount).getValue(); }
};

TEST_F (ScrubFieldTest, EachVariantHasItsSizeStyleAndDragMode)
{
    struct Case
    {
        int variant, width, height;
        juce::Slider::SliderStyle style;
        bool velocity;
        juce::MouseCursor::StandardCursorType cursor;
    };
    // Variants 0 to 3 drag vertically by velocity; variant 4 is a horizontal bar and variant 5 a
    // vertical column, and both of these follow the pointer.
    const Case cases[] = {
        { 0, 104, 24, juce::Slider::LinearVertical, true, juce::MouseCursor::UpDownResizeCursor },
        { 1, 160, 24, juce::Slider::LinearVertical, true, juce::MouseCursor::UpDownResizeCursor },
        { 2, 104, 24, juce::Slider::LinearVertical, true, juce::MouseCursor::UpDownResizeCursor },
        { 3, 104, 48, juce::Slider::LinearVertical, true, juce::MouseCursor::UpDownResizeCursor },
        { 4, 216, 24, juce::Slider::LinearHorizontal, false, juce::MouseCursor::LeftRightResizeCursor },
        { 5, 48, 152, juce::Slider::LinearVertical, false, juce::MouseCursor::UpDownResizeCursor },
    };

    for (const auto& c : cases)
    {
        ScrubField field (c.variant, false);
        EXPECT_EQ (field.getWidth(), c.width) << c.variant;
        EXPECT_EQ (field.getHeight(), c.height) << c.variant;
        EXPECT_EQ (field.getSliderStyle(), c.style) << c.variant;
        EXPECT_EQ (field.getVelocityBasedMode(), c.velocity) << c.variant;
        // Snapping to the pointer is the exact opposite of velocity mode in every variant, and the
        // mode can never be swapped.
        EXPECT_EQ (field.getSliderSnapsToMousePosition(), ! c.velocity) << c.variant;
        EXPECT_EQ (field.getVelocityModeIsSwappable(), false) << c.variant;
        EXPECT_EQ (field.getMouseCursor(), juce::MouseCursor (c.cursor)) << c.variant;
        EXPECT_TRUE (field.getWantsKeyboardFocus()) << c.variant;
        EXPECT_EQ (field.getTextBoxPosition(), juce::Slider::NoTextBox) << c.variant;
    }
}

TEST_F (ScrubFieldTest, AClickMovesOnlyTheFieldsThatFollowThePointer)
{
    // The amount is reset to 0.5 per variant, so each click starts from the middle.
    for (int variant = 0; variant < 6; ++variant)
    {
        auto field = make (variant);
        setAmount (0.5f);
        SyntheticMouse mouse (*field);
        const auto w = static_cast<float> (field->getWidth());
        const auto h = static_cast<float> (field->getHeight());
        // Towards the high end: the right of a horizontal field, the top of a vertical one.
        mouse.click (variant == 4 ? juce::Point<float> (w - 6.0f, h / 2.0f) : juce::Point<float> (w / 2.0f, 6.0f));

        // Velocity fields (0 to 3) ignore a plain click; the pointer-following bars jump near the
        // high end, above 0.85.
        if (variant < 4)
            EXPECT_FLOAT_EQ (amount(), 0.5f) << variant;
        else
            EXPECT_GT (amount(), 0.85f) << variant;
        // Releasing always clears the pressed state, whether or not the click moved the value.
        EXPECT_FALSE (field->isPressed()) << variant;
    }
}

TEST_F (ScrubFieldTest, APointerFollowingFieldJumpsOnItsTrackButNotOnItsValueText)
{
    for (int variant : { 4, 5 })
    {
        SCOPED_TRACE ("variant " + std::to_string (variant));
        auto field = make (variant);
        field->setLabel (variant == 4 ? "Depth" : "D");
        paintOnce (*field);
        const auto text = field->getValueTextBounds();
        ASSERT_FALSE (text.isEmpty());
        const auto onText = text.getCentre().toFloat();
        // Towards the high end of the track: the right of the bar, the top of the column.
        const auto onTrack = variant == 4 ? juce::Point<float> (static_cast<float> (text.getX() - 14), onText.y)
                                          : juce::Point<float> (onText.x, static_cast<float> (text.getBottom() + 12));
        // Counts begins, ends and changes made outside a gesture on the amount parameter.
        GestureCounter gestures (processor.parameter (ids::amount));
        SyntheticMouse mouse (*field);

        setAmount (0.1f);
        gestures.reset();
        mouse.click (onTrack);
        // A single click on the track is the baseline: it jumps the value within exactly one
        // gesture.
        EXPECT_GT (amount(), 0.6f) << "a click on the track still jumps";
        EXPECT_EQ (gestures.begins, 1);
        EXPECT_EQ (gestures.ends, 1);
        EXPECT_EQ (gestures.changesOutsideGesture, 0);

        struct Case
        {
            const char* what;
            std::function<void()> input;
        };
        // Every input here lands on or near the value text, which belongs to typing rather than to
        // the track.
        const Case cases[] {
            { "click on the text", [&] { mouse.click (onText); } },
            { "click just below the text", [&] { mouse.click (onText.withY (static_cast<float> (text.getBottom() + 3))); } },
            { "drag from the text", [&] { mouse.dragFromTo (onText, onText.translated (-30.0f, 30.0f)); } },
            { "double-click on the text, then Escape",
              [&]
              {
                  mouse.doubleClick (onText);
                  auto* editor = field->getInlineEditor();
                  ASSERT_NE (editor, nullptr);
                  // The entry opens with the current value in two decimals, so 0.1 shows as
                  // "0.10".
                  EXPECT_EQ (editor->getText(), "0.10");
                  editor->insertTextAtCaret ("0.9");
                  editor->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
                  ASSERT_TRUE (pumpUntil ([&] { return field->getInlineEditor() == nullptr; }));
              } },
        };
        for (const auto& c : cases)
        {
            // Each case runs right after a real track click, and the amount is reset after it, so
            // any press state that click leaves behind must not make the case move the value.
            mouse.click (onTrack);
            setAmount (0.1f);
            gestures.reset();
            c.input();
            EXPECT_FLOAT_EQ (amount(), 0.1f) << c.what;
            EXPECT_EQ (gestures.begins, 0) << c.what;
            EXPECT_EQ (gestures.ends, 0) << c.what;
            EXPECT_TRUE (gestures.values.empty()) << c.what;
            EXPECT_FALSE (field->isPressed()) << c.what;
            EXPECT_FALSE (field->isEditing()) << c.what;
        }
    }
}

TEST_F (ScrubFieldTest, ABarFieldReadsPressesAndDragsWhereItsTrackIsDrawn)
{
    struct Case
    {
        int variant, width, height;
        const char* label;
        const char* parameterId;
    };
    // Both bars at their own sizes and at others, with and without a
    // caption, over a linear and a skewed range.
    const Case cases[] = {
        { 4, 216, 24, "", ids::amount },
        { 4, 300, 30, "Depth", ids::cutoff },
        { 5, 48, 152, "", ids::amount },
        { 5, 48, 130, "D", ids::cutoff },
        { 5, 64, 200, "Level", ids::amount },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("variant " + std::to_string (c.variant) + ", " + std::to_string (c.width) + " x "
                      + std::to_string (c.height) + ", " + c.parameterId);
        ScrubField field (c.variant, false);
        field.attach (tree, c.parameterId);
        // The size and caption are set after attaching and differ from the variant's defaults, so
        // the bar's layout is worked out again.
        field.setSize (c.width, c.height);
        field.setLabel (c.label);
        expectTheBarFollowsThePointer (field, processor.parameter (c.parameterId));
    }
}

TEST_F (ScrubFieldTest, ABarFieldResetsFromItsTrackInBalancedGestures)
{
    for (int variant : { 4, 5 })
    {
        SCOPED_TRACE ("variant " + std::to_string (variant));
        auto field = make (variant);
        // drawnBar reads the track from a paint, so the presses below land where the track is
        // actually drawn.
        const auto bar = drawnBar (*field);
        ASSERT_FALSE (bar.track.isEmpty());
        GestureCounter gestures (processor.parameter (ids::amount));
        SyntheticMouse mouse (*field);

        setAmount (0.9f);
        gestures.reset();
        // A double-click on the track resets to the parameter's default of 0.25 rather than
        // jumping to the 0.6 point.
        mouse.doubleClick (bar.at (0.6f));
        EXPECT_FLOAT_EQ (amount(), 0.25f) << "double-click";
        // An Alt-click at the same point resets as well; the counter then shows every gesture
        // closed and no change outside one.
        mouse.click (bar.at (0.6f), alt);
        EXPECT_FLOAT_EQ (amount(), 0.25f) << "Alt-click";
        EXPECT_TRUE (gestures.balanced());
        EXPECT_EQ (gestures.changesOutsideGesture, 0);
        EXPECT_FALSE (field->isPressed());
    }
}

TEST_F (ScrubFieldTest, ShiftSlowsTheVelocityDragToATenth)
{
    // Four 3 px steps up from the centre, also leftwards for variant 4, ending 12 px from the
    // start; returns the change from 0.5.
    const auto dragUp = [this] (int variant, juce::ModifierKeys mods)
    {
        auto field = make (variant);
        setAmount (0.5f);
        SyntheticMouse mouse (*field);
        const juce::Point<float> start (field->getWidth() / 2.0f, field->getHeight() / 2.0f);
        mouse.down (start, mods);
        for (int i = 1; i <= 4; ++i)
            mouse.drag (start.translated (variant == 4 ? -3.0f * i : 0.0f, -3.0f * i));
        mouse.up (start.translated (variant == 4 ? -12.0f : 0.0f, -12.0f));
        return amount() - 0.5f;
    };

    for (int variant : { 0, 3 })
    {
        const auto normal = dragUp (variant, left);
        const auto fine = dragUp (variant, shift);
        EXPECT_GT (normal, 0.0f) << "dragging up raises the value, variant " << variant;
        // Shift must give a tenth of the plain drag within 1% of it; for example, a plain change
        // of 0.2 expects 0.02 ± 0.002.
        EXPECT_NEAR (fine, normal * 0.1f, std::abs (normal) * 0.01f) << variant;
    }

    // The horizontal bar follows the pointer, so Shift leaves the result the same.
    EXPECT_FLOAT_EQ (dragUp (4, shift), dragUp (4, left)) << "a pointer-following field ignores Shift";
}

TEST_F (ScrubFieldTest, AltPressAndDoubleClickOffTheValueResetInOneGesture)
{
    auto field = make (1);
    field->setLabel ("Rate");
    GestureCounter gestures (processor.parameter (ids::amount));
    paintOnce (*field);
    SyntheticMouse mouse (*field);

    setAmount (0.9f);
    gestures.reset();
    // An Alt press at x 20, left of the value text, resets to the default of 0.25 within a single
    // gesture.
    mouse.down ({ 20.0f, 12.0f }, alt);
    mouse.up ({ 20.0f, 12.0f });
    EXPECT_FLOAT_EQ (amount(), 0.25f);
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.changesOutsideGesture, 0);

    setAmount (0.9f);
    mouse.doubleClick ({ 14.0f, 12.0f }); // on the caption
    EXPECT_FLOAT_EQ (amount(), 0.25f);
    EXPECT_EQ (field->getInlineEditor(), nullptr);
}

TEST_F (ScrubFieldTest, ADisabledFieldTakesNoInput)
{
    FakeClipboard clip;
    // The clipboard holds a valid value, so a paste that got through would move the amount.
    clip.text = "0.6";
    auto field = make (1);
    field->setLabel ("Rate");
    paintOnce (*field);
    const auto text = field->getValueTextBounds();
    ASSERT_FALSE (text.isEmpty());
    juce::Component chip;
    int drops = 0;
    // Drops are enabled and a handler is set before the field is disabled, so only the disabled
    // state can refuse them.
    field->setAcceptsModulationDrops (true);
    field->setOnModulationSourceDropped ([&] (int) { ++drops; return true; });
    field->setEnabled (false);
    setAmount (0.9f);
    GestureCounter gestures (processor.parameter (ids::amount));
    SyntheticMouse mouse (*field);

    struct Case
    {
        const char* what;
        std::function<void()> input;
    };
    const Case cases[] {
        { "Alt-press", [&] { mouse.click ({ 20.0f, 12.0f }, alt); } },
        { "double-click off the value", [&] { mouse.doubleClick ({ 14.0f, 12.0f }); } },
        { "double-click on the value", [&] { mouse.doubleClick (text.getCentre().toFloat()); } },
        { "drag", [&] { mouse.dragFromTo ({ 80.0f, 12.0f }, { 80.0f, -40.0f }); } },
        { "typed entry", [&] { field->enterEditMode(); } },
        { "menu: enter value", [&] { field->handleMenuResult (menu_ids::enterValue); } },
        { "menu: paste", [&] { field->handleMenuResult (menu_ids::pasteValue); } },
        { "modulation drop", [&] { field->itemDropped ({ juce::var (1), &chip, {} }); } },
    };
    // All cases run in turn on the same field; after each one the amount must still be 0.9 and no
    // editor may be open.
    for (const auto& c : cases)
    {
        c.input();
        EXPECT_EQ (drops, 0) << c.what;
        EXPECT_FLOAT_EQ (amount(), 0.9f) << c.what;
        EXPECT_EQ (field->getInlineEditor(), nullptr) << c.what;
        EXPECT_FALSE (field->isEditing()) << c.what;
        EXPECT_FALSE (field->isPressed()) << c.what;
    }
    // Counted over all the cases together: not a single gesture may begin.
    EXPECT_EQ (gestures.begins, 0);
    EXPECT_TRUE (gestures.values.empty());

    // A dragged source neither lands on it nor marks it as a place to land.
    EXPECT_FALSE (field->isInterestedInDragSource ({ juce::var (1), &chip, {} }));
    field->setDragHighlight (true, juce::Colours::orange);
    // A highlight asked for while disabled is ignored.
    EXPECT_FALSE (field->isDragHighlighted());
}

TEST_F (ScrubFieldTest, DoubleClickOnOrJustAboveTheValueOpensTypedEntry)
{
    auto field = make (1);
    field->setValueFormatter ([] (double v) { return juce::String (juce::roundToInt (v * 100)) + " %"; });
    setAmount (0.25f);
    paintOnce (*field);
    const auto text = field->getValueTextBounds();
    ASSERT_FALSE (text.isEmpty());
    // Variant 1 is 160 wide, so the right-justified value text ends 8 px in from its edge, at 152.
    EXPECT_EQ (text.getRight(), 152);
    EXPECT_EQ (field->getValueJustification(), juce::Justification::centredRight);

    SyntheticMouse mouse (*field);
    // A double-click 3 px above the text still opens typed entry.
    mouse.doubleClick ({ static_cast<float> (text.getCentreX()), static_cast<float> (text.getY() - 3) });
    auto* editor = field->getInlineEditor();
    ASSERT_NE (editor, nullptr);
    EXPECT_TRUE (field->isEditing());
    EXPECT_EQ (editor->getText(), "25 %");
    // The editor covers the whole value text and keeps the value's right justification.
    EXPECT_TRUE (editor->getBounds().contains (text));
    EXPECT_EQ (editor->getJustificationType().getFlags(), juce::Justification::centredRight);

    // While editing: no body, no second editor, presses leave `pressed` alone.
    field->enterEditMode();
    EXPECT_EQ (field->getInlineEditor(), editor);
    // A press while the entry is open leaves `pressed` unset.
    mouse.down ({ 20.0f, 12.0f });
    EXPECT_FALSE (field->isPressed());
    mouse.up ({ 20.0f, 12.0f });
}

// Typed entry opens over the value when that area is as wide as the wider of
// "-100.00 %" and the shown text, with the caret and the focus outline beside
// it; otherwise that wide, from the side the value is drawn against, inside
// the field while it fits there, else in the field's parent (a child is
// clipped to the field) and inside the parent. Either way what is typed shows
// whole.
TEST_F (ScrubFieldTest, TypedEntryIsAsWideAsTheWidestValueOrTheShownText)
{
    juce::Component parent;
    parent.setSize (400, 100);
    const auto font = fontFor (6);
    // The widest value's text width, plus 2 px, plus a 2 px border on each side.
    const auto widestValueWidth = textWidth (font, "-100.00 %") + 2 + 2 * 2;
    const juce::String wideText ("-12345.678 Hz");
    // wideText must be wider than "-100.00 %", or its rows would not test the width set by the
    // shown text.
    ASSERT_GT (textWidth (font, wideText), widestValueWidth);

    enum class Where
    {
        overValue, // the area over the value, in the field, no border
        widened,   // inside the field, borders clear of the outline
        inParent,  // in the parent, borders clear of the outline
    };
    enum class Anchor
    {
        none,
        right,       // the entry ends where the area over the value does
        centre,      // the entry is centred on that area
        parentStart, // moved inward to the parent's left edge
    };
    struct Case
    {
        const char* what;
        int variant, x, width;
        juce::String shown;
        bool painted;
        Where where;
        Anchor anchor;
    };
    const Case cases[] {
        { "a text wider than -100.00 %", 1, 100, 160, wideText, true, Where::overValue, Anchor::none },
        { "a two-line cell's value row", 3, 100, 104, "1/8", true, Where::overValue, Anchor::none },
        { "nothing painted yet: the field less its margins", 0, 100, 104, "1/8", false, Where::overValue, Anchor::none },
        { "a short text against the right", 1, 100, 160, "1/8", true, Where::widened, Anchor::right },
        { "a short centred text", 0, 100, 104, "1/8", true, Where::widened, Anchor::centre },
        { "a field narrower than the entry", 1, 100, 48, "1/8", true, Where::inParent, Anchor::right },
        { "... at the parent's left edge", 1, 0, 48, "1/8", true, Where::inParent, Anchor::parentStart },
        { "... with a text wider than -100.00 %", 1, 100, 48, wideText, true, Where::inParent, Anchor::right },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto field = make (c.variant);
        parent.addAndMakeVisible (*field);
        // Only x and width change per case; x 0 puts the field against the parent's left edge.
        field->setBounds (c.x, 10, c.width, field->getHeight());
        // The formatter ignores the value, so the shown text is exactly the case's.
        field->setValueFormatter ([text = c.shown] (double) { return text; });
        if (c.painted)
            paintOnce (*field);
        // Painted, the area over the value is the text bounds grown by 4 px left and right and 2
        // px top and bottom; unpainted, it is the fallback for the whole field.
        const auto overValue = c.painted ? field->getValueTextBounds().expanded (4, 2)
                                         : inline_value_editor::fallbackBounds (field->getLocalBounds());

        field->enterEditMode();
        auto* editor = field->getInlineEditor();
        ASSERT_NE (editor, nullptr);
        // The entry is as wide as the larger of the widest value and the shown text, each with the
        // same padding.
        const auto width = std::max (widestValueWidth, textWidth (font, c.shown) + 2 + 2 * 2);
        // Brought into the parent's coordinates whichever component the editor sits in, so the
        // anchor checks compare in one space.
        const auto placed = parent.getLocalArea (editor->getParentComponent(), editor->getBounds());
        const auto overValueInParent = overValue + field->getPosition();
        switch (c.where)
        {
            case Where::overValue:
                EXPECT_EQ (editor->getParentComponent(), field.get());
                EXPECT_EQ (editor->getBounds(), overValue);
                EXPECT_EQ (editor->getBorder(), juce::BorderSize<int> (0));
                break;
            case Where::widened:
                EXPECT_EQ (editor->getParentComponent(), field.get());
                EXPECT_EQ (editor->getWidth(), width);
                EXPECT_EQ (editor->getBounds().getCentreY(), overValue.getCentreY());
                EXPECT_TRUE (field->getLocalBounds().contains (editor->getBounds()));
                break;
            case Where::inParent:
                EXPECT_EQ (editor->getParentComponent(), &parent);
                EXPECT_EQ (editor->getWidth(), width);
                EXPECT_EQ (editor->getBounds().getCentreY(), overValueInParent.getCentreY());
                EXPECT_TRUE (parent.getLocalBounds().contains (editor->getBounds()));
                break;
        }
        if (c.where != Where::overValue)
        {
            // A widened entry keeps 2 px on each side clear of the focus outline; the entry over
            // the value has no border.
            EXPECT_EQ (editor->getBorder(), juce::BorderSize<int> (0, 2, 0, 2)) << "clear of the 2 px focus outline";
        }
        switch (c.anchor)
        {
            case Anchor::none: break;
            case Anchor::right: EXPECT_EQ (placed.getRight(), overValueInParent.getRight()); break;
            case Anchor::centre: EXPECT_NEAR (placed.getCentreX(), overValueInParent.getCentreX(), 1); break;
            case Anchor::parentStart: EXPECT_EQ (placed.getX(), 0); break;
        }

        // The editor's first child is its viewport, which tells how much text is visible.
        auto* viewport = dynamic_cast<juce::Viewport*> (editor->getChildComponent (0));
        ASSERT_NE (viewport, nullptr);
        // Both the widest value and the shown text must fit whole, with no horizontal scroll.
        for (const auto& typed : { juce::String ("-100.00 %"), c.shown })
        {
            editor->selectAll();
            editor->insertTextAtCaret (typed);
            EXPECT_LE (editor->getTextWidth(), viewport->getMaximumVisibleWidth()) << typed;
            EXPECT_EQ (viewport->getViewPositionX(), 0) << typed;
        }

        editor->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
        ASSERT_TRUE (pumpUntil ([&] { return field->getInlineEditor() == nullptr; }));
        // Once the entry has closed, the field is the parent's only child again, so an entry
        // opened in the parent is removed with it.
        EXPECT_EQ (parent.getNumChildComponents(), 1) << "the entry has gone";
        parent.removeChildComponent (field.get());
    }
}

// An entry opened in the parent keeps to the field as the knob's does: it
// follows a move or a resize (the field's own layout leaves it alone), hides
// with the field, commits on Return, and goes with whichever of field and
// parent goes first.
TEST_F (ScrubFieldTest, AnEntryInTheParentKeepsToTheField)
{
    // The parent is owned here so that it can be destroyed before the field.
    auto parent = std::make_unique<juce::Component>();
    parent->setSize (400, 100);
    auto field = make (1);
    parent->addAndMakeVisible (*field);
    // At 40 px the field is narrower than the entry, so the entry opens in the parent.
    field->setBounds (100, 10, 40, 24);
    const auto open = [&]
    {
        paintOnce (*field);
        field->enterEditMode();
        auto* editor = field->getInlineEditor();
        EXPECT_NE (editor, nullptr);
        EXPECT_EQ (editor != nullptr ? editor->getParentComponent() : nullptr, parent.get());
        return editor;
    };

    auto* editor = open();
    ASSERT_NE (editor, nullptr);
    // The entry's right edge measured from the field's left, in the parent's coordinates.
    const auto rightOfField = [&] { return editor->getRight() - field->getX(); };
    const auto opened = rightOfField();
    // The entry ends 4 px in from the field's right edge: 40 - 4 = 36.
    EXPECT_EQ (opened, 40 - 4);

    field->setTopLeftPosition (150, 40);
    EXPECT_EQ (rightOfField(), opened);
    // After a resize the entry stays in the parent and moves its right edge to 50 - 4.
    field->setSize (50, 24);
    EXPECT_EQ (editor->getParentComponent(), parent.get());
    EXPECT_EQ (rightOfField(), 50 - 4);
    field->setVisible (false);
    EXPECT_FALSE (editor->isVisible());
    field->setVisible (true);
    EXPECT_TRUE (editor->isVisible());

    editor->setText ("0.6");
    editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (pumpUntil ([&] { return field->getInlineEditor() == nullptr; }));
    // Return commits the typed 0.6 before the entry closes.
    EXPECT_NEAR (amount(), 0.6f, 1e-6f);
    EXPECT_EQ (parent->getNumChildComponents(), 1);

    // The field goes first: its entry leaves the parent with it.
    ASSERT_NE (open(), nullptr);
    // Destroying the field removes its entry from the parent at once.
    field.reset();
    EXPECT_EQ (parent->getNumChildComponents(), 0);

    // The parent goes first: the entry is left without one, and the field
    // later closes it without touching the parent.
    field = make (1);
    parent->addAndMakeVisible (*field);
    field->setBounds (100, 10, 40, 24);
    editor = open();
    ASSERT_NE (editor, nullptr);
    // With the parent gone the entry has no parent; moving and then destroying the field must not
    // reach back into the destroyed parent.
    parent.reset();
    EXPECT_EQ (editor->getParentComponent(), nullptr);
    field->setTopLeftPosition (0, 0);
    field.reset();
}

TEST_F (ScrubFieldTest, TypedTextGoesThroughTheParserOrTheNumberGrammar)
{
    struct Case
    {
        const char* what;
        bool withParser;
        const char* typed;
        int key;
        float expected;
    };
    // Every case starts at 0.25. A number is accepted, other text and Escape keep 0.25, and with a
    // parser set only the parser decides, so even the number 0.7 is refused.
    const Case cases[] = {
        { "number", false, "0.6", juce::KeyPress::returnKey, 0.6f },
        { "not a number", false, "loud", juce::KeyPress::returnKey, 0.25f },
        { "escape", false, "0.9", juce::KeyPress::escapeKey, 0.25f },
        { "parser", true, "half", juce::KeyPress::returnKey, 0.5f },
        { "parser refuses", true, "0.7", juce::KeyPress::returnKey, 0.25f },
    };

    for (const auto& c : cases)
    {
        auto field = make (0);
        if (c.withParser)
            field->setValueParser ([] (const juce::String& t) -> std::optional<double>
                                   { return t == "half" ? std::optional<double> (0.5) : std::nullopt; });
        setAmount (0.25f);
        GestureCounter gestures (processor.parameter (ids::amount));
        paintOnce (*field);
        field->enterEditMode();
        auto* editor = field->getInlineEditor();
        ASSERT_NE (editor, nullptr) << c.what;
        editor->selectAll();
        editor->insertTextAtCaret (c.typed);
        editor->keyPressed (juce::KeyPress (c.key));
        ASSERT_TRUE (pumpUntil ([&] { return field->getInlineEditor() == nullptr; })) << c.what;
        EXPECT_FALSE (field->isEditing()) << c.what;
        EXPECT_NEAR (amount(), c.expected, 1e-6f) << c.what;
        // Whether or not the commit changes the value, no change may happen outside a gesture.
        EXPECT_EQ (gestures.changesOutsideGesture, 0) << c.what;
    }
}

TEST_F (ScrubFieldTest, ValueTextsCarrySignAndBullet)
{
    struct Case
    {
        const char* what;
        bool bipolar;
        bool wired;
        std::function<juce::String (double)> formatter;
        float value;
        const char* shown;
    };
    // Puts its own "+" in front of positive values and formats with one decimal, so the field must
    // not add a second sign.
    const auto plusFormatter = [] (double v) { return (v > 0 ? "+" : "") + juce::String (v, 1); };
    // A bipolar field marks positive values with "+" and shows zero with no sign; a wired field
    // puts its marker and a space in front of the value.
    const Case cases[] = {
        { "bipolar positive", true, false, nullptr, 0.35f, "+0.35" },
        { "bipolar zero", true, false, nullptr, 0.0f, "0.00" },
        { "unipolar", false, false, nullptr, 0.35f, "0.35" },
        { "no second plus", true, false, plusFormatter, 0.35f, "+0.3" },
        { "wired", false, true, nullptr, 0.35f, "\xe2\x80\xa2 0.35" },
    };

    for (const auto& c : cases)
    {
        auto field = make (0, c.bipolar);
        if (c.formatter)
            field->setValueFormatter (c.formatter);
        if (c.wired)
            field->setModulationSummary ([] { return juce::String(); }, nullptr);
        setAmount (c.value);
        EXPECT_EQ (field->getShownValueText(), juce::String::fromUTF8 (c.shown)) << c.what;
    }
}

TEST_F (ScrubFieldTest, AWiredFieldPaintsItsValueInTheModulationColourAndDotsOnlyForSources)
{
    const auto& theme = currentTheme();
    // The set of colours used for glyphs in one paint.
    const auto glyphColours = [] (const RecordingContext& context)
    {
        std::set<juce::uint32> colours;
        for (const auto& op : context.glyphs())
            colours.insert (op.colour().getARGB());
        return colours;
    };

    auto field = make (1);
    field->setLabel ("Rate");
    auto plain = paintOnce (*field);
    EXPECT_TRUE (glyphColours (plain).count (theme.colour (ColourRole::textPrimary).getARGB()));
    // An unwired field draws text in the primary colour and nothing in the modulation colour.
    EXPECT_FALSE (glyphColours (plain).count (theme.colour (ColourRole::indicatorModulation).getARGB()));

    std::vector<SourceDot> dots;
    // The provider captures dots by reference, so each change to it shows at the next paint.
    field->setSourceDotProvider ([&] { return dots; });
    dots = { { 1, juce::Colours::red } };
    // Dots need the summary hook: without it, sources are not drawn at all.
    EXPECT_EQ (circlesOfDiameter (paintOnce (*field), 3.5f), 0) << "no summary hook: no dots";

    // Setting a summary hook wires the field, so its value is drawn in the modulation colour; with
    // no sources, no dots are drawn.
    field->setModulationSummary ([] { return juce::String(); }, nullptr);
    dots.clear();
    auto wired = paintOnce (*field);
    EXPECT_TRUE (glyphColours (wired).count (theme.colour (ColourRole::indicatorModulation).getARGB()));
    EXPECT_EQ (circlesOfDiameter (wired, 3.5f), 0);

    dots = { { 1, juce::Colours::red }, { 2, juce::Colours::green }, { 3, juce::Colours::blue },
             { 4, juce::Colours::white }, { 5, juce::Colours::yellow } };
    auto many = paintOnce (*field);
    // Five sources draw three 3.5 px dots, and the other two are counted as "+2" text.
    EXPECT_EQ (circlesOfDiameter (many, 3.5f), 3);
    int overflowGlyphs = 0;
    for (const auto& op : many.glyphs())
        overflowGlyphs += op.colour() == theme.colour (ColourRole::indicatorModulation) ? 1 : 0;
    EXPECT_EQ (overflowGlyphs, 2 + 5) << "\"+2\" and the bulleted value (its space draws no glyph)";

    field->setEnabled (false);
    // A disabled field draws in the disabled text colour.
    EXPECT_TRUE (glyphColours (paintOnce (*field)).count (theme.colour (ColourRole::textDisabled).getARGB()));
}

TEST_F (ScrubFieldTest, TheCaptionGivesWayToTheValue)
{
    // The glyphs of the value, as a field drew them.
    const auto valueGlyphs = [] (ScrubField& field)
    {
        std::vector<int> glyphs;
        for (const auto& op : paintOnce (field).glyphs())
            if (op.colour() == currentTheme().colour (ColourRole::indicatorModulation))
                glyphs.push_back (op.glyph);
        return glyphs;
    };

    struct Case
    {
        const char* label;
        const char* value;
        int dots;
    };
    // Captions from short to long and 0, 1, 2 or 5 sources, including an overflow count.
    const Case cases[] = {
        { "RATE", "1.00 Hz", 1 },  { "DEPTH", "100%", 1 },         { "DEPTH", "100%", 2 },
        { "PHASE", "-180\xc2\xb0", 1 }, { "FEEDBACK AMOUNT", "12.5 kHz", 0 }, { "DEPTH", "100%", 5 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.label) + " " + juce::String::fromUTF8 (c.value) + " " + juce::String (c.dots));
        auto field = make (1);
        const auto text = juce::String::fromUTF8 (c.value);
        field->setValueFormatter ([text] (double) { return text; });
        std::vector<SourceDot> dots;
        for (int i = 0; i < c.dots; ++i)
            dots.push_back ({ i + 1, juce::Colours::red });
        field->setSourceDotProvider ([dots] { return dots; });
        field->setModulationSummary ([] { return juce::String(); }, nullptr);

        // A field as narrow as the LFO card's, against one with room to spare.
        field->setSize (300, 24);
        field->setLabel (c.label);
        const auto whole = valueGlyphs (*field);
        ASSERT_FALSE (whole.empty());
        field->setSize (94, 24);
        // At the narrow width the value is drawn glyph for glyph as before, so only the caption
        // may shrink.
        EXPECT_EQ (valueGlyphs (*field), whole);
        // The value still ends 8 px in from the right edge.
        EXPECT_EQ (field->getValueTextBounds().getRight(), 94 - 8);
    }
}

TEST_F (ScrubFieldTest, RowsSplitTheHeightAsEachVariantSays)
{
    auto twoLine = make (3);
    twoLine->setLabel ("Attack");
    twoLine->setSize (104, 30);
    paintOnce (*twoLine);
    // The two-line variant at 30 px high gives its bottom 10 px to the value row, 8 px in from
    // each side: 104 - 16 = 88 wide.
    EXPECT_EQ (twoLine->getValueTextBounds(), juce::Rectangle<int> (8, 20, 88, 10));

    // A vertical field without caption: the bar runs from below the value row
    // to 4 px above the bottom, less 4 px of track inset at each end.
    auto tall = make (5);
    setAmount (0.0f);
    auto context = paintOnce (*tall);
    EXPECT_EQ (tall->getValueTextBounds(), juce::Rectangle<int> (0, 4, 48, 24));
    juce::Rectangle<float> thumb;
    // The thumb is taken to be the 8 by 8 fill; if several match, the last one is kept.
    for (const auto& op : context.fills())
        if (std::abs (op.bounds().getWidth() - 8.0f) < 0.01f && std::abs (op.bounds().getHeight() - 8.0f) < 0.01f)
            thumb = op.bounds();
    // At zero the thumb sits at the bottom of the track: 152 - 4 margin - 4 inset = 144.
    EXPECT_FLOAT_EQ (thumb.getCentreY(), 152.0f - 4.0f - 4.0f);

    tall->setLabel ("Depth");
    context = paintOnce (*tall);
    for (const auto& op : context.fills())
        if (std::abs (op.bounds().getWidth() - 8.0f) < 0.01f && std::abs (op.bounds().getHeight() - 8.0f) < 0.01f)
            thumb = op.bounds();
    // A caption takes 24 px below the bar, so the bottom becomes 152 - 4 - 24 - 4 = 120.
    EXPECT_FLOAT_EQ (thumb.getCentreY(), 152.0f - 4.0f - 24.0f - 4.0f);
}

TEST_F (ScrubFieldTest, DropsAcceptTheFirstSevenSourcesOnly)
{
    juce::Component chip;
    auto field = make (1);
    std::vector<int> dropped;
    field->setOnModulationSourceDropped ([&] (int s) { dropped.push_back (s); return true; });

    struct Case
    {
        juce::var description;
        bool interested;
    };
    // Numbered sources 1 to 7 are accepted and 0, 8 and 16 are refused; of the names, only some
    // are accepted.
    const Case cases[] = {
        { juce::var (1), true },           { juce::var (7), true },     { juce::var (8), false },
        { juce::var (0), false },          { juce::var (16), false },   { juce::var ("velocity"), true },
        { juce::var ("dcw2Env"), true },   { juce::var ("ampEnv"), false }, { juce::var ("LFO1"), false },
    };

    // With drops turned off, no source interests the field, whatever its description.
    field->setAcceptsModulationDrops (false);
    for (const auto& c : cases)
        EXPECT_FALSE (field->isInterestedInDragSource ({ c.description, &chip, {} })) << c.description.toString();

    field->setAcceptsModulationDrops (true);
    for (const auto& c : cases)
        EXPECT_EQ (field->isInterestedInDragSource ({ c.description, &chip, {} }), c.interested) << c.description.toString();

    field->itemDragEnter ({ juce::var ("lfo1"), &chip, {} });
    EXPECT_TRUE (field->isDragHover());
    field->itemDropped ({ juce::var ("lfo1"), &chip, {} });
    EXPECT_FALSE (field->isDragHover());
    // The drop ends the hover and reports "lfo1" to the handler as source 5.
    EXPECT_EQ (dropped, std::vector<int> { 5 });

    // The posted menu finds no field.
    field.reset();
    // The drop posted a menu, and pumping it after the field is gone must not reach the destroyed
    // field.
    ASSERT_TRUE (pumpPostedMessages()) << "the posted menu was never delivered";

    auto other = make (0);
    other->setAcceptsModulationDrops (true);
    other->setDragHighlight (true, juce::Colours::orange);
    other->itemDragEnter ({ juce::var (3), &chip, {} });
    other->itemDropped ({ juce::var (3), &chip, {} }); // no hook: only the hover clears
    EXPECT_FALSE (other->isDragHover());
    other->itemDragEnter ({ juce::var (3), &chip, {} });
    // Turning drops off clears both the hover and the highlight.
    other->setAcceptsModulationDrops (false);
    EXPECT_FALSE (other->isDragHover());
    EXPECT_FALSE (other->isDragHighlighted());
}

TEST_F (ScrubFieldTest, MenuResultsActOnTheValueAndTheHooks)
{
    FakeClipboard clip;
    auto field = make (0);
    // Accepts only text ending in "%", divided by 100, so "40%" gives 0.4 and "12 dB" is refused.
    field->setValueParser ([] (const juce::String& t) -> std::optional<double>
                           { return t.endsWith ("%") ? std::optional<double> (t.getDoubleValue() / 100.0) : std::nullopt; });
    std::vector<std::string> calls;
    field->setModulationSourceMenu ({ "Velocity", "Key" }, [&] (int s) { calls.push_back ("source " + std::to_string (s)); });
    field->setModulationSummary ([] { return juce::String ("LFO +20%"); }, [&] { calls.push_back ("remove"); });
    field->setOnToggleMidiLearn ([&] { calls.push_back ("learn"); });
    field->setOnRevealInMatrix ([&] { calls.push_back ("reveal"); });
    GestureCounter gestures (processor.parameter (ids::amount));

    // The summary and the depth hint make up the whole tooltip when no base tooltip is set.
    EXPECT_EQ (field->getTooltip(), "LFO +20%  -  click badge or right-click for depth");

    setAmount (0.8f);
    gestures.reset();
    field->handleMenuResult (menu_ids::copyValue);
    // Copy puts the slider's value on the clipboard as a string.
    EXPECT_EQ (clip.text, juce::String (field->getValue()));

    clip.text = "12 dB";
    field->handleMenuResult (menu_ids::pasteValue);
    EXPECT_FLOAT_EQ (amount(), 0.8f) << "the parser refuses it";
    clip.text = "40%";
    field->handleMenuResult (menu_ids::pasteValue);
    EXPECT_FLOAT_EQ (amount(), 0.4f);

    field->handleMenuResult (menu_ids::resetToDefault);
    // The reset to the default of 0.25, like the paste before it, happens inside a gesture.
    EXPECT_FLOAT_EQ (amount(), 0.25f);
    EXPECT_EQ (gestures.changesOutsideGesture, 0);
    EXPECT_TRUE (gestures.balanced());

    // firstSource + 1 arrives as source 2; midiLearn, revealInMatrix and removeModulation call
    // their hooks; none and depthRow call nothing.
    for (int id : std::initializer_list<int> { menu_ids::firstSource + 1, menu_ids::midiLearn, menu_ids::revealInMatrix, menu_ids::removeModulation,
                    menu_ids::none, menu_ids::depthRow })
        field->handleMenuResult (id);
    EXPECT_EQ (calls, (std::vector<std::string> { "source 2", "learn", "reveal", "remove" }));

    // Painted first so that the entry has value-text bounds to open over.
    paintOnce (*field);
    field->handleMenuResult (menu_ids::enterValue);
    EXPECT_TRUE (field->isEditing());
}

TEST_F (ScrubFieldTest, TheCursorShowsWhetherAPressTypesOrScrubs)
{
    auto field = make (4);
    field->setLabel ("Depth");
    paintOnce (*field);
    const auto text = field->getValueTextBounds();
    ASSERT_FALSE (text.isEmpty());
    SyntheticMouse mouse (*field);

    // 3 px below the value text the cursor is an I-beam, since a press there types.
    mouse.move ({ static_cast<float> (text.getCentreX()), static_cast<float> (text.getBottom() + 3) });
    EXPECT_EQ (field->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::IBeamCursor));
    mouse.move ({ 60.0f, 12.0f });
    // Over the rest of the bar the cursor is the scrub cursor.
    EXPECT_EQ (field->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::LeftRightResizeCursor));

    field->enterEditMode();
    mouse.move ({ static_cast<float> (text.getCentreX()), 12.0f });
    // While the entry is open, the area over the value no longer shows the I-beam.
    EXPECT_EQ (field->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::LeftRightResizeCursor));

    // An open editor follows the field's size.
    field->setSize (300, 30);
    // The entry follows a resize: 8 px in from each side and 2 px from the top and bottom, 300 -
    // 16 = 284 wide and 30 - 4 = 26 high.
    EXPECT_EQ (field->getInlineEditor()->getBounds(), juce::Rectangle<int> (8, 2, 284, 26));
}

TEST_F (ScrubFieldTest, TheHorizontalBarFillsFromTheStartOrFromTheMiddle)
{
    // Variant 4 without a caption: the value sits at the right of C (8..208),
    // the bar takes the rest less an 8 px gap, the track 4 px in from each end.
    const auto fillOf = [this] (bool bipolar, float normalised)
    {
        auto field = make (4, bipolar);
        setAmount (normalised);
        const auto context = paintOnce (*field);
        const auto text = field->getValueTextBounds();
        EXPECT_EQ (text.getRight(), 208);
        // The track starts 4 px inside the content, which begins at x 8.
        const auto trackStart = 8.0f + 4.0f;
        // The bar ends 8 px before the value text, less 4 px of inset at each end; for example,
        // text at x 150 gives 150 - 16 - 8 = 126.
        const auto trackLength = static_cast<float> (text.getX() - 8 - 8) - 8.0f;
        juce::Rectangle<float> fill;
        // The fill is the 2 px tall fill shorter than the track, which leaves out the full-length
        // track itself.
        for (const auto& op : context.fills())
            if (std::abs (op.bounds().getHeight() - 2.0f) < 0.01f && op.bounds().getWidth() < trackLength - 0.5f)
                fill = op.bounds();
        return std::tuple { fill, trackStart, trackLength };
    };

    const auto [plain, start, length] = fillOf (false, 0.75f);
    EXPECT_NEAR (plain.getX(), start, 0.01f);
    // Unipolar at 0.75: the fill starts at the track start and covers 0.75 of its length.
    EXPECT_NEAR (plain.getWidth(), 0.75f * length, 0.01f);

    const auto [centred, start2, length2] = fillOf (true, 0.25f);
    // Bipolar at 0.25: the fill runs from the thumb up to the middle, which is 0.25 of the track's
    // length.
    EXPECT_NEAR (centred.getRight(), start2 + length2 / 2.0f, 0.01f) << "from the thumb to the middle";
    EXPECT_NEAR (centred.getWidth(), 0.25f * length2, 0.01f);
}

TEST_F (ScrubFieldTest, TheTooltipAddsTheSummaryWhenThereIsOne)
{
    auto field = make (0);
    field->setBaseTooltip ("LFO rate");
    EXPECT_EQ (field->getTooltip(), "LFO rate");
    juce::String summary;
    field->setModulationSummary ([&] { return summary; }, nullptr);
    // An empty summary adds nothing to the base tooltip.
    EXPECT_EQ (field->getTooltip(), "LFO rate");
    summary = "Env 1 +20%";
    field->setModulationDepthAccess (nullptr, nullptr, nullptr, nullptr); // rebuilds
    // A non-empty summary goes on a new line after the base tooltip, followed by the depth hint.
    EXPECT_EQ (field->getTooltip(), "LFO rate\nEnv 1 +20%  -  click badge or right-click for depth");
}

TEST_F (ScrubFieldTest, LearnPulsesAt30HzAndStopsCleanly)
{
    auto field = make (0);
    field->setMidiLearnPending (true);
    // Pending learn starts the pulse; this waits until its phase has moved.
    ASSERT_TRUE (pumpUntil ([&] { return field->getPulsePhase() > 0.0f; }));

    auto context = paintOnce (*field);
    // The alpha is masked out, so only the red, green and blue parts of the accent are compared.
    const auto accent = currentTheme().colour (ColourRole::accentPrimary).getARGB() & 0x00ffffffu;
    bool outlined = false;
    for (const auto& op : context.outlines())
        outlined = outlined || ((op.colour().getARGB() & 0x00ffffffu) == accent && std::abs (op.outlineWidth() - 2.0f) < 0.1f);
    EXPECT_TRUE (outlined);

    field->setMidiLearnPending (false);
    // Ending learn sets the phase back to zero at once, not at the next tick.
    EXPECT_EQ (field->getPulsePhase(), 0.0f);
    // A pulse that must NOT come back: a fixed time on purpose, a few turns
    // of its 30 Hz timer.
    pump (80);
    EXPECT_EQ (field->getPulsePhase(), 0.0f);
}

} // namespace skelda::widgets::test
