/*
 * Tests the strip of four macro dials: their layout, captions, two-way link with the "macroNValue"
 * parameters, arrow-key steps, typed value entry, painting at rest and when disabled, and teardown
 * with a message still queued. Each test gets a fresh processor and a heap strip sized 300 x 104,
 * and holding the strip in a unique_ptr lets one test destroy it before the processor. Painting is
 * checked by calling a dial's paint into a RecordingContext and inspecting the recorded fills,
 * glyphs and layers. Parameters are written with setValueNotifyingHost so listeners hear the
 * change.
 */
#include "kit/ModulationHooks.h"
#include "kit/Typography.h"
#include "kit/support/KitFixture.h"
#include "processor/PluginProcessor.h"
#include "ui/pages/MacroColour.h"
#include "ui/pages/MacroInlineStrip.h"

#include <algorithm>
#include <cmath>

namespace velmora::test
{
namespace
{
using skelda::widgets::test::RecordedOp;
using skelda::widgets::test::RecordingContext;
using skelda::widgets::test::SyntheticMouse;
using ui::widgets::MacroInlineStrip;

class MacroInlineStripTest : public skelda::widgets::test::KitTest
{
protected:
    MacroInlineStripTest() { strip->setSize (300, 104); }

    juce::RangedAudioParameter& macroParameter (int macro)
    {
        // Parameter IDs are one-based: macro 0 is "macro1Value". The pointer is dereferenced
        // unchecked.
        return *processor.parameters.getParameter ("macro" + juce::String (macro + 1) + "Value");
    }

    void setMacroParameter (int macro, float value)
    {
        macroParameter (macro).setValueNotifyingHost (value);
    }

    static RecordingContext paintDial (juce::Component& dial)
    {
        RecordingContext context;
        juce::Graphics g (context);
        dial.paint (g);
        return context;
    }

    // The fills drawn in the macro's colour (any alpha), with their alphas.
    static std::vector<float> macroColourAlphas (const RecordingContext& context, int macro)
    {
        // Forcing alpha to 1 on both sides compares hue only, so fills of the macro's colour at
        // any alpha are collected.
        const auto rgb = ui::widgets::macroColour (macro).withAlpha (1.0f);
        std::vector<float> alphas;
        for (const auto& op : context.fills())
            if (op.isColour() && op.colour().withAlpha (1.0f) == rgb)
                alphas.push_back (op.colour().getFloatAlpha());
        return alphas;
    }

    static juce::Colour captionColour (const RecordingContext& context)
    {
        const auto glyphs = context.glyphs();
        // With no glyphs it returns a default Colour instead of reading front(), so the comparison
        // fails instead of crashing.
        return glyphs.empty() ? juce::Colour() : glyphs.front().colour();
    }

