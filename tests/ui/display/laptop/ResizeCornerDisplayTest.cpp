// On a 1366 x 768 display, a common laptop's (this binary runs on a virtual
// screen of its own): the resize corner grows the editor only as far as its
// window fits the display's usable area, on the design's aspect ratio, and
// shrinks it no further than the smallest scale; a drag within the display
// resizes as it always did. As a plug-in's window (the editor alone on the
// desktop) and in the standalone application's window, whose title bar adds
// height.

#include "support/EditorFixture.h"
#include "support/ScreenAreas.h"
#include "kit/support/MouseEvents.h"

#include "plugin/StandaloneWindow.h"

namespace velmora::test
{
namespace
{
juce::ResizableCornerComponent* resizeCorner (juce::Component& editor)
{
    for (auto* child : editor.getChildren())
        if (auto* corner = dynamic_cast<juce::ResizableCornerComponent*> (child))
            return corner;
    return nullptr;
}

class ResizeCornerDisplayTest : public EditorTest
{
protected:
    enum class Size
    {
        grown,    // larger than before, smaller than the display takes
        largest,  // as large as the display takes: the window meets its edge
        smallest  // the smallest scale
    };

    // The drags a user makes, in order, each from the middle of the corner.
    void expectCornerDragsStayOnTheDisplay (ui::Editor& target)
    {
        auto& window = *target.getTopLevelComponent();
        ASSERT_TRUE (userAreaFor (outerBounds (window)).getHeight() < 904) << "a display lower than the editor at 100 %";
        ASSERT_EQ (target.getWidth(), 1026) << "opens at the smallest scale";

        struct Drag
        {
            const char* what;
            juce::Point<float> distance;
            Size size;
        };
        const Drag drags[] {
            { "within the display", { 80.0f, 50.0f }, Size::grown },
            { "far past the display's bottom-right corner", { 3000.0f, 3000.0f }, Size::largest },
            { "far to the right only", { 3000.0f, 0.0f }, Size::largest },
            { "far past the top-left corner", { -3000.0f, -3000.0f }, Size::smallest },
            { "down past the display's bottom edge", { 0.0f, 1000.0f }, Size::largest },
        };

        for (const auto& drag : drags)
        {
            SCOPED_TRACE (drag.what);
            auto* corner = resizeCorner (target);
            ASSERT_NE (corner, nullptr);
            ASSERT_TRUE (corner->isShowing());
            const auto widthBefore = target.getWidth();
            // As the framework calls the corner, with the pointer's travel
            // since the press (the corner moves as the window grows).
            skelda::widgets::test::SyntheticMouse mouse (*corner);
            const auto centre = corner->getLocalBounds().getCentre().toFloat();
            mouse.down (centre);
            for (int step = 1; step <= 8; ++step)
            {
                mouse.drag (centre + drag.distance * ((float) step / 8.0f));
                ASSERT_TRUE (pumpPostedMessages()) << "the message loop never turned";
            }
            mouse.up (centre + drag.distance);
            settle();

            const auto outer = outerBounds (window);
            const auto area = userAreaFor (outer);
            EXPECT_TRUE (area.contains (outer)) << "window " << outer.toString() << " on " << area.toString();
            EXPECT_TRUE (area.contains (target.getScreenBounds())) << "editor " << target.getScreenBounds().toString();

            // On the design's aspect ratio, at the scale the editor shows.
            const auto scale = (double) target.getDisplayScale();
            EXPECT_EQ (target.getWidth(), juce::roundToInt (1368.0 * scale));
            EXPECT_EQ (target.getHeight(), juce::roundToInt (904.0 * scale));

            const auto meetsTheEdge = outer.getHeight() >= area.getHeight() - 1 || outer.getWidth() >= area.getWidth() - 1;
            switch (drag.size)
            {
                case Size::grown:
                    EXPECT_GT (target.getWidth(), widthBefore + 40);
                    EXPECT_FALSE (meetsTheEdge) << "window " << outer.toString();
                    break;
                case Size::largest:
                    EXPECT_TRUE (meetsTheEdge) << "window " << outer.toString() << " on " << area.toString();
                    break;
                case Size::smallest:
                    EXPECT_EQ (target.getBounds().getWidth(), 1026);
                    EXPECT_EQ (target.getBounds().getHeight(), 678);
                    break;
            }
        }
    }
};

TEST_F (ResizeCornerDisplayTest, PluginWindowGrowsNoFurtherThanTheDisplay)
{
    openEditor();
    editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
    editor->setVisible (true);
    ASSERT_TRUE (pumpUntil ([this] { return editor->isShowing(); })) << "the editor never showed";
    settle();

    expectCornerDragsStayOnTheDisplay (*editor);
    editor->removeFromDesktop();
}

TEST_F (ResizeCornerDisplayTest, StandaloneWindowGrowsNoFurtherThanTheDisplay)
{
    juce::PropertySet standaloneSettings;
    StandaloneWindow window ("Velmora", juce::Colours::black, &standaloneSettings, false);
    window.setVisible (true);
    ASSERT_TRUE (pumpUntil ([&window] { return window.isShowing(); })) << "the window never showed";
    ASSERT_TRUE (pumpUntil ([&window] { return window.getAudioProcessor()->getActiveEditor() != nullptr; }))
        << "the window never made its editor";
    settle();

    auto* windowEditor = dynamic_cast<ui::Editor*> (window.getAudioProcessor()->getActiveEditor());
    ASSERT_NE (windowEditor, nullptr);
    // The title bar: the window is taller than the editor.
    EXPECT_GT (window.getHeight(), windowEditor->getHeight());

    expectCornerDragsStayOnTheDisplay (*windowEditor);
}

} // namespace
} // namespace velmora::test
