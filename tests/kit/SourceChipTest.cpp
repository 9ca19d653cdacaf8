/*
 * Tests a modulation-source chip: its fixed size, focus and title, the tooltip built from label,
 * description and draggability, and the ways it activates. The fixture wires the drag-start and
 * activate callbacks into counters, so each test counts how often the chip fired. Painting is
 * checked through a recording context or a rendered image: the grip dots, a filled colour dot
 * versus a hollow ring, and the drag image's size and dot colour.
 */
#include "kit/SourceChip.h"
#include "kit/Theme.h"
#include "kit/support/KitFixture.h"

namespace skelda::widgets::test
{
namespace
{
// Counts filled 3 x 3 px shapes in a paint recording, taken as grip dots; the 0.01 tolerance
// absorbs float rounding.
int gripDots (const RecordingContext& context)
{
    int dots = 0;
    for (const auto& op : context.fills())
        dots += std::abs (op.bounds().getWidth() - 3.0f) < 0.01f && std::abs (op.bounds().getHeight() - 3.0f) < 0.01f ? 1 : 0;
    return dots;
}
} // namespace

class SourceChipTest : public KitTest
{
protected:
    SourceChip chip { "lfo1", "LFO 1" };
    int activations = 0;
    int dragStarts = 0;

    void wire()
    {
        // The drag callback ignores the id and colour it receives; only the counts matter.
        chip.setCallbacks ([this] (const juce::String&, juce::Colour) { ++dragStarts; }, [this] { ++activations; });
    }
};

TEST_F (SourceChipTest, ConstructionAndTooltips)
{
    EXPECT_EQ (chip.getBounds(), juce::Rectangle<int> (0, 0, 156, 44));
    EXPECT_TRUE (chip.getWantsKeyboardFocus());
    EXPECT_EQ (chip.getTitle(), "LFO 1");
    EXPECT_EQ (chip.getMouseCursor(), ClosedHandCursor().cursor()) << "the kit's closed hand";

    const juce::String dragHint = "Dotted grip: drag to a destination, or press Return to choose a modulation destination.";
    const juce::String chooseHint = "Choose a modulation source.";
    struct Case
    {
        const char* label;
        const char* description;
        bool draggable;
        juce::String tooltip;
    };
    // A non-empty description replaces the label in the tooltip. Label or description comes before
    // a ". " separator, both are dropped when empty, and the hint that follows depends on
    // draggability.
    const Case cases[] = {
        { "LFO 1", "", true, "LFO 1. " + dragHint },
        { "LFO 1", "Slow triangle LFO", true, "Slow triangle LFO. " + dragHint },
        { "", "", true, dragHint },
        { "Key", "", false, "Key. " + chooseHint },
        { "", "", false, chooseHint },
    };

    for (const auto& c : cases)
    {
        // Draggable is reset before setSource so every case starts alike, then set to the case's
        // value: the tooltip must follow setDraggable without another setSource.
        chip.setDraggable (true);
        chip.setSource ("lfo1", c.label, c.description, juce::Colours::orange, false);
        chip.setDraggable (c.draggable);
        EXPECT_EQ (chip.getTooltip(), c.tooltip) << c.label << "/" << c.description;
        // Help text mirrors the tooltip in every case.
        EXPECT_EQ (chip.getHelpText(), c.tooltip);
        EXPECT_EQ (chip.getTitle(), juce::String (c.label));
    }
}

TEST_F (SourceChipTest, ClickReturnSpaceAndAccessibilityActivateOnce)
{
    wire();
    SyntheticMouse mouse (chip);
    // A press and release without movement is one activation.
    mouse.click ({ 40.0f, 22.0f });
    EXPECT_EQ (activations, 1);

    EXPECT_TRUE (chip.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_TRUE (chip.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    // Only Return and Space are consumed; other keys return false and leave the count alone.
    EXPECT_FALSE (chip.keyPressed (juce::KeyPress ('x')));
    EXPECT_EQ (activations, 3);

    // Off the desktop the framework hands out no handler; ask the chip directly.
    const auto handler = chip.createAccessibilityHandler();
    ASSERT_NE (handler, nullptr);
    EXPECT_EQ (handler->getRole(), juce::AccessibilityRole::button);
    // Both press and showMenu activate, taking the count from 3 to 5.
    EXPECT_TRUE (handler->getActions().invoke (juce::AccessibilityActionType::press));
    EXPECT_TRUE (handler->getActions().invoke (juce::AccessibilityActionType::showMenu));
    EXPECT_EQ (activations, 5);

    // A press that moved is no click, and without a drag container no drag starts.
    mouse.dragFromTo ({ 40.0f, 22.0f }, { 90.0f, 22.0f });
    EXPECT_EQ (activations, 5);
    EXPECT_EQ (dragStarts, 0);
    EXPECT_FALSE (chip.isDragging());

    chip.setOnActivate (nullptr);
    mouse.click ({ 40.0f, 22.0f }); // an empty callback is skipped
    EXPECT_EQ (activations, 5);
}

TEST_F (SourceChipTest, ANonDraggableChipHasNoGripAndThePointingHand)
{
    chip.setSource ("lfo1", "LFO 1", {}, juce::Colours::orange, false);
    // A draggable chip paints six grip dots.
    EXPECT_EQ (gripDots (paintOnce (chip)), 6);

    chip.setDraggable (false);
    // Not draggable: pointing-hand cursor and no dots.
    EXPECT_EQ (chip.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    EXPECT_EQ (gripDots (paintOnce (chip)), 0);

    chip.setDraggable (true);
    EXPECT_EQ (chip.getMouseCursor(), ClosedHandCursor().cursor());
    chip.setCompact (true);
    // Compact mode keeps the grip.
    EXPECT_EQ (gripDots (paintOnce (chip)), 6);
}

TEST_F (SourceChipTest, TheDotIsAHollowRingWithoutAColourOrWhenInactive)
{
    const auto& theme = currentTheme();
    struct Case
    {
        juce::Colour colour;
        bool inactive;
        bool hollow;
    };
    // A real colour fills the dot; transparent black or an inactive source draws a textMuted ring
    // at 40 % alpha instead.
    for (const auto& c : { Case { juce::Colours::orange, false, false }, Case { juce::Colours::transparentBlack, false, true },
                           Case { juce::Colours::orange, true, true } })
    {
        chip.setSource ("lfo1", "LFO 1", {}, c.colour, c.inactive);
        const auto context = paintOnce (chip);
        bool filledDot = false, ring = false;
        for (const auto& op : context.fills())
        {
            const auto b = op.bounds();
            // Picks shapes about 10 px wide whose x is near 16, where this test looks for the dot.
            if (b.getWidth() > 9.0f && b.getWidth() < 11.0f && std::abs (b.getX() - 16.0f) < 1.0f)
            {
                filledDot = filledDot || (! op.isOutline() && op.colour() == c.colour);
                ring = ring || (op.isOutline() && op.colour() == theme.colour (ColourRole::textMuted).withAlpha (0.4f));
            }
        }
        EXPECT_EQ (ring, c.hollow);
        // Each case draws exactly one of the two forms.
        EXPECT_EQ (filledDot, ! c.hollow);
    }
}

TEST_F (SourceChipTest, TheDragImageIsLimitedAndUsesTheModRingWithoutAColour)
{
    struct Case
    {
        const char* label;
        int width;
    };
    // A one-letter label gives a 72 px image and a very long one stops at 148 px; the height is 34
    // in both cases.
    for (const auto& c : { Case { "K", 72 }, Case { "An extremely long modulation source name", 148 } })
    {
        chip.setSource ("lfo1", c.label, {}, juce::Colours::transparentBlack, false);
        const auto image = chip.createDragImage();
        EXPECT_EQ (image.getWidth(), c.width) << c.label;
        EXPECT_EQ (image.getHeight(), 34);
        EXPECT_EQ (pixelAt (image, 0, 0).getAlpha(), 0) << "transparent outside the plate";
        // Pixel (13, 17) lies on the dot, which falls back to the theme's mod-ring accent when the
        // source has no colour; the tolerance is 8.
        EXPECT_TRUE (coloursNear (pixelAt (image, 13, 17), currentTheme().colour (ColourRole::accentModRing), 8)) << "the dot";
    }

    chip.setSource ("lfo1", "LFO 1", {}, juce::Colours::red, false);
    // A real colour is used as-is for the dot.
    EXPECT_TRUE (coloursNear (pixelAt (chip.createDragImage(), 13, 17), juce::Colours::red, 8));
}

} // namespace skelda::widgets::test