    VelmoraAudioProcessor processor;
    // Declared after processor, so the strip is destroyed first.
    std::unique_ptr<MacroInlineStrip> strip = std::make_unique<MacroInlineStrip> (processor);
};

TEST_F (MacroInlineStripTest, FourDialsShareTheWidthEightPixelsApart)
{
    struct Case
    {
        int width, height;
        std::array<int, 4> xs;
        int dialWidth;
    };
    // (300 - 16 - 3 x 8) / 4 = 65; the Sound page's 216 x 104 gives 44.
    const Case cases[] { { 300, 104, { 8, 81, 154, 227 }, 65 }, { 216, 104, { 8, 60, 112, 164 }, 44 } };
    for (const auto& c : cases)
    {
        strip->setSize (c.width, c.height);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ (strip->getDial (i).getBounds(),
                       juce::Rectangle<int> (c.xs[(size_t) i], 8, c.dialWidth, c.height - 16))
                << c.width << " dial " << i;
    }
}

TEST_F (MacroInlineStripTest, DialsAreNamedAfterTheirMacrosAndFollowRenames)
{
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (strip->getDial (i).getLabel(), processor.getMacroName (i)) << i;

    processor.setMacroName (1, "WOBBLE");
    // The rename is checked through pumpUntil, so it may reach the dial on a later message.
    EXPECT_TRUE (pumpUntil ([this] { return strip->getDial (1).getLabel() == "WOBBLE"; }));

    processor.setMacroName (1, "");
    // An empty name shows the fallback "M2" for index 1.
    EXPECT_TRUE (pumpUntil ([this] { return strip->getDial (1).getLabel() == "M2"; }));
    EXPECT_EQ (strip->getDial (0).getLabel(), processor.getMacroName (0));
}

TEST_F (MacroInlineStripTest, TurningADialWritesItsMacroAndTheMacroMovesTheDial)
{
    auto& dial = strip->getDial (2);
    SyntheticMouse mouse (dial);
    const auto centre = dial.getLocalBounds().getCentre().toFloat();
    // Dragging 80 px upward raises the value. Only dial 2's own parameter may move.
    mouse.dragFromTo (centre, centre.translated (0.0f, -80.0f));
    EXPECT_GT (macroParameter (2).getValue(), 0.1f);
    EXPECT_EQ (macroParameter (0).getValue(), 0.0f);
    EXPECT_EQ (macroParameter (1).getValue(), 0.0f);
    EXPECT_EQ (macroParameter (3).getValue(), 0.0f);

    setMacroParameter (3, 0.35f);
    EXPECT_NEAR (strip->getDial (3).getValue(), 0.35, 1.0e-6);
    // The value text shows two decimals.
    EXPECT_EQ (strip->getDial (3).getValueText(), "0.35");
}

// What the README's Keys table says of the macro dial: each arrow moves the
// macro by 1 % (the framework slider's keys); with Shift held, and Backspace
// or Delete, the dial takes no key and the macro stays.
TEST_F (MacroInlineStripTest, ArrowKeysStepADialsMacroByOnePercentAndNothingElseMovesIt)
{
    auto& dial = strip->getDial (1);
    // keyPressed is only reachable for a dial that accepts focus, so the later cases rest on this.
    ASSERT_TRUE (dial.getWantsKeyboardFocus());
    const auto shift = juce::ModifierKeys::shiftModifier;

    struct Case
    {
        const char* what;
        juce::KeyPress key;
        bool used;
        float change;
    };
    const Case cases[] {
        { "up", juce::KeyPress (juce::KeyPress::upKey), true, 0.01f },
        { "right", juce::KeyPress (juce::KeyPress::rightKey), true, 0.01f },
        { "down", juce::KeyPress (juce::KeyPress::downKey), true, -0.01f },
        { "left", juce::KeyPress (juce::KeyPress::leftKey), true, -0.01f },
        { "Shift+up", juce::KeyPress (juce::KeyPress::upKey, shift, 0), false, 0.0f },
        { "Shift+down", juce::KeyPress (juce::KeyPress::downKey, shift, 0), false, 0.0f },
        { "Backspace", juce::KeyPress (juce::KeyPress::backspaceKey), false, 0.0f },
        { "Delete", juce::KeyPress (juce::KeyPress::deleteKey), false, 0.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each case starts from 0.5 so its change is measured from the same point.
        setMacroParameter (1, 0.5f);
        EXPECT_EQ (dial.keyPressed (c.key), c.used);
        EXPECT_NEAR (macroParameter (1).getValue(), 0.5f + c.change, 1.0e-6f);
        EXPECT_NEAR (dial.getValue(), 0.5 + c.change, 1.0e-6);
    }

    // 0.995 + 0.01 would pass 1, and the value is clamped to the top of its range.
    setMacroParameter (1, 0.995f);
    dial.keyPressed (juce::KeyPress (juce::KeyPress::upKey));
    EXPECT_EQ (macroParameter (1).getValue(), 1.0f) << "stops at 100 %";
    setMacroParameter (1, 0.005f);
    dial.keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    EXPECT_EQ (macroParameter (1).getValue(), 0.0f) << "stops at 0";
}

// "Enter value..." from a knob's menu: a knob that paints its read-out opens
// the entry there; a macro dial paints none, and its entry opens in the strip,
// one line high, centred on the disc and wide enough for "-100.00 %" however
// narrow the Sound page makes the dial. Either shows every typed text whole
// and sets the typed value; a disabled one opens nothing.
TEST_F (MacroInlineStripTest, EnterValueTypesIntoAKnobAndAMacroDialAlike)
{
    // A plain knob on macro 1's parameter serves as the case that paints a read-out, beside strip
    // dial 1.
    skelda::widgets::Knob plain (skelda::widgets::KnobSize::medium, false, false);
    plain.attach (processor.parameters, "macro1Value");
    strip->setSize (216, 104); // the Sound page's strip: 44 px dials
    auto& dial = strip->getDial (1);
    // 60 = 8 margin + 44 dial + 8 gap.
    ASSERT_EQ (dial.getBounds(), juce::Rectangle<int> (60, 8, 44, 88));

    // The disc: 44 px square, centred in the 64 px above the 24 px caption.
    const juce::Point<int> discCentre { 60 + 22, 8 + 32 };
    const auto font = skelda::widgets::fontFor (6);
    // The text, the caret's 2 px and a border each side as wide as the 2 px
    // focus outline the framework draws inside the entry.
    const auto entryWidth = std::max (44 - 16, skelda::widgets::textWidth (font, "-100.00 %") + 2 + 2 * 2);
    const auto entryHeight = (int) std::ceil (font.getHeight()) + 4;
    // Guards that the strip-level entry really is wider than the dial, so the check that it fits
    // inside the strip means something.
    ASSERT_GT (entryWidth, 44) << "wider than the dial: the text would not fit over it";

    struct Case
    {
        const char* what;
        skelda::widgets::Knob& knob;
        int macro;
        bool paintsReadOut;
    };
    const Case cases[] { { "knob", plain, 0, true }, { "macro dial", dial, 1, false } };

    for (const auto& c : cases)
    {
        for (const bool enabled : { true, false })
        {
            SCOPED_TRACE (std::string (c.what) + (enabled ? " enabled" : " disabled"));
            setMacroParameter (c.macro, 0.1f);
            c.knob.setEnabled (enabled);
            paintDial (c.knob); // the menu is opened on a knob on screen
            // The read-out area is empty unless the knob is enabled and paints a read-out.
            ASSERT_EQ (c.knob.getValueTextBounds().isEmpty(), ! (enabled && c.paintsReadOut));

            // Acts as if "Enter value..." had been chosen from the knob's menu.
            c.knob.handleMenuResult (skelda::widgets::modulation::menu_ids::enterValue);
            auto* editor = c.knob.getInlineEditor();
            if (! enabled)
            {
                EXPECT_EQ (editor, nullptr);
                continue;
            }
            ASSERT_NE (editor, nullptr);
            if (c.paintsReadOut)
            {
                EXPECT_EQ (editor->getParentComponent(), &c.knob);
                EXPECT_EQ (editor->getBounds(), c.knob.getValueTextBounds());
            }
            else
            {
                EXPECT_EQ (editor->getParentComponent(), strip.get());
                EXPECT_EQ (editor->getBounds(),
                           juce::Rectangle<int> (entryWidth, entryHeight).withCentre (discCentre));
                EXPECT_TRUE (strip->getLocalBounds().contains (editor->getBounds()));
                EXPECT_GE (editor->getBorder().getLeft(), 2) << "the focus outline would cover the first glyph";
                EXPECT_GE (editor->getBorder().getRight(), 2) << "the focus outline would cover the caret";
            }
            // The entry opens holding the current value, 0.1, at two decimals.
            EXPECT_EQ (editor->getText(), "0.10");

            // Typed over the selection, as a person types. The framework keeps
            // 2 px right of the text for the caret; text wider than what is
            // left scrolls and loses its start.
            auto* viewport = dynamic_cast<juce::Viewport*> (editor->getChildComponent (0));
            ASSERT_NE (viewport, nullptr);
            for (const juce::String typed : { "0.10", "0.375", "66.666", "-100.00 %" })
            {
                editor->selectAll();
                editor->insertTextAtCaret (typed);
                ASSERT_EQ (editor->getText(), typed);
                // The whole text fits the visible width and the view has not scrolled, so no glyph
                // is cut off.
                EXPECT_LE (editor->getTextWidth(), viewport->getMaximumVisibleWidth()) << typed;
                EXPECT_EQ (viewport->getViewPositionX(), 0) << typed;
            }

            editor->setText ("0.4");
            // Return commits the text. The editor is removed on a later message, hence the
            // pumpUntil.
            editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
            ASSERT_TRUE (pumpUntil ([&] { return c.knob.getInlineEditor() == nullptr; }));
            EXPECT_NEAR (macroParameter (c.macro).getValue(), 0.4f, 1.0e-6f);
            EXPECT_EQ (c.knob.getValueTextBounds().isEmpty(), ! c.paintsReadOut);
            // Once the entry closes, only the four dials remain as the strip's children.
            EXPECT_EQ (strip->getNumChildComponents(), 4) << "the entry has left the strip";
        }
    }
}

TEST_F (MacroInlineStripTest, AChangeMessageQueuedBeforeDestructionFindsNoStrip)
{
    processor.setMacroName (0, "GONE");
    // Destroys the strip while the rename's change message is still queued. Delivering it must not
    // reach the destroyed strip, and reaching SUCCEED means nothing crashed.
    strip.reset();
    settle();
    SUCCEED();
}

TEST_F (MacroInlineStripTest, ADialAtZeroIsFaintAndJustAboveItShowsItsArc)
{
    const auto& theme = skelda::widgets::currentTheme();
    auto& dial = strip->getDial (0);

    setMacroParameter (0, 0.0f);
    auto context = paintDial (dial);
    // At exactly 0 no fill uses the macro's colour and the caption is muted.
    EXPECT_TRUE (macroColourAlphas (context, 0).empty()) << "no ring, arc or halo in the macro colour at rest";
    EXPECT_EQ (captionColour (context), theme.colour (skelda::widgets::ColourRole::textMuted));

    // A value just above zero already draws the ring at 0.28 alpha and the value arc at 0.92, with
    // a primary caption.
    setMacroParameter (0, 0.0002f);
    context = paintDial (dial);
    const auto alphas = macroColourAlphas (context, 0);
    ASSERT_EQ (alphas.size(), 2u) << "the ring and the value arc";
    EXPECT_NEAR (alphas[0], 0.28f, 0.01f);
    EXPECT_NEAR (alphas[1], 0.92f, 0.01f);
    EXPECT_EQ (captionColour (context), theme.colour (skelda::widgets::ColourRole::textPrimary));
}

TEST_F (MacroInlineStripTest, ADisabledStripPaintsItsDialsInOneFaintLayer)
{
    const auto layers = [this]
    {
        const auto context = paintDial (strip->getDial (1));
        // Collects the paint's beginLayer operations.
        return context.matching ([] (const RecordedOp& op) { return op.kind == RecordedOp::Kind::beginLayer; });
    };
    EXPECT_TRUE (layers().empty());

    // Disabling the strip makes each dial paint inside one layer at 0.35 opacity.
    strip->setEnabled (false);
    const auto disabled = layers();
    ASSERT_EQ (disabled.size(), 1u);
    EXPECT_NEAR (disabled.front().opacity, 0.35f, 1.0e-6f);
}

} // namespace
} // namespace velmora::test
