// A source chip dragged in a window lights every wired control in its colour
// until the drag ends, dropped or not.

#include "kit/Knob.h"
#include "kit/ScrubField.h"
#include "kit/support/KitFixture.h"
#include "kit/support/MouseEvents.h"
#include "processor/ModDestinationTable.h"
#include "processor/PluginProcessor.h"
#include "ui/editor/ControlWiring.h"
#include "ui/editor/ModSources.h"
#include "ui/editor/RouteFunctions.h"
#include "ui/editor/RoutingContext.h"
#include "ui/editor/SourceChip.h"

namespace velmora::test
{
namespace
{
using namespace ui::matrix;

// Gives the chip a juce::DragAndDropContainer among its parents, which JUCE's drag-and-drop looks
// for up the component tree.
class DragWindow : public juce::Component, public juce::DragAndDropContainer
{
};

class SourceChipDragDisplayTest : public skelda::widgets::test::KitTest
{
protected:
    void SetUp() override
    {
        // Made active before the controls are wired. TearDown clears it because the context is a
        // member that dies with the fixture.
        RoutingContext::setActive (&context);
        window.setSize (400, 300);
        for (auto* c : std::initializer_list<juce::Component*> { &chip, &cutoff, &drive, &field })
            window.addAndMakeVisible (c);
        chip.setBounds (10, 10, 156, 44);
        cutoff.setBounds (200, 10, 44, 104);
        drive.setBounds (260, 10, 44, 104);
        field.setBounds (200, 150, 120, 40);
        // These three wired controls are the ones expectTinted checks. The chip itself is not
        // wired.
        wireKnob (cutoff, processor, "filterCutoff", modDestinationForParamId ("filterCutoff"));
        wireKnob (drive, processor, "drive", modDestinationForParamId ("drive"));
        wireScrubField (field, processor, "osc2Semitone", modDestinationForParamId ("osc2Semitone"));

        // Shown only after every child is placed and wired. The wait makes sure the window has a
        // peer before any synthetic mouse event.
        window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        window.setVisible (true);
        ASSERT_TRUE (pumpUntil ([this] { return window.isShowing(); }));
    }

    void TearDown() override
    {
        // Runs before the members are destroyed, so the peer goes while its components still
        // exist.
        window.removeFromDesktop();
        RoutingContext::setActive (nullptr);
    }

    // Every registered control is highlighted (in the colour, for knobs) or none is.
    void expectTinted (bool tinted, juce::Colour colour)
    {
        for (auto* knob : { &cutoff, &drive })
        {
            // A field's highlight has no colour to check, so it is compared only for on or off.
            EXPECT_EQ (knob->isDragHighlighted(), tinted);
            if (tinted)
            {
                EXPECT_EQ (knob->paintState().highlightColour, colour);
            }
        }
        EXPECT_EQ (field.isDragHighlighted(), tinted);
    }

    VelmoraAudioProcessor processor;
    RoutingContext context;
    DragWindow window;
    ui::widgets::SourceChip chip { "lfo1", "LFO 1" };
    skelda::widgets::Knob cutoff { skelda::widgets::KnobSize::small, false, false };
    skelda::widgets::Knob drive { skelda::widgets::KnobSize::small, false, false };
    skelda::widgets::ScrubField field { 0, false };
};

TEST_F (SourceChipDragDisplayTest, ControlsAreTintedWhileTheChipIsDraggedAndClearAfterADrop)
{
    skelda::widgets::test::SyntheticMouse mouse (chip);
    mouse.down ({ 20.0f, 20.0f });
    mouse.drag ({ 60.0f, 22.0f });
    ASSERT_TRUE (chip.isDragging());
    expectTinted (true, sourceColour (5));

    // The drop is delivered to the knob directly, with the chip's source id and a point inside the
    // knob. The mouse-up afterwards is what ends the drag and must clear the tint.
    cutoff.itemDropped ({ chip.getSourceId(), &chip, { 10, 10 } });
    mouse.up ({ 210.0f, 20.0f });
    expectTinted (false, {});
    // The drop must also have written a route from source 5 to the cutoff's destination into the
    // processor.
    EXPECT_GT (findSlotForRoute (processor, 5, modDestinationForParamId ("filterCutoff")), 0);
}

TEST_F (SourceChipDragDisplayTest, AnAbandonedDragLeavesNoTint)
{
    skelda::widgets::test::SyntheticMouse mouse (chip);
    mouse.down ({ 20.0f, 20.0f });
    mouse.drag ({ 80.0f, 40.0f });
    expectTinted (true, sourceColour (5));
    // Released where no target lies and with no itemDropped call, so only the drag's end can clear
    // the tint.
    mouse.up ({ 80.0f, 40.0f });
    expectTinted (false, {});
}

} // namespace
} // namespace velmora::test
