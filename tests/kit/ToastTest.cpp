/*
 * Checks the Toast popup shown over a parent component: its placement and passive input settings,
 * how each new toast pushes earlier ones up, its fade-in, hold and fade-out before it deletes
 * itself, and which theme colour each tone gives its text. Toast::show returns a handle whose
 * getComponent() gives the raw component and which compares equal to nullptr once the toast has
 * deleted itself; the tests poll for this with pumpUntil. The fixture's destructor pumps until the
 * 800 by 600 parent has no children, so each test must let its toasts finish or delete them by
 * hand.
 */
#include "kit/Theme.h"
#include "kit/Toast.h"
#include "kit/support/KitFixture.h"

namespace skelda::widgets::test
{
class ToastTest : public KitTest
{
protected:
    juce::Component parent;

    ToastTest() { parent.setBounds (0, 0, 800, 600); }

    // The check runs in the destructor body, before the parent member is destroyed, so a toast
    // left behind fails here.
    ~ToastTest() override
    {
        // Let every pending toast finish so none outlives the test.
        EXPECT_TRUE (pumpUntil ([this] { return parent.getNumChildComponents() == 0; })) << "a toast never finished";
    }
};

TEST_F (ToastTest, SitsCentredNearTheBottomAndTakesNoInput)
{
    auto toast = Toast::show (parent, "Preset saved", Toast::success, 0);
    ASSERT_NE (toast, nullptr);
    EXPECT_EQ (toast->getParentComponent(), &parent);
    // 452 wide and 48 tall, centred: (800 - 452) / 2 = 174, and 600 - 48 - 528 leaves a 24 px gap
    // below it.
    EXPECT_EQ (toast->getBounds(), juce::Rectangle<int> (174, 528, 452, 48));
    EXPECT_TRUE (toast->isVisible());
    bool self = true, children = true;
    toast->getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (children);
    EXPECT_FALSE (toast->getWantsKeyboardFocus());
    EXPECT_EQ (toast->getTitle(), "Preset saved");
    EXPECT_EQ (toast->createAccessibilityHandler()->getRole(), juce::AccessibilityRole::tooltip);

    juce::Component narrow;
    narrow.setBounds (0, 0, 400, 300);
    auto overhanging = Toast::show (narrow, "x", Toast::neutral, 0);
    // The width stays 452 on a narrower parent, so centring gives (400 - 452) / 2 = -26 and the
    // toast overhangs both sides.
    EXPECT_EQ (overhanging->getX(), -26);
    // This parent is local rather than the fixture's, so the toast is deleted by hand before
    // narrow goes out of scope.
    delete overhanging.getComponent();
}

TEST_F (ToastTest, NewToastsPushOlderOnesUpAndTheyNeverMoveBack)
{
    auto oldest = Toast::show (parent, "one", Toast::neutral, 0);
    auto middle = Toast::show (parent, "two", Toast::neutral, 600);
    auto newest = Toast::show (parent, "three", Toast::neutral, 600);
    // Each newer toast lifts the older ones by 56, its 48 height plus 8.
    EXPECT_EQ (oldest->getY(), 528 - 112);
    EXPECT_EQ (middle->getY(), 528 - 56);
    EXPECT_EQ (newest->getY(), 528);

    // Once the oldest, shown with display time 0, deletes itself, the others keep their raised
    // positions instead of dropping down.
    ASSERT_TRUE (pumpUntil ([&] { return oldest == nullptr; }));
    EXPECT_EQ (middle->getY(), 528 - 56);
    EXPECT_EQ (newest->getY(), 528);
}

TEST_F (ToastTest, FadesInThenOutAndDeletesItself)
{
    // A negative display time is read as 0, and an empty message still produces a toast.
    auto toast = Toast::show (parent, "", Toast::neutral, -50);
    EXPECT_EQ (toast->getDisplayTime(), 0);
    EXPECT_EQ (toast->getAlpha(), 0.0f);
    EXPECT_FALSE (toast->isFading());

    // Display time 0: the fade-out follows the fade-in at once.
    ASSERT_TRUE (pumpUntil ([&] { return toast != nullptr && toast->isFading(); }));
    // While it is fading out, the toast reports itself invisible even though it still exists.
    EXPECT_FALSE (toast->isVisible());
    EXPECT_TRUE (pumpUntil ([&] { return toast == nullptr; }));
    EXPECT_EQ (parent.getNumChildComponents(), 0);
}

TEST_F (ToastTest, StaysForItsDisplayTime)
{
    const auto start = juce::Time::getMillisecondCounter();
    auto toast = Toast::show (parent, "Dialog warnings reset", Toast::neutral, 400);
    EXPECT_TRUE (pumpUntil ([&] { return toast->getAlpha() >= 1.0f; }));
    ASSERT_TRUE (pumpUntil ([&] { return toast != nullptr && toast->isFading(); }));
    // Fading must not start before the 400 ms display time plus 240 ms, less 20 ms of tolerance.
    EXPECT_GE (juce::Time::getMillisecondCounter() - start, 400u + 240u - 20u);
}

TEST_F (ToastTest, ToneChoosesTheTextColour)
{
    const auto& theme = currentTheme();
    struct Case
    {
        int tone;
        ColourRole role;
    };
    // Tones 7 and -1 lie outside the four named tones and fall back to textPrimary, like tone 0.
    const Case cases[] = { { 0, ColourRole::textPrimary }, { 1, ColourRole::accentPrimary }, { 2, ColourRole::semanticWarn },
                           { 3, ColourRole::semanticError }, { 7, ColourRole::textPrimary }, { -1, ColourRole::textPrimary } };
    for (const auto& c : cases)
    {
        auto toast = Toast::show (parent, "Matrix is full", static_cast<Toast::Tone> (c.tone), 0);
        RecordingContext context;
        juce::Graphics g (context);
        // Painting into the recording context captures every glyph drawn, so each glyph's colour
        // can be checked against the tone's role.
        toast->paint (g);
        const auto glyphs = context.glyphs();
        ASSERT_FALSE (glyphs.empty()) << c.tone;
        for (const auto& glyph : glyphs)
            EXPECT_EQ (glyph.colour(), theme.colour (c.role)) << c.tone;
        delete toast.getComponent();
    }
}

TEST_F (ToastTest, OutlivesItsParentAndStillCleansUp)
{
    auto doomed = std::make_unique<juce::Component>();
    doomed->setBounds (0, 0, 800, 600);
    auto toast = Toast::show (*doomed, "LFO 1 now modulates Filter Cutoff", Toast::success, 0);
    // Destroying the parent detaches the toast without deleting it; the toast keeps running and
    // still deletes itself.
    doomed.reset();
    ASSERT_NE (toast, nullptr);
    EXPECT_EQ (toast->getParentComponent(), nullptr);
    EXPECT_TRUE (pumpUntil ([&] { return toast == nullptr; }));
}

} // namespace skelda::widgets::test
