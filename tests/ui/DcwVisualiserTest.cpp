/*
 * Checks the DcwVisualiser preview for oscillator 1 against the processor's full parameter tree,
 * and against a reduced tree that lacks some of those parameters. The fixture writes parameters in
 * their own units through the host path, then calls refresh so the view can rebuild its curves. A
 * repaint counter tells a rebuild from a skipped one. The static helpers sampleShape and curvePath
 * are checked directly against dsp::pdWaveform and fixed pixel geometry. Drag tests drive a
 * SyntheticMouse and use GestureCounter to check that each press edits one parameter inside one
 * balanced gesture.
 */
#include "dsp/PdWaveform.h"
#include "kit/support/KitFixture.h"
#include "processor/PluginProcessor.h"
#include "ui/pages/DcwVisualiser.h"

#include <algorithm>

namespace velmora::test
{
namespace
{
using skelda::widgets::test::GestureCounter;
using skelda::widgets::test::SyntheticMouse;
using ui::widgets::DcwVisualiser;

// Expected tooltips, one per binding: depth for the phase-distortion shapes, pulse width for shape
// 8.
const char* const kDcwTooltip = "Phase distortion waveform preview. Drag up/down to adjust shape.";
const char* const kPwmTooltip = "PWM waveform preview. Drag up/down to adjust duty cycle.";

class DcwVisualiserTest : public skelda::widgets::test::KitTest
{
protected:
    // Expects an id that processor.parameters defines.
    juce::RangedAudioParameter& parameter (const char* id) { return *processor.parameters.getParameter (id); }

    // Takes a value in the parameter's own units (wave index, depth, width), normalises it and
    // notifies the host, so the view's listeners fire as they would under automation.
    void setUnits (const char* id, float value)
    {
        auto& p = parameter (id);
        p.setValueNotifyingHost (p.convertTo0to1 (value));
    }

    // A view that cannot compute a shape leaves every sample at exactly zero, which is what this
    // detects.
    static bool isFlat (const DcwVisualiser::Curve& curve)
    {
        return std::all_of (curve.begin(), curve.end(), [] (float v) { return v == 0.0f; });
    }

    // Each test gets a fresh processor, and the views under test bind to its parameter tree.
    VelmoraAudioProcessor processor;
};

// Only some of an oscillator's parameters, to show what the view does without the others.
class PartialTree final : public InertProcessor
{
public:
    // The tree always has osc1DcwDepth and never osc1PulseWidth; withWave only decides whether
    // osc1Wave exists.
    explicit PartialTree (bool withWave)
        : tree (*this, nullptr, "PARAMS", layout (withWave))
    {
    }
    const juce::String getName() const override { return "PartialTree"; }

    static juce::AudioProcessorValueTreeState::ParameterLayout layout (bool withWave)
    {
        juce::AudioProcessorValueTreeState::ParameterLayout l;
        // The range is 0..1, so the default of 0.2 is also 0.2 normalised, and the drag tests
        // start from it.
        l.add (std::make_unique<juce::AudioParameterFloat> ("osc1DcwDepth", "dcw", 0.0f, 1.0f, 0.2f));
        if (withWave)
            l.add (std::make_unique<juce::AudioParameterChoice> ("osc1Wave", "wave", juce::StringArray { "saw", "square" },
                                                                  0));
        return l;
    }

