/*
 * Checks the inline chips: paintInlineChip, which draws a slider or toggle chip from an
 * InlineChipSpec, the InlineChipReadout display, the draggable and editable InlineChipSlider, and
 * InlineChipToggle. Painting is checked through RecordingContext, telling label and value glyphs
 * apart by theme colour, or by comparing rendered images. Behaviour is driven with synthetic mouse
 * events, typed text and the dummy processor's parameters. GestureCounter confirms that each drag
 * or typed commit reaches the host as one begin/end gesture.
 */
#include "kit/InlineChips.h"
#include "kit/Theme.h"
#include "kit/support/KitFixture.h"

namespace skelda::widgets::test
{
namespace
{
// Paints one chip spec into a fresh recording context and returns the recorded operations.
RecordingContext record (juce::Rectangle<int> bounds, const InlineChipSpec& spec)
{
    RecordingContext context;
    juce::Graphics g (context);
    paintInlineChip (g, bounds, spec);
    return context;
}

// x positions of the glyphs drawn in a colour.
std::vector<float> glyphXs (const RecordingContext& context, juce::Colour colour)
{
    std::vector<float> xs;
    // Glyphs are matched by exact colour, which separates label glyphs (textMuted) from value
    // glyphs (textPrimary). The x comes from the glyph transform's horizontal translation.
    for (const auto& op : context.glyphs())
        if (op.colour() == colour)
            xs.push_back (op.transform.getTranslationX());
    return xs;
}

juce::Image paintSpec (const InlineChipSpec& spec)
{
    // A 160 x 32 rendering, compared pixel for pixel between specs to check how text case is
    // drawn.
    return paintToImage (160, 32, [&] (juce::Graphics& g) { paintInlineChip (g, { 0, 0, 160, 32 }, spec); });
}

InlineChipSpec sliderSpec (juce::String label, juce::String value)
{
    InlineChipSpec spec;
    spec.label = std::move (label);
    spec.valueText = std::move (value);
    return spec;
}
} // namespace

class InlineChipsTest : public ParameterKitTest
{
};

TEST_F (InlineChipsTest, ValueTextsDefaultToTwoDecimalsAndKeepTheirCase)
{
    InlineChipSlider slider ("Glide");
    slider.setValue (0.5);
    EXPECT_EQ (slider.getValueText(), "0.50");

    slider.setValueFormatter ([] (double v) { return juce::String (juce::roundToInt (v * 100)) + " ms"; });
    // The formatter gets the raw value: 0.5 * 100 rounds to 50.
    EXPECT_EQ (slider.getValueText(), "50 ms");
    slider.setValueFormatter ({});
    // An empty formatter brings back the two-decimal default.
    EXPECT_EQ (slider.getValueText(), "0.50");

    // Labels are upper-cased; a value reads as its formatter writes it, so
    // "ms" and "dB" keep their case.
    EXPECT_TRUE (sameImage (paintSpec (sliderSpec ("glide", "50 ms")), paintSpec (sliderSpec ("GLIDE", "50 ms"))));
    // Only the value's case differs here, so the two images must differ.
    EXPECT_FALSE (sameImage (paintSpec (sliderSpec ("GLIDE", "50 ms")), paintSpec (sliderSpec ("GLIDE", "50 MS"))));
    EXPECT_FALSE (sameImage (paintSpec (sliderSpec ("MASTER", "-6.0 dB")), paintSpec (sliderSpec ("MASTER", "-6.0 DB"))));
}

TEST_F (InlineChipsTest, ReservesKeepTheLabelAndValueInsideTheTextArea)
{
    // 60 px slider: text area 8..52, 16 px reserve leaves 8..36; the label
    // is held to 12 px, then an 8 px gap, then the value.
    const auto spec = sliderSpec ("A very long label", "0.50");
    const auto context = record ({ 0, 0, 60, 24 }, spec);
    const auto labels = glyphXs (context, themeColour (ColourRole::textMuted));
    const auto values = glyphXs (context, themeColour (ColourRole::textPrimary));
    ASSERT_FALSE (labels.empty());
    ASSERT_FALSE (values.empty());
    // Every label glyph starts within 8 to 20, which is 8 px of padding plus the 12 px the label
    // is held to.
    for (auto x : labels)
        EXPECT_TRUE (x >= 8.0f && x < 20.0f) << x;
    for (auto x : values)
        EXPECT_TRUE (x >= 27.0f && x < 36.0f) << x; // right-justified squashed text may overhang 1 px

    // The well variant reserves only 12 px, so the same value may sit further right.
    auto well = spec;
    // Variant 1 is the well chip. Its 12 px reserve ends the text area at 60 - 8 - 12 = 40 instead
    // of 36.
    well.variant = 1;
    for (auto x : glyphXs (record ({ 0, 0, 60, 24 }, well), themeColour (ColourRole::textPrimary)))
        EXPECT_TRUE (x >= 27.0f && x < 40.0f) << x;
}

TEST_F (InlineChipsTest, ToggleSwitchShowsTheStateAndTextOnlyWhenThereIsRoom)
{
    struct Case
    {
        bool on;
        int width;
        float knobCentreX; // track x + 15 on, + 5 off
        bool text;
    };
    // The track x is width - 26, so an 80 px chip puts the on knob at 54 + 15 = 69 and the off
    // knob at 59. Text appears at 160 px but not at 80.
    const Case cases[] = {
        { true, 80, 80 - 26 + 15, false },
        { false, 80, 80 - 26 + 5, false },
        { true, 160, 160 - 26 + 15, true },
        { false, 160, 160 - 26 + 5, true },
    };

    for (const auto& c : cases)
    {
        InlineChipSpec spec;
        spec.label = "Legato";
        spec.valueText = c.on ? "ON" : "OFF";
        spec.on = c.on;
        // kind 1 paints the spec as a toggle switch.
        spec.kind = 1;
        const auto context = record ({ 0, 0, c.width, 32 }, spec);

        // The knob is the single white fill, at 0.90 alpha when on and 0.62 when off, so the state
        // shows in its colour as well as its position.
        const auto knob = juce::Colours::white.withAlpha (c.on ? 0.90f : 0.62f);
        const auto knobs = context.matching ([&] (const RecordedOp& op)
                                             { return op.isFill() && op.colour() == knob; });
        ASSERT_EQ (knobs.size(), 1u) << c.width << c.on;
        EXPECT_NEAR (knobs[0].bounds().getCentreX(), c.knobCentreX, 0.6f);
        EXPECT_NEAR (knobs[0].bounds().getWidth(), 7.0f, 0.6f);
        EXPECT_EQ (! glyphXs (context, themeColour (ColourRole::textPrimary)).empty(), c.text) << c.width;
    }
}

TEST_F (InlineChipsTest, DisabledChipsUseFaintTrackAndDisabledText)
{
    auto spec = sliderSpec ("Gain", "0.50");
    spec.enabled = false;
    const auto context = record ({ 0, 0, 120, 24 }, spec);

    // A disabled track is accentDisplay at 0.10 alpha, drawn exactly once.
    const auto track = themeColour (ColourRole::accentDisplay).withAlpha (0.10f);
    EXPECT_EQ (context.matching ([&] (const RecordedOp& op) { return op.isFill() && op.colour() == track; }).size(), 1u);
    EXPECT_TRUE (glyphXs (context, themeColour (ColourRole::textPrimary)).empty());
    EXPECT_TRUE (glyphXs (context, themeColour (ColourRole::textMuted)).empty());
    // Label and value both switch to textDisabled, leaving no primary or muted glyphs.
    EXPECT_FALSE (glyphXs (context, themeColour (ColourRole::textDisabled)).empty());
}

TEST_F (InlineChipsTest, ReadoutKeepsItsValueColourAndTakesNoClicks)
{
    InlineChipReadout readout ("CPU");
    readout.setSize (120, 24);
    bool self = true, children = true;
    // Neither the readout nor any child takes clicks.
    readout.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (children);

    const auto warn = juce::Colour (0xffff8800);
    readout.setValueColour (warn);
    // The value colour set once survives each later value change.
    for (const auto* text : { "12%", "97%" })
    {
        readout.setValueText (text);
        RecordingContext context;
        juce::Graphics g (context);
        readout.paint (g);
        EXPECT_FALSE (glyphXs (context, warn).empty()) << text;
        EXPECT_TRUE (glyphXs (context, themeColour (ColourRole::textPrimary)).empty()) << text;
        // A readout has no body.
        EXPECT_TRUE (context.fills().empty());
    }
}

// Read-outs are fed from timers: only a change of what they show repaints.
TEST_F (InlineChipsTest, ReadoutRepaintsOnlyWhenWhatItShowsChanges)
{
    InlineChipReadout readout ("CPU");
    readout.setVisible (true);
    auto& repaints = installRepaintCounter (readout);
    // Making the readout visible may already have counted a repaint, so counting starts from zero
    // here.
    repaints.reset();
    const auto warn = juce::Colour (0xffff8800);

    struct Step
    {
        std::function<void()> set;
        int repaintsAfter;
    };
    // repaintsAfter is a running total. Setting the constructor's label again, or the same value
    // or colour twice, adds nothing; each real change adds one.
    const Step steps[] {
        { [&] { readout.setLabel ("CPU"); }, 0 },
        { [&] { readout.setValueText ("12%"); }, 1 },
        { [&] { readout.setValueText ("12%"); }, 1 },
        { [&] { readout.setValueColour (warn); }, 2 },
        { [&] { readout.setValueColour (warn); }, 2 },
        { [&] { readout.setLabel ("DSP"); }, 3 },
    };
    for (size_t i = 0; i < std::size (steps); ++i)
    {
        steps[i].set();
        EXPECT_EQ (repaints.count(), steps[i].repaintsAfter) << "step " << i;
    }
}

TEST_F (InlineChipsTest, TypedEntryGoesThroughTheParserAndIsClamped)
{
    InlineChipSlider slider ("Cutoff");
    slider.attach (tree, ids::cutoff);
    auto& parameter = processor.parameter (ids::cutoff);

    slider.commitText ("50k"); // beyond the range: clamped to it
    // The parameter is read back through convertFrom0to1 to get Hz; the clamp lands on 20000, the
    // top of cutoff's range.
    EXPECT_NEAR (parameter.convertFrom0to1 (parameter.getValue()), 20000.0, 1e-3);
    // The default parser reads the k suffix as thousands, so 2.5k gives 2500.
    slider.commitText ("2.5k");
    EXPECT_NEAR (slider.getValue(), 2500.0, 1e-3);
    slider.commitText ("loud"); // not a number: unchanged
    EXPECT_NEAR (slider.getValue(), 2500.0, 1e-3);

    slider.setValueParser ([] (const juce::String& t) -> std::optional<double>
                           { return t == "max" ? std::optional<double> (20000.0) : std::nullopt; });
    slider.commitText ("max");
    EXPECT_NEAR (slider.getValue(), 20000.0, 1e-3);
    slider.commitText ("100"); // the custom parser wins over the default one
    // The custom parser returns nothing for 100 and the default parser is not tried, so the value
    // stays at 20000.
    EXPECT_NEAR (slider.getValue(), 20000.0, 1e-3);
}

TEST_F (InlineChipsTest, SliderStartsAsADragChipOverZeroToOne)
{
    InlineChipSlider slider ("Mix");
    EXPECT_EQ (slider.getSliderStyle(), juce::Slider::LinearVertical);
    EXPECT_EQ (slider.getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_DOUBLE_EQ (slider.getMinimum(), 0.0);
    EXPECT_DOUBLE_EQ (slider.getMaximum(), 1.0);
    EXPECT_DOUBLE_EQ (slider.getInterval(), 0.0);
    EXPECT_FALSE (slider.getVelocityBasedMode());
    EXPECT_FALSE (slider.getSliderSnapsToMousePosition()) << "a press never jumps the value";
    // fullRangeDragPixels is the drag length that covers the whole range; the BPM cases below put
    // it at 300 px.
    EXPECT_EQ (slider.getMouseDragSensitivity(), InlineChipSlider::fullRangeDragPixels);
    EXPECT_TRUE (slider.getWantsKeyboardFocus());
    EXPECT_EQ (slider.getTitle(), "Mix");
    slider.setLabel ("Blend");
    EXPECT_EQ (slider.getTitle(), "Blend");
}

TEST_F (InlineChipsTest, ADragCrossesTheRangeOverAFewHundredPixelsAndShiftMakesItFine)
{
    // A tempo chip's range: 200 BPM.
    struct Case
    {
        const char* what;
        float pixels; // upwards
        juce::ModifierKeys modifiers;
        double change;
    };
    const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
    const auto shift = left.withFlags (juce::ModifierKeys::shiftModifier);
    // Over the 200 BPM range, 150 px is half the 300 px full-range drag, so +100. Shift makes the
    // same drag ten times finer, +10. 400 px down would pass the bottom, so the value stops at 40,
    // a change of -80.
    const Case cases[] {
        { "half the full-range drag", 150.0f, left, 100.0 },
        { "a fine drag of the same length", 150.0f, shift, 10.0 },
        { "down, past the bottom", -400.0f, left, -80.0 },
        { "no movement", 0.0f, left, 0.0 },
    };
    for (const auto& c : cases)
    {
        InlineChipSlider slider ("BPM");
        slider.setSize (104, 32);
        slider.setRange (40.0, 240.0, 0.0);
        slider.setValue (120.0);
        SyntheticMouse (slider).dragFromTo ({ 52, 16 }, { 52, 16 - c.pixels }, 10, c.modifiers);
        EXPECT_NEAR (slider.getValue() - 120.0, c.change, 0.01) << c.what;
    }

    // Shift pressed or released during a drag rescales from the pointer: no jump.
    InlineChipSlider slider ("BPM");
    slider.setSize (104, 32);
    slider.setRange (40.0, 240.0, 0.0);
    slider.setValue (120.0);
    const auto at = [&] (float y, juce::ModifierKeys mods)
    { return makeMouseEvent (slider, { { 52.0f, y }, mods, { 52.0f, 16.0f }, {}, 1, true }); };
    slider.mouseDown (at (16.0f, left));
    slider.mouseDrag (at (-14.0f, left)); // 30 px: 20 BPM
    EXPECT_NEAR (slider.getValue(), 140.0, 0.01);
    // Pressing shift without moving leaves the value where it was, because scaling restarts from
    // the current pointer.
    slider.mouseDrag (at (-14.0f, shift));
    EXPECT_NEAR (slider.getValue(), 140.0, 0.01);
    slider.mouseDrag (at (-44.0f, shift)); // 30 px fine: 2 BPM
    EXPECT_NEAR (slider.getValue(), 142.0, 0.01);
    // Releasing shift likewise causes no jump.
    slider.mouseDrag (at (-44.0f, left));
    slider.mouseDrag (at (-59.0f, left)); // 15 px: 10 BPM
    EXPECT_NEAR (slider.getValue(), 152.0, 0.01);
    slider.mouseUp (at (-59.0f, left));
}

TEST_F (InlineChipsTest, ADragIsOneChangeGestureOfTheAttachedParameter)
{
    InlineChipSlider slider ("Gain");
    slider.setSize (100, 24);
    slider.attach (tree, ids::cutoff);
    auto& cutoff = processor.parameter (ids::cutoff);
    cutoff.setValueNotifyingHost (0.5f);
    GestureCounter gestures (cutoff);

    // The press at y 12 and the release at y -48 make a 60 px upward drag in six steps.
    SyntheticMouse (slider).dragFromTo ({ 50, 12 }, { 50, -48 }, 6);
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);
    EXPECT_EQ (gestures.changesOutsideGesture, 0);
    // Normalised, so a skewed range moves by the same share of its travel.
    EXPECT_NEAR (cutoff.getValue(), 0.5f + 60.0f / InlineChipSlider::fullRangeDragPixels, 1e-3f);
}

TEST_F (InlineChipsTest, TheInlineEditorCommitsAndCloses)
{
    InlineChipSlider slider ("Gain");
    slider.setSize (100, 24);
    slider.attach (tree, ids::amount);
    auto& amount = processor.parameter (ids::amount);
    GestureCounter gestures (amount);

    // A double-click opens an editor that fills the slider and shows the current text; 0.25 is
    // amount's default.
    slider.mouseDoubleClick (makeMouseEvent (slider, { { 50, 12 } }));
    ASSERT_TRUE (slider.isEditing());
    EXPECT_EQ (slider.getEditor()->getText(), "0.25");
    EXPECT_EQ (slider.getEditor()->getBounds(), slider.getLocalBounds());

    slider.getEditor()->setText ("0.7");
    // Return commits through the parameter inside one gesture and closes the editor.
    slider.getEditor()->onReturnKey();
    EXPECT_FALSE (slider.isEditing());
    EXPECT_NEAR (amount.getValue(), 0.7f, 1e-6f);
    EXPECT_TRUE (gestures.balanced());

    slider.mouseDoubleClick (makeMouseEvent (slider, { { 50, 12 } }));
    slider.getEditor()->setText ("0.1");
    // Escape closes the editor without committing, so amount keeps 0.7.
    slider.getEditor()->onEscapeKey();
    EXPECT_FALSE (slider.isEditing());
    EXPECT_NEAR (amount.getValue(), 0.7f, 1e-6f);
}

TEST_F (InlineChipsTest, DoubleClickEditsOnlyAttachedChipsOrReturnsToTheOwnersDefault)
{
    InlineChipSlider attached ("Gain");
    attached.setSize (100, 24);
    attached.attach (tree, ids::amount);
    SyntheticMouse (attached).doubleClick ({ 50, 12 });
    EXPECT_TRUE (attached.isEditing());

    InlineChipSlider loose ("Brightness");
    loose.setSize (100, 24);
    loose.setValue (0.8);
    int changes = 0;
    loose.onValueChange = [&] { ++changes; };
    SyntheticMouse mouse (loose);
    // An unattached chip opens no editor on double-click and changes nothing until a return value
    // is set.
    mouse.doubleClick ({ 50, 12 });
    EXPECT_FALSE (loose.isEditing());
    EXPECT_DOUBLE_EQ (loose.getValue(), 0.8);
    EXPECT_EQ (changes, 0);

    loose.setDoubleClickReturnValue (true, 0.5);
    mouse.doubleClick ({ 50, 12 });
    EXPECT_DOUBLE_EQ (loose.getValue(), 0.5);
    EXPECT_EQ (changes, 1);
    EXPECT_FALSE (loose.isEditing());

    loose.setValue (0.9);
    changes = 0;
    // An alt-click also returns the chip to its default, firing onValueChange once.
    mouse.click ({ 50, 12 }, juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier);
    EXPECT_DOUBLE_EQ (loose.getValue(), 0.5);
    EXPECT_EQ (changes, 1);
}

TEST_F (InlineChipsTest, ATypedValueReachesTheHostInOneGesture)
{
    InlineChipSlider slider ("Gain");
    slider.setSize (100, 24);
    slider.attach (tree, ids::amount);
    auto& amount = processor.parameter (ids::amount);
    GestureCounter gestures (amount);

    slider.commitText ("0.6");
    EXPECT_NEAR (amount.getValue(), 0.6f, 1e-6f);
    // The typed commit is wrapped in exactly one begin/end pair with no stray change.
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);
    EXPECT_EQ (gestures.changesOutsideGesture, 0);

