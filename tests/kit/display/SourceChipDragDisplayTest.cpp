// Drag and drop needs a real mouse source with a button down: a window on a
// display (Xvfb in CI), driven through its peer.
#include "kit/ScrubField.h"
#include "kit/SourceChip.h"
#include "kit/support/KitFixture.h"

#include <algorithm>

namespace skelda::widgets::test
{
namespace
{
// A component that is also the drag-and-drop container, so the chips inside it can start drags and
// the test can query the active drag.
class DragHost final : public juce::Component, public juce::DragAndDropContainer
{
};
} // namespace

class SourceChipDragOnDisplay : public ParameterKitTest
{
protected:
    void SetUp() override
    {
        // The same check as hasDisplay: an unset or empty DISPLAY skips the test.
        if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
            GTEST_SKIP() << "needs a display";

        host.setBounds (150, 150, 500, 200);
        host.addAndMakeVisible (chip);
        host.addAndMakeVisible (other);
        host.addAndMakeVisible (field);
        chip.setTopLeftPosition (10, 10);
        other.setTopLeftPosition (10, 100);
        field.setTopLeftPosition (250, 20);
        field.attach (tree, ids::amount);
        field.setAcceptsModulationDrops (true);
        // Logs the source number and returns true, reporting that the drop made a route.
        field.setOnModulationSourceDropped ([this] (int s)
                                            {
                                                log.push_back ("dropped " + std::to_string (s));
                                                return true;
                                            });

        // The chip logs the start of a drag with its id and logs an activation; a pure drag must
        // log no activation.
        chip.setCallbacks ([this] (const juce::String& id, juce::Colour) { log.push_back ("start " + id.toStdString()); },
                           [this] { log.push_back ("activate"); });
        chip.onDragEnd = [this] (const juce::MouseEvent&) { log.push_back ("end"); };
        // The second chip logs only a drag start; the test expects it never to start one.
        other.setCallbacks ([this] (const juce::String&, juce::Colour) { log.push_back ("other start"); }, {});

        // A temporary top-level window; pumping until it shows ensures the peer exists before
        // events are injected through it.
        host.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        host.setVisible (true);
        host.toFront (true);
        ASSERT_TRUE (pumpUntil ([this] { return host.isShowing(); })) << "the window never showed";
    }

    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        EXPECT_TRUE (pumpUntil ([] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0; }))
            << "a menu stayed open";
        if (host.isOnDesktop())
            host.removeFromDesktop();
    }

    // Feeds one raw event through the peer, 20 ms after the previous one, so timestamps rise as
    // with real input; with no buttons it is a move, with the left button a press, or a drag if
    // the button was already down.
    void mouse (juce::Point<float> position, juce::ModifierKeys mods)
    {
        time += 20;
        host.getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, mods,
                                          juce::MouseInputSource::defaultPressure, 0.0f, time);
        // What the event posted runs before the next one, as between real events.
        EXPECT_TRUE (pumpPostedMessages()) << "the message loop never turned";
    }

    DragHost host;
    SourceChip chip { "lfo1", "LFO 1" };
    SourceChip other { "key", "Key" };
    ScrubField field { 1, false };
    std::vector<std::string> log;
    juce::int64 time = juce::Time::currentTimeMillis();
};

TEST_F (SourceChipDragOnDisplay, ADragCarriesTheSourceIdToADropTargetWithoutActivating)
{
    ASSERT_NE (host.getPeer(), nullptr);
    const juce::ModifierKeys down = juce::ModifierKeys::leftButtonModifier;

    // A move, then a press at (40, 32) on the chip; six 50 px steps then carry the pointer to x
    // 340, far past any drag threshold.
    mouse ({ 40.0f, 32.0f }, {});
    mouse ({ 40.0f, 32.0f }, down);
    for (int step = 1; step <= 6; ++step)
        mouse ({ 40.0f + 50.0f * static_cast<float> (step), 32.0f }, down);

    EXPECT_TRUE (chip.isDragging());
    EXPECT_TRUE (host.isDragAndDropActive());
    EXPECT_EQ (host.getCurrentDragDescription(), juce::var ("lfo1"));

    // A second chip cannot start a drag while the first runs.
    other.mouseDrag (makeMouseEvent (other, { { 30.0f, 20.0f }, down, { 10.0f, 20.0f }, {}, 1, true }));
    EXPECT_FALSE (other.isDragging());

    // The last drag and the release are both at x 320, 70 px right of the field's left edge, so
    // the drop lands on the field.
    mouse ({ 320.0f, 32.0f }, down);
    mouse ({ 320.0f, 32.0f }, {});

    // The framework delivers the drop after the release, so the drop and the
    // drag end come in either order.
    ASSERT_TRUE (pumpUntil ([this] { return log.size() >= 3 && ! host.isDragAndDropActive(); }))
        << "the drop and the drag's end never both came";
    // Exactly three entries means there was no activation and the second chip started nothing.
    ASSERT_EQ (log.size(), 3u);
    EXPECT_EQ (log[0], "start lfo1");
    // Only the entries after the first are sorted: "start lfo1" must come first, and sorting puts
    // "dropped 5" before "end" whichever arrived first.
    std::sort (log.begin() + 1, log.end());
    EXPECT_EQ (log, (std::vector<std::string> { "start lfo1", "dropped 5", "end" }));
    EXPECT_FALSE (chip.isDragging());
    EXPECT_FALSE (host.isDragAndDropActive());
}

} // namespace skelda::widgets::test
