/*
 * Checks that a popup-menu press on each draggable kit control moves no value and reports none,
 * whether it is a click, a drag or a double-click, and that this still holds once a real left drag
 * has left the framework's drag state behind. A fixture factory builds each control into a Rig.
 * The Rig holds the component, a reader for its current value, the two drag points and the log of
 * reported values. The one test walks a table of these factories and runs the same mouse script on
 * each, so covering another control means adding a factory and a row.
 */
#include "kit/BipolarBar.h"
#include "kit/DepthSliderItem.h"
#include "kit/InlineChips.h"
#include "kit/LayoutControls.h"
#include "kit/PerformanceControls.h"
#include "kit/support/KitFixture.h"

#include <memory>

namespace skelda::widgets::test
{
namespace
{
// Drags a parameter as the pages' small visualisers do.
class GestureHost final : public juce::Component
{
public:
    // Points the gesture at the parameter before any mouse event can reach it; the 100 by 100 size
    // holds both points the drag-gesture rig uses, (50, 60) and (50, 10).
    explicit GestureHost (juce::RangedAudioParameter& parameter)
    {
        gesture.parameter = &parameter;
        setSize (100, 100);
    }

    // Each mouse phase goes straight to the gesture with no filtering, so the test sees only what
    // ParameterDragGesture itself does with a popup-menu press.
    void mouseDown (const juce::MouseEvent& e) override { gesture.begin (e); }
    void mouseDrag (const juce::MouseEvent& e) override { gesture.drag (e.getPosition()); }
    void mouseUp (const juce::MouseEvent&) override { gesture.end(); }

    ParameterDragGesture gesture;
};

// A control that a left drag from `from` to `to` moves, started at a value
// that neither point gives, with every value it reports logged.
struct Rig
{
    std::unique_ptr<juce::Component> control;
    std::function<float()> value;
    juce::Point<float> from, to;
    std::vector<float> logged;
    std::unique_ptr<GestureCounter> parameterLog; // for a control that only sets a parameter

    // Picks the parameter log when there is one, so the test reads a single list whichever way the
    // control reports; the result is a reference so the test can also clear it.
    std::vector<float>& reported() { return parameterLog != nullptr ? parameterLog->values : logged; }
};

template <typename Control>
void logValues (Control& control, Rig& rig)
{
    // Captures the rig by reference, so the rig must outlive the control; the factories store the
    // control inside that same rig, which keeps this true.
    control.onValueChange = [&rig] (float v) { rig.logged.push_back (v); };
}
} // namespace

// A popup-menu click asks for a menu: on a control that a press would start
// dragging, it moves no value, and neither does a drag or a double-click made
// with it, even after a real drag.
class PopupClickTest : public ParameterKitTest
{
protected:
    std::unique_ptr<Rig> bipolarBar()
    {
        // Starts at 0.25, a value that neither end of the horizontal drag from x 40 to x 250 along
        // y 22 would give; the bar is made interactive first so a left drag can move it at all.
        auto rig = std::make_unique<Rig>();
        auto bar = std::make_unique<BipolarBar>();
        bar->setInteractive (true);
        bar->setValue (0.25f);
        logValues (*bar, *rig);
        rig->value = [b = bar.get()] { return b->getValue(); };
        rig->from = { 40, 22 };
        rig->to = { 250, 22 };
        rig->control = std::move (bar);
        return rig;
    }

    std::unique_ptr<Rig> depthRow()
    {
        auto rig = std::make_unique<Rig>();
        // The second callback is the only one that logs; the other two are empty, so the rig
        // records just the reported depths, starting from 0.25.
        auto row = std::make_unique<DepthSliderItem> (
            juce::Colours::orange, 0.25f, [] {}, [r = rig.get()] (float v) { r->logged.push_back (v); }, [] {});
        rig->value = [d = row.get()] { return d->getDepth(); };
        rig->from = { 20, 12 };
        rig->to = { 150, 12 };
        rig->control = std::move (row);
        return rig;
    }