    gestures.reset();
    slider.commitText ("loud"); // nothing parsed: no gesture either
    EXPECT_EQ (gestures.begins, 0);
    EXPECT_TRUE (gestures.values.empty());
}

TEST_F (InlineChipsTest, ADisabledChipOpensNoEditor)
{
    InlineChipSlider slider ("BPM");
    slider.setSize (100, 24);
    slider.attach (tree, ids::amount);
    slider.setEnabled (false);
    SyntheticMouse mouse (slider);
    mouse.doubleClick ({ 50, 12 });
    EXPECT_FALSE (slider.isEditing());
    // No editor component was added as a child.
    EXPECT_EQ (slider.getNumChildComponents(), 0);

    // Nor a loose one its owner's default.
    InlineChipSlider loose ("Brightness");
    loose.setSize (100, 24);
    loose.setValue (0.8);
    loose.setDoubleClickReturnValue (true, 0.5);
    loose.setEnabled (false);
    SyntheticMouse (loose).doubleClick ({ 50, 12 });
    EXPECT_DOUBLE_EQ (loose.getValue(), 0.8);
}

TEST_F (InlineChipsTest, HorizontalOptionDragsLeftRight)
{
    struct Case
    {
        bool horizontal;
        juce::Point<float> movement;
        int direction; // sign of the change
    };
    // Vertical chips rise when dragged up and fall when dragged down; horizontal chips rise to the
    // right. Movement along the other axis changes nothing.
    const Case cases[] = {
        { false, { 0, -40 }, 1 }, { false, { 0, 40 }, -1 }, { false, { 40, 0 }, 0 },
        { true, { 40, 0 }, 1 },   { true, { -40, 0 }, -1 }, { true, { 0, -40 }, 0 },
    };

    for (const auto& c : cases)
    {
        InlineChipSlider slider ("Contrast");
        slider.setSize (120, 24);
        slider.setHorizontalDrag (c.horizontal);
        slider.setValue (0.5);
        SyntheticMouse (slider).dragFromTo ({ 60, 12 }, juce::Point<float> (60, 12) + c.movement, 8);
        const auto change = slider.getValue() - 0.5;
        // Changes under 1e-9 count as none, so rounding noise is not taken for movement.
        const auto sign = std::abs (change) < 1e-9 ? 0 : (change > 0 ? 1 : -1);
        EXPECT_EQ (sign, c.direction) << c.horizontal << " " << c.movement.toString();
    }

    InlineChipSlider slider ("Contrast");
    slider.setHorizontalDrag (true);
    // The cursor follows the drag axis and switches back when the option is cleared.
    EXPECT_EQ (slider.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::LeftRightResizeCursor));
    slider.setHorizontalDrag (false);
    EXPECT_EQ (slider.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::UpDownResizeCursor));
}

TEST_F (InlineChipsTest, ToggleFollowsItsParameterBothWays)
{
    InlineChipToggle toggle ("Legato");
    toggle.attach (tree, ids::power);
    auto& power = processor.parameter (ids::power);
    // power defaults to false, so the toggle starts off and its paint spec reads OFF.
    EXPECT_FALSE (toggle.getToggleState());
    EXPECT_EQ (toggle.specForPaint (false, false).valueText, "OFF");

    toggle.triggerClick();
    // triggerClick is asynchronous, so the parameter switches only after posted messages are
    // pumped.
    EXPECT_TRUE (pumpUntil ([&] { return power.getValue() >= 0.5f; })) << "the click never switched the parameter on";
    EXPECT_GE (power.getValue(), 0.5f);
    EXPECT_EQ (toggle.specForPaint (false, false).valueText, "ON");
    EXPECT_TRUE (toggle.specForPaint (false, false).on);

    power.setValueNotifyingHost (0.0f); // the host switches it back
    // A change made on the host side reaches the toggle only after pumping.
    EXPECT_TRUE (pumpUntil ([&] { return ! toggle.getToggleState(); }));
}

} // namespace skelda::widgets::test
