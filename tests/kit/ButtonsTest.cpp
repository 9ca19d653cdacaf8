/*
 * Exercises the kit's ChipButton, CommandButton, IconButton and Tab, and ComboBox's attachment to
 * a parameter. paintButtonState calls the protected juce::Button::paintButton for a chosen
 * highlight and pressed state, painting into a RecordingContext. The tests then compare the glyph
 * colours that reached it against theme roles. recordingIcon is an icon painter that records each
 * area and colour it is asked to draw, so icon layout and colour can be checked without drawing.
 * Layout numbers are checked both through layoutFor and through what painting actually passed to
 * the icon.
 */
#include "kit/Buttons.h"
#include "kit/ComboBox.h"
#include "kit/ReadableColour.h"
#include "kit/Theme.h"
#include "kit/Typography.h"
#include "kit/support/KitFixture.h"

#include <set>

namespace skelda::widgets::test
{
namespace
{
// Paints a button in a framework state and returns what reached the context.
RecordingContext paintButtonState (juce::Button& button, bool highlighted, bool down)
{
    RecordingContext context;
    juce::Graphics g (context);
    // The using-declaration makes &Access::paintButton a pointer to juce::Button's own member, so
    // it can be called on any Button, including the kit's subclasses.
    struct Access : juce::Button
    {
        using juce::Button::paintButton;
    };
    (button.*(&Access::paintButton)) (g, highlighted, down);
    return context;
}

std::set<juce::uint32> glyphColours (const RecordingContext& context)
{
    std::set<juce::uint32> colours;
    for (const auto& op : context.glyphs())
        colours.insert (op.colour().getARGB());
    return colours;
}

// The lambda captures both vectors by reference, so they must outlive the painter and every paint
// that uses it.
IconPainter recordingIcon (std::vector<juce::Rectangle<float>>& areas, std::vector<juce::Colour>& colours)
{
    return [&areas, &colours] (juce::Graphics&, const juce::Rectangle<float>& area, juce::Colour colour)
    {
        areas.push_back (area);
        colours.push_back (colour);
    };
}
} // namespace

class ButtonsTest : public ParameterKitTest
{
};

TEST_F (ButtonsTest, ConstructorsSetFocusCursorTitleAndTooltip)
{
    ChipButton chip ("Mono", 0);
    CommandButton command ("Save", 1);
    IconButton icon ("Favourite", nullptr);
    Tab tab ("Sound");
    ComboBox combo;

    for (juce::Component* c : std::initializer_list<juce::Component*> { &chip, &command, &icon, &tab, &combo })
    {
        EXPECT_TRUE (c->getWantsKeyboardFocus());
        EXPECT_EQ (c->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    }

    EXPECT_EQ (chip.getTitle(), "Mono");
    EXPECT_EQ (chip.getTooltip(), "Mono");
    EXPECT_EQ (command.getTitle(), "Save");
    EXPECT_EQ (command.getTooltip(), "Save");
    EXPECT_EQ (icon.getTitle(), "Favourite");
    EXPECT_EQ (icon.getTooltip(), "Favourite");
    EXPECT_EQ (tab.getTitle(), "Sound");
    // A Tab starts at 96 by 44 without any setSize.
    EXPECT_EQ (tab.getBounds(), juce::Rectangle<int> (0, 0, 96, 44));
    EXPECT_TRUE (tab.getClickingTogglesState());
}

TEST_F (ButtonsTest, CommandTextColourFollowsVariantAndState)
{
    struct Case
    {
        const char* what;
        int variant;
        bool enabled, highlighted, down;
        ColourRole expected;
    };
    // Variant 2 is the destructive one; holding it down turns its text from the error colour to
    // primary.
    const Case cases[] = {
        { "destructive idle", 2, true, false, false, ColourRole::semanticError },
        { "destructive hover", 2, true, true, false, ColourRole::semanticError },
        { "destructive pressed", 2, true, true, true, ColourRole::textPrimary },
        { "primary text", 1, true, false, false, ColourRole::textPrimary },
        { "primary text disabled", 1, false, false, false, ColourRole::textDisabled },
    };

    for (const auto& c : cases)
    {
        CommandButton button ("Delete", c.variant);
        button.setSize (120, 32);
        button.setEnabled (c.enabled);
        const auto colours = glyphColours (paintButtonState (button, c.highlighted, c.down));
        EXPECT_EQ (colours, std::set<juce::uint32> { themeColour (c.expected).getARGB() }) << c.what;
    }
}

TEST_F (ButtonsTest, CommandIconKeepsItsSizeAndTheTextGivesWay)
{
    std::vector<juce::Rectangle<float>> areas;
    std::vector<juce::Colour> colours;
    // The text is far wider than the 40 px button, so the text must shrink while the icon keeps
    // its 16 px.
    CommandButton narrow ("A rather long command text", 0);
    narrow.setSize (40, 32);
    narrow.setIcon (recordingIcon (areas, colours), 16);
    const auto layout = narrow.layoutFor (narrow.getLocalBounds());
    EXPECT_EQ (layout.icon.getWidth(), 16);
    EXPECT_EQ (layout.icon.getHeight(), 16);
    // The icon is centred vertically: (32 - 16) / 2 = 8.
    EXPECT_EQ (layout.icon.getY(), 8);
    EXPECT_LE (layout.text.getRight(), 32);
    // The content block is 40 - 2 * 8 = 24 wide; the 16 px icon and a 4 px gap leave 4 px for the
    // text.
    EXPECT_EQ (layout.text.getWidth(), 24 - 16 - 4);

    auto context = paintButtonState (narrow, false, false);
    ASSERT_EQ (areas.size(), 1u);
    EXPECT_EQ (areas[0], layout.icon.toFloat());
    // The icon is painted in the same colour as the text, and every glyph matches it.
    EXPECT_EQ (colours[0], textRoleForSurfaceState (narrow.surfaceStateFor (false, false), 0)) << "the icon takes the text colour";
    for (const auto& glyph : context.glyphs())
        EXPECT_EQ (glyph.colour(), colours[0]);

    // A zero-sized icon: no gap, no icon box, the text starts at the block's left.
    CommandButton noIcon ("Go", 0);
    noIcon.setSize (120, 32);
    noIcon.setIcon (recordingIcon (areas, colours), 0);
    const auto zero = noIcon.layoutFor (noIcon.getLocalBounds());
    const auto textWidth = zero.text.getWidth();
    // 120 - 2 * 8 leaves a 104 px block, and the text is centred in it with no room kept for an
    // icon.
    EXPECT_EQ (zero.text.getX(), 8 + (104 - textWidth) / 2);
    areas.clear();
    paintButtonState (noIcon, false, false);
    // With size 0 the painter is never called.
    EXPECT_TRUE (areas.empty());
}

TEST_F (ButtonsTest, SelectedChipsAndLitTabsPaintAsActive)
{
    ChipButton chip ("Saw", 0);
    chip.setSize (80, 32);
    EXPECT_FALSE (chip.surfaceStateFor (false, false).toggled);
    chip.setSelected (true);
    const auto selected = chip.surfaceStateFor (false, false);
    EXPECT_TRUE (selected.toggled);
    EXPECT_TRUE (selected.selected);
    // A selected chip paints as a toggled command surface, and its text becomes primary.
    EXPECT_EQ (selected.kind, SurfaceKind::command);
    EXPECT_EQ (glyphColours (paintButtonState (chip, false, false)),
               std::set<juce::uint32> { themeColour (ColourRole::textPrimary).getARGB() });

    ChipButton destructive ("Clear", 2);
    destructive.setSize (80, 32);
    destructive.setSelected (true);
    // The destructive variant keeps its own surface kind even when selected.
    EXPECT_EQ (destructive.surfaceStateFor (false, false).kind, SurfaceKind::destructiveCommand);
    EXPECT_EQ (glyphColours (paintButtonState (destructive, false, false)),
               std::set<juce::uint32> { themeColour (ColourRole::textPrimary).getARGB() });

    Tab tab ("Matrix");
    EXPECT_EQ (tab.textColourFor (false, false), themeColour (ColourRole::textMuted));
    tab.setToggleState (true, juce::dontSendNotification);
    EXPECT_TRUE (tab.surfaceStateFor (false, false).selected);
    EXPECT_EQ (tab.surfaceStateFor (false, false).kind, SurfaceKind::toggle);
    EXPECT_EQ (tab.textColourFor (false, false), themeColour (ColourRole::textPrimary));

    // Variant 1 on a tab gives the destructive surface and error-coloured text.
    tab.setVariant (1);
    EXPECT_EQ (tab.surfaceStateFor (false, false).kind, SurfaceKind::destructiveCommand);
    EXPECT_EQ (tab.textColourFor (true, false), themeColour (ColourRole::semanticError));
    // Off, hovered or held: the error colour moved just far enough to read
    // on the surface those states paint.
    tab.setToggleState (false, juce::dontSendNotification);
    for (const auto down : { false, true })
    {
        const auto text = tab.textColourFor (true, down);
        // For both hover and pressed, the text must reach readableTextContrast against the surface
        // colour under the text in that state.
        EXPECT_GE (contrastRatio (text, surfaceColourUnderText (tab.surfaceStateFor (true, down))), readableTextContrast)
            << down;
        EXPECT_GT (text.getRed(), text.getBlue()) << "still the error's red";
    }
    tab.setEnabled (false);
    EXPECT_EQ (tab.textColourFor (true, false), themeColour (ColourRole::textDisabled));
}

TEST_F (ButtonsTest, IconButtonDrawsInsetAndKeepsItsState)
{
    std::vector<juce::Rectangle<float>> areas;
    std::vector<juce::Colour> colours;
    IconButton button ("Menu", recordingIcon (areas, colours));
    button.setSize (32, 32);
    auto context = paintButtonState (button, false, false);
    ASSERT_EQ (areas.size(), 1u);
    // A 32 px button with a 4 px inset on each side gives the painter a 24 by 24 area.
    EXPECT_EQ (areas[0], juce::Rectangle<float> (4.0f, 4.0f, 24.0f, 24.0f));
    EXPECT_TRUE (context.glyphs().empty()) << "the name is not drawn";

    button.setVisible (true);
    auto& repaints = installRepaintCounter (button);
    repaints.reset();
    // setState repaints only on a real change, so setting 2 twice costs one repaint.
    button.setState (2);
    EXPECT_EQ (button.getState(), 2);
    button.setState (2);
    EXPECT_EQ (repaints.count(), 1);

    IconButton empty ("Nothing", nullptr);
    empty.setSize (2, 2);
    paintButtonState (empty, true, true); // no painter, tiny bounds: nothing to crash on
}

TEST_F (ButtonsTest, AttachingTwiceLeavesOnlyTheSecondParameterDrivingTheBox)
{
    ComboBox box;
    box.addItemList ({ "saw", "square", "pulse", "sine" }, 1);
    box.attachToParameter (tree, ids::mode);
    EXPECT_TRUE (box.isAttached());
    auto& mode = processor.parameter (ids::mode);
    mode.setValueNotifyingHost (mode.convertTo0to1 (2.0f));
    // Choice index 2 is ID 3, because addItemList numbered the items from 1.
    EXPECT_TRUE (pumpUntil ([&] { return box.getSelectedId() == 3; })) << "the box never showed the parameter's choice";

    box.attachToParameter (tree, ids::single);
    // The single parameter has one choice, so the box shows ID 1.
    EXPECT_TRUE (pumpUntil ([&] { return box.getSelectedId() == 1; })) << "the box never showed the new parameter's choice";

    mode.setValueNotifyingHost (mode.convertTo0to1 (3.0f));
    // A change that must NOT reach the box: a fixed time on purpose.
    pump (30);
    EXPECT_EQ (box.getSelectedId(), 1) << "the first parameter no longer drives the box";

    // Selecting in the box must leave mode at index 3, the value it was last given.
    box.setSelectedId (1, juce::sendNotificationSync);
    EXPECT_EQ (mode.convertFrom0to1 (mode.getValue()), 3.0f) << "nor does the box drive it";
}

} // namespace skelda::widgets::test