    std::unique_ptr<Rig> chip()
    {
        auto rig = std::make_unique<Rig>();
        auto slider = std::make_unique<InlineChipSlider> ("Glide");
        slider->setSize (120, 24);
        // The double-click return value is 0 while the start is 0.25, so a popup double-click that
        // got through would show as a reset; setValue sends no notification, so the start itself
        // is never logged.
        slider->setDoubleClickReturnValue (true, 0.0);
        slider->setValue (0.25, juce::dontSendNotification);
        slider->onValueChange = [r = rig.get(), s = slider.get()] { r->logged.push_back ((float) s->getValue()); };
        rig->value = [s = slider.get()] { return (float) s->getValue(); };
        rig->from = { 60, 12 };
        // The drag ends above the component at y -60, so the pointer leaves the slider during the
        // move.
        rig->to = { 60, -60 };
        rig->control = std::move (slider);
        return rig;
    }

    // start is chosen per control so that the vertical drag from y 10 to y 80 never lands on it.
    // Because setValue runs before onValueChange is hooked, the start is not logged.
    template <typename Control>
    std::unique_ptr<Rig> performance (float start)
    {
        auto rig = std::make_unique<Rig>();
        auto control = std::make_unique<Control>();
        control->setValue (start, false);
        logValues (*control, *rig);
        rig->value = [c = control.get()] { return c->getValue(); };
        rig->from = { 20, 10 };
        rig->to = { 20, 80 };
        rig->control = std::move (control);
        return rig;
    }

    std::unique_ptr<Rig> dragGesture()
    {
        auto rig = std::make_unique<Rig>();
        // The parameter's own value and the GestureCounter's record of its changes serve as this
        // control's value and reports, since the host reports nothing itself.
        auto& amount = processor.parameter (ids::amount);
        auto host = std::make_unique<GestureHost> (amount);
        rig->parameterLog = std::make_unique<GestureCounter> (amount);
        rig->value = [&amount] { return amount.getValue(); };
        rig->from = { 50, 60 };
        rig->to = { 50, 10 };
        rig->control = std::move (host);
        return rig;
    }
};

TEST_F (PopupClickTest, APopupMenuClickMovesNoValue)
{
    // One row per control: a name for the trace and a factory that builds a fresh rig, so no state
    // carries over between controls.
    const struct
    {
        const char* name;
        std::function<std::unique_ptr<Rig>()> make;
    } controls[] {
        { "bipolar bar", [this] { return bipolarBar(); } },
        { "depth row", [this] { return depthRow(); } },
        { "inline chip slider", [this] { return chip(); } },
        { "performance slider", [this] { return performance<PerformanceSlider> (0.25f); } },
        { "performance wheel", [this] { return performance<PerformanceWheel> (0.0f); } },
        { "pressure pad", [this] { return performance<PressurePad> (0.0f); } },
        { "parameter drag gesture", [this] { return dragGesture(); } },
    };

    for (const auto& c : controls)
    {
        SCOPED_TRACE (c.name);
        auto rig = c.make();
        SyntheticMouse mouse (*rig->control);
        // Read before any input, so every popup check below compares against the untouched value.
        const auto start = rig->value();

        // Click, drag and double-click are all made with the popup-menu button; none of them may
        // change the value or report anything.
        mouse.click (rig->from, popupClick);
        mouse.dragFromTo (rig->from, rig->to, 4, popupClick);
        mouse.doubleClick (rig->to, popupClick);
        EXPECT_EQ (rig->value(), start);
        EXPECT_TRUE (rig->reported().empty()) << rig->reported().size() << " values reported";

        // The left button drags, and leaves the framework's drag state behind.
        mouse.dragFromTo (rig->from, rig->to);
        // Without this check, a control that ignored every input would pass the popup checks above
        // for the wrong reason.
        EXPECT_FALSE (rig->reported().empty()) << "a left drag moved nothing";

        const auto dragged = rig->value();
        // The real drag's reports are cleared so that only what the following popup drag reports
        // is counted.
        rig->reported().clear();
        // Runs back the other way, from `to` to `from`, right after the left drag, so any drag
        // state the left drag left behind has to be ignored too.
        mouse.dragFromTo (rig->to, rig->from, 4, popupClick);
        EXPECT_EQ (rig->value(), dragged);
        EXPECT_TRUE (rig->reported().empty()) << rig->reported().size() << " values reported after a drag";
    }
}

} // namespace skelda::widgets::test