    juce::AudioProcessorValueTreeState tree;
};

TEST_F (DcwVisualiserTest, SmallStepsRebuildOnlyWhenTheyAddUpPastTheThreshold)
{
    // Starting mid-range keeps every step below well inside the bounds, so no step is clamped.
    setUnits ("osc1Wave", 0.0f);
    setUnits ("osc1DcwDepth", 0.5f);
    setUnits ("osc1PulseWidth", 0.5f);
    DcwVisualiser view (processor.parameters, 1);
    view.setVisible (true);
    // The view is made visible because a view that is not visible does no rebuild work; each
    // rebuild shows up as one repaint.
    auto& repaints = skelda::widgets::test::installRepaintCounter (view);

    struct Row
    {
        const char* id;
        float step;
        int steps, expectedRebuilds;
    };
    const Row rows[] {
        { "osc1DcwDepth", 0.004f, 10, 5 },     // every second step reaches 0.005
        { "osc1DcwDepth", 0.006f, 4, 4 },
        { "osc1PulseWidth", 0.0004f, 9, 3 },   // every third step reaches 0.001
        { "osc1PulseWidth", -0.0011f, 3, 3 },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (juce::String (row.id) + " by " + juce::String (row.step, 4));
        repaints.reset();
        // Reads the current value back so each row continues from where the previous row left the
        // parameter.
        auto value = parameter (row.id).convertFrom0to1 (parameter (row.id).getValue());
        for (int i = 0; i < row.steps; ++i)
        {
            value += row.step;
            setUnits (row.id, value);
            view.refresh();
        }
        EXPECT_EQ (repaints.count(), row.expectedRebuilds);
    }

    repaints.reset();
    setUnits ("osc1Wave", 1.0f);
    view.refresh();
    EXPECT_EQ (repaints.count(), 1) << "a new wave always rebuilds";
}

TEST_F (DcwVisualiserTest, ThePwmShapeIsAPulseOfTheClampedWidth)
{
    struct Row
    {
        float phase, pulseWidth, expected;
    };
    const Row rows[] {
        { 0.29f, 0.3f, 1.0f },  { 0.31f, 0.3f, -1.0f }, { 0.04f, 0.0f, 1.0f },  { 0.06f, 0.0f, -1.0f },
        { 0.04f, -1.0f, 1.0f }, { 0.94f, 1.0f, 1.0f },  { 0.96f, 1.0f, -1.0f }, { 0.5f, 0.5f, -1.0f },
    };
    for (const auto& row : rows)
        EXPECT_EQ (DcwVisualiser::sampleShape (8, row.phase, 0.4f, row.pulseWidth), row.expected)
            << row.phase << " at width " << row.pulseWidth;
}

TEST_F (DcwVisualiserTest, OtherShapesAreSkewedSoTheKneeFallsOnThePulseWidth)
{
    // Example: with width 0.2, view phase 0.1 samples the engine at 0.25 and view phase 0.2
    // samples it at 0.5. The first part of the cycle is stretched linearly onto the engine's first
    // half.
    for (int shape : { 0, 1, 4, 5, 9 })
        for (float width : { 0.2f, 0.5f, 0.8f })
        {
            SCOPED_TRACE (juce::String (shape) + " at " + juce::String (width));
            // The pulse width maps to the middle of the engine's cycle, its ends stay put.
            EXPECT_FLOAT_EQ (DcwVisualiser::sampleShape (shape, width, 0.6f, width), dsp::pdWaveform (shape, 0.5f, 0.6f, 16.0f));
            EXPECT_FLOAT_EQ (DcwVisualiser::sampleShape (shape, 0.0f, 0.6f, width), dsp::pdWaveform (shape, 0.0f, 0.6f, 16.0f));
            EXPECT_FLOAT_EQ (DcwVisualiser::sampleShape (shape, width * 0.5f, 0.6f, width),
                             dsp::pdWaveform (shape, 0.25f, 0.6f, 16.0f));
        }

    // Shape 0 clamps the width like the pulse does: 0 acts as 0.05 and 2 acts as 0.95.
    for (float phase : { 0.01f, 0.3f, 0.7f, 0.99f })
    {
        EXPECT_FLOAT_EQ (DcwVisualiser::sampleShape (0, phase, 0.5f, 0.0f), DcwVisualiser::sampleShape (0, phase, 0.5f, 0.05f));
        EXPECT_FLOAT_EQ (DcwVisualiser::sampleShape (0, phase, 0.5f, 2.0f), DcwVisualiser::sampleShape (0, phase, 0.5f, 0.95f));
    }
}

TEST_F (DcwVisualiserTest, CurvesShowTheCurrentPulseOverAnEvenSquare)
{
    // Wave 8 is the pulse shape, so the view binds to the pulse width instead of the depth.
    setUnits ("osc1Wave", 8.0f);
    setUnits ("osc1PulseWidth", 0.3f);
    DcwVisualiser view (processor.parameters, 1);

    const auto& live = view.getLiveCurve();
    const auto& reference = view.getReferenceCurve();
    for (int i = 0; i < DcwVisualiser::curveSize; ++i)
    {
        // Sample i sits at phase i / curveSize, starting at 0 and stopping short of 1.
        const auto phase = (float) i / DcwVisualiser::curveSize;
        EXPECT_EQ (live[(size_t) i], phase < 0.3f ? 1.0f : -1.0f) << i;
        EXPECT_EQ (reference[(size_t) i], i < 64 ? 1.0f : -1.0f) << i;
    }
    EXPECT_EQ (view.getBinding(), "osc1PulseWidth");
    EXPECT_EQ (view.getTooltip(), kPwmTooltip);

    // Any non-pulse wave, here 3, brings the binding and tooltip back to the depth.
    setUnits ("osc1Wave", 3.0f);
    view.refresh();
    EXPECT_EQ (view.getBinding(), "osc1DcwDepth");
    EXPECT_EQ (view.getTooltip(), kDcwTooltip);
}

TEST_F (DcwVisualiserTest, ADragCoversTheRangeIn150PixelsAndStopsAtTheTop)
{
    setUnits ("osc1Wave", 0.0f);
    // Written normalised, not in units, so the expected values below are normalised too.
    parameter ("osc1DcwDepth").setValueNotifyingHost (0.2f);
    DcwVisualiser view (processor.parameters, 1);
    view.setSize (296, 92);
    GestureCounter gestures (parameter ("osc1DcwDepth"));
    SyntheticMouse mouse (view);

    // 75 px up from y 80 to y 5 adds half the range (75 / 150): 0.2 becomes 0.7. The x coordinate
    // is ignored.
    mouse.down ({ 50.0f, 80.0f });
    mouse.drag ({ 50.0f, 5.0f });
    EXPECT_NEAR (parameter ("osc1DcwDepth").getValue(), 0.7f, 1e-5f);
    mouse.drag ({ 60.0f, -200.0f });
    EXPECT_FLOAT_EQ (parameter ("osc1DcwDepth").getValue(), 1.0f);
    mouse.drag ({ 50.0f, 80.0f });
    EXPECT_NEAR (parameter ("osc1DcwDepth").getValue(), 0.2f, 1e-5f) << "relative to where the press began";
    mouse.up ({ 50.0f, 80.0f });

    EXPECT_EQ (gestures.begins, 1);
    EXPECT_TRUE (gestures.balanced());
    EXPECT_EQ (gestures.changesOutsideGesture, 0);
}

TEST_F (DcwVisualiserTest, APressTakesTheCurrentShapesBindingAndADragKeepsItsOwn)
{
    setUnits ("osc1Wave", 0.0f);
    DcwVisualiser view (processor.parameters, 1);
    view.setSize (296, 92);
    SyntheticMouse mouse (view);
    GestureCounter depth (parameter ("osc1DcwDepth"));
    GestureCounter width (parameter ("osc1PulseWidth"));

    // No tick since the wave changed: the press itself reads it.
    setUnits ("osc1Wave", 8.0f);
    EXPECT_EQ (view.getBinding(), "osc1DcwDepth");
    // The press reads the wave itself, so the binding switches here even though no refresh ran
    // after the wave change.
    mouse.down ({ 50.0f, 60.0f });
    EXPECT_EQ (view.getBinding(), "osc1PulseWidth");
    EXPECT_EQ (view.getTooltip(), kPwmTooltip);

    // The refresh updates the tooltip, but the drag already in progress keeps editing the pulse
    // width it took at the press.
    setUnits ("osc1Wave", 2.0f);
    view.refresh();
    EXPECT_EQ (view.getTooltip(), kDcwTooltip);
    mouse.drag ({ 50.0f, 30.0f });
    mouse.up ({ 50.0f, 30.0f });
    EXPECT_EQ (width.begins, 1);
    EXPECT_TRUE (width.balanced());
    EXPECT_EQ (width.values.size(), 1u) << "the drag stayed on the pulse width";
    EXPECT_TRUE (depth.values.empty());

    mouse.down ({ 50.0f, 60.0f });
    mouse.drag ({ 50.0f, 40.0f });
    mouse.up ({ 50.0f, 40.0f });
    EXPECT_EQ (depth.begins, 1);
    EXPECT_TRUE (depth.balanced());
    EXPECT_EQ (width.values.size(), 1u) << "the next press took the new binding";
}

TEST_F (DcwVisualiserTest, MissingParametersLeaveFlatCurvesAndTheDepthDraggable)
{
    // In both variants osc1PulseWidth is missing. With the wave present and set to saw, the
    // binding is still empty, yet a drag still reaches the depth.
    for (bool withWave : { false, true })
    {
        SCOPED_TRACE (withWave ? "no pulse width" : "no wave, no pulse width");
        PartialTree partial (withWave);
        DcwVisualiser view (partial.tree, 1);
        view.setSize (104, 104);
        view.refresh();
        EXPECT_TRUE (isFlat (view.getLiveCurve()));
        EXPECT_TRUE (isFlat (view.getReferenceCurve()));
        EXPECT_TRUE (view.getBinding().isEmpty());

        auto& depth = *partial.tree.getParameter ("osc1DcwDepth");
        depth.setValueNotifyingHost (0.2f);
        SyntheticMouse mouse (view);
        mouse.down ({ 50.0f, 80.0f });
        // 30 px up is 30 / 150 = 0.2 of the range, so the depth goes from 0.2 to 0.4.
        mouse.drag ({ 50.0f, 50.0f });
        mouse.up ({ 50.0f, 50.0f });
        EXPECT_NEAR (depth.getValue(), 0.4f, 1e-5f);
    }

    PartialTree none (false);
    // An oscillator-2 view finds none of the osc1 parameters, so a 50 px drag leaves osc1DcwDepth
    // at its default.
    DcwVisualiser oscillatorTwo (none.tree, 2);
    SyntheticMouse (oscillatorTwo).dragFromTo ({ 10.0f, 50.0f }, { 10.0f, 0.0f });
    EXPECT_FLOAT_EQ (none.tree.getParameter ("osc1DcwDepth")->getValue(), 0.2f) << "nothing to drag";
}

// A view that is not showing (here: in no window) hears the changes and
// leaves its curves alone; it catches up as it shows.
TEST_F (DcwVisualiserTest, AHiddenViewDoesNoWorkOnParameterChanges)
{
    setUnits ("osc1Wave", 0.0f);
    setUnits ("osc1DcwDepth", 0.0f);
    DcwVisualiser view (processor.parameters, 1);
    view.setVisible (true);
    auto& repaints = skelda::widgets::test::installRepaintCounter (view);
    // Clears the counter after installing it, so the zero below counts only what the parameter
    // changes cause.
    repaints.reset();
    const auto before = view.getLiveCurve();

    setUnits ("osc1DcwDepth", 1.0f);
    setUnits ("osc1Wave", 8.0f);
    settle(); // the listener's delivery
    EXPECT_EQ (view.getLiveCurve(), before);
    EXPECT_EQ (view.getBinding(), "osc1DcwDepth");
    EXPECT_EQ (repaints.count(), 0);
}

TEST_F (DcwVisualiserTest, PlusAndMinusOneReach85PercentOfTheHalfHeight)
{
    // Inner box centre y is 52 and half-height is 48, so +1 maps to 52 - 40.8 = 11.2 and -1 maps
    // to 92.8.
    const juce::Rectangle<float> inner { 4.0f, 4.0f, 96.0f, 96.0f };
    struct Row
    {
        float value, expectedY;
    };
    const Row rows[] {
        { 1.0f, 52.0f - 0.85f * 48.0f },
        { -1.0f, 52.0f + 0.85f * 48.0f },
        { 0.0f, 52.0f },
        { 5.0f, 4.0f },    // beyond the range: held at the top edge
        { -5.0f, 100.0f },
    };
    for (const auto& row : rows)
    {
        const float values[] { row.value, row.value, row.value };
        // Three equal samples give a horizontal line. Its bounds show the y for the value, and
        // show that the first and last samples lie on the inner box's left and right edges.
        const auto box = DcwVisualiser::curvePath (values, 3, inner).getBounds();
        EXPECT_NEAR (box.getY(), row.expectedY, 1e-3f) << row.value;
        EXPECT_NEAR (box.getX(), 4.0f, 1e-4f);
        EXPECT_NEAR (box.getRight(), 100.0f, 1e-4f);
    }

    // One sample cannot span the width, so the path stays empty.
    const float single[] { 1.0f };
    EXPECT_TRUE (DcwVisualiser::curvePath (single, 1, inner).isEmpty());
}

} // namespace
} // namespace velmora::test
