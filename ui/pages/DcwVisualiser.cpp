/*
 * Draws a one-cycle waveform preview for one oscillator and turns vertical drags into edits of
 * whichever parameter the preview is bound to. The constructor looks up the wave choice and the
 * raw depth and pulse-width values. refresh reads them, picks the bound parameter from the wave
 * and fills both curves, and paint only strokes what refresh stored. refresh runs on construction,
 * when the view is shown, on each parameter change while showing, and on every mouse press, so a
 * drag starts on the binding of the current wave.
 */
#include "ui/pages/DcwVisualiser.h"

#include "dsp/PdWaveform.h"
#include "kit/SurfacePainter.h"
#include "ui/editor/Palette.h"

#include <cmath>

namespace velmora::ui::widgets
{

namespace
{
constexpr int kPwmShape = 8;
constexpr int kHighestShape = 9;
constexpr double kDragPixels = 150.0; // pointer travel for the whole range
// Below these the preview would not visibly change: skip the rebuild.
constexpr float kDepthThreshold = 0.005f;
constexpr float kPulseWidthThreshold = 0.001f;
constexpr float kPreviewResonance = 16.0f;
// +1 and -1 sit at 85 % of the half height, leaving room for the stroke.
constexpr float kCurveRange = 1.0f / 0.85f;

const char* const kDcwTooltip = "Phase distortion waveform preview. Drag up/down to adjust shape.";
const char* const kPwmTooltip = "PWM waveform preview. Drag up/down to adjust duty cycle.";
} // namespace

DcwVisualiser::DcwVisualiser (juce::AudioProcessorValueTreeState& state, int oscillatorNumber)
    : tree (state), oscillator (oscillatorNumber), prefix ("osc" + juce::String (oscillatorNumber)),
      showingWatcher (*this, skelda::widgets::ShowingWatcher::whenShown ([this] { refresh(); }))
{
    setOpaque (false);
    setSize (104, 104);

    // If the wave is missing or is not a choice parameter, the cast gives null: refresh then
    // returns at once, and both curves stay at their zero start, a flat line.
    waveParameter = dynamic_cast<juce::AudioParameterChoice*> (tree.getParameter (prefix + "Wave"));
    depthValue = tree.getRawParameterValue (prefix + "DcwDepth");
    pulseWidthValue = tree.getRawParameterValue (prefix + "PulseWidth");

    drag.parameter = tree.getParameter (prefix + "DcwDepth");
    drag.horizontal = false;
    drag.setPixelsPerRange (kDragPixels);

    setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    setTitle ("OSC " + juce::String (oscillator) + " phase distortion preview");
    setTooltip (kDcwTooltip);
    // This first call always rebuilds, because lastWave starts at -1 and no choice index equals
    // it.
    refresh();

    // A hidden view leaves its curves as they are; it catches up as it shows.
    listener = skelda::widgets::AsyncParamListener::forComponent (
        tree, { prefix + "Wave", prefix + "DcwDepth", prefix + "PulseWidth" }, *this,
        [] (DcwVisualiser& view)
        {
            if (view.isShowing())
                view.refresh();
        });
}

DcwVisualiser::~DcwVisualiser() = default;

float DcwVisualiser::sampleShape (int shape, float phase, float depth, float pulseWidth)
{
    // The clamp keeps both e and 1 - e at 0.05 or more, so neither side of the skew below divides
    // by zero.
    const auto e = juce::jlimit (0.05f, 0.95f, pulseWidth);
    if (shape == kPwmShape)
        return phase < e ? 1.0f : -1.0f;

    auto skewed = phase;
    // The skew maps 0..e onto 0..0.5 and e..1 onto 0.5..1. With a pulse width of 0.25, phase 0.125
    // becomes 0.25, phase 0.25 becomes 0.5 and phase 0.625 becomes 0.75. At exactly 0.5 the
    // mapping is the identity, so it is skipped.
    if (e != 0.5f)
        skewed = phase < e ? phase * 0.5f / e : (phase - e) * 0.5f / (1.0f - e) + 0.5f;

    return dsp::pdWaveform (shape, skewed, depth, kPreviewResonance);
}

juce::Path DcwVisualiser::curvePath (const float* values, int count, juce::Rectangle<float> inner)
{
    juce::Path path;
    if (values == nullptr || count < 2)
        return path;

    for (int i = 0; i < count; ++i)
    {
        // The mapping is linear: -kCurveRange lands on the bottom edge, 0 on the centre and
        // +kCurveRange on the top edge. Values beyond that range are clipped to the edges.
        const auto v = juce::jlimit (-kCurveRange, kCurveRange, values[i]);
        const auto x = inner.getX() + (float) i / (float) (count - 1) * inner.getWidth();
        const auto y = inner.getBottom() - (v + kCurveRange) / (2.0f * kCurveRange) * inner.getHeight();
        if (i == 0)
            path.startNewSubPath (x, y);
        else
            path.lineTo (x, y);
    }
    return path;
}

void DcwVisualiser::refresh()
{
    if (waveParameter == nullptr || depthValue == nullptr || pulseWidthValue == nullptr)
        return;

    const auto wave = waveParameter->getIndex();
    const auto depth = depthValue->load();
    const auto pulseWidth = pulseWidthValue->load();
    // A move inside both thresholds leaves the curves and the stored values untouched. A slow
    // drift is therefore measured from the last rebuild, not from the previous call.
    if (wave == lastWave && std::abs (depth - lastDepth) < kDepthThreshold
        && std::abs (pulseWidth - lastPulseWidth) < kPulseWidthThreshold)
        return;

    lastWave = wave;
    lastDepth = depth;
    lastPulseWidth = pulseWidth;

    const auto shape = wave < 0 ? 0 : std::min (wave, kHighestShape);
    const auto newBinding = prefix + (wave == kPwmShape ? "PulseWidth" : "DcwDepth");
    if (newBinding != binding)
    {
        binding = newBinding;
        // A drag under way keeps the parameter it began on, so its gesture
        // ends where it started; the next press takes the new one.
        if (! drag.active)
            drag.parameter = tree.getParameter (binding);
        setTooltip (shape == kPwmShape ? kPwmTooltip : kDcwTooltip);
    }

    for (int i = 0; i < curveSize; ++i)
    {
        // Phases run from 0 to 127/128, one step short of a full cycle. curvePath then stretches
        // the 128 samples across the whole width.
        const auto phase = (float) i / (float) curveSize;
        // The reference curve is the same shape with zero depth and an even split, so the gap
        // between the curves shows only what depth and pulse width add.
        referenceCurve[(size_t) i] = sampleShape (shape, phase, 0.0f, 0.5f);
        liveCurve[(size_t) i] = sampleShape (shape, phase, depth, pulseWidth);
    }
    repaint();
}

void DcwVisualiser::mouseDown (const juce::MouseEvent& e)
{
    // Refreshing first brings binding up to date with the current wave, even when a hidden view
    // missed the change, so the press below takes the right parameter.
    refresh();
    if (binding.isNotEmpty() && ! drag.active)
        drag.parameter = tree.getParameter (binding);
    drag.begin (e);
}

void DcwVisualiser::mouseDrag (const juce::MouseEvent& e) { drag.drag (e.getPosition()); }

void DcwVisualiser::mouseUp (const juce::MouseEvent&) { drag.end(); }

void DcwVisualiser::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    skelda::widgets::paintSurfaceLit (g, *this, bounds, skelda::widgets::SurfaceRole::surfaceDisplayWell, -1.0f,
                                      0.0f);

    const juce::Rectangle<float> inner { bounds.getX() + 4.0f, bounds.getY() + 4.0f,
                                         std::max (0.0f, bounds.getWidth() - 8.0f),
                                         std::max (0.0f, bounds.getHeight() - 8.0f) };
    if (inner.getWidth() < 4.0f || inner.getHeight() < 4.0f)
        return;

    g.setColour (Palette::colour (PaletteToken::borderHair));
    g.fillRect (inner.getX(), inner.getCentreY() - 0.5f, inner.getWidth(), 1.0f);

    const juce::PathStrokeType thin (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
    const juce::PathStrokeType thick (2.2f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);

    g.setColour (Palette::colour (PaletteToken::textTertiary).withAlpha (0.72f));
    // The reference is drawn first and thin, so the thicker live curve is painted over it wherever
    // they overlap.
    g.strokePath (curvePath (referenceCurve.data(), curveSize, inner), thin);
    g.setColour (Palette::colour (PaletteToken::sourceDcwA));
    g.strokePath (curvePath (liveCurve.data(), curveSize, inner), thick);
}

} // namespace velmora::ui::widgets
