/*
 * Draws the drive stage's transfer curve and turns drags and typed text into edits of the drive
 * amount. paint reads drive (in dB) and the mode, converts the amount to a linear gain and strokes
 * two curves from driveTransfer: a faint ghost 12 dB hotter and the live curve. A listener
 * repaints on either parameter change. Drags go through the gesture bound to drive. A double-click
 * opens an inline editor, whose commit parses the text and sets drive inside a gesture before the
 * editor closes.
 */
#include "ui/pages/DriveThumbnail.h"

#include "common/ValueText.h"
#include "kit/InlineValueEditor.h"
#include "kit/SurfacePainter.h"
#include "ui/editor/Palette.h"
#include "ui/editor/Typography.h"

#include <cmath>

namespace velmora::ui::widgets
{

namespace
{
constexpr int kCurvePoints = 96;
// The plot spans +-1/0.45, so the fold's and the hot ghost's overshoot shows.
constexpr double kVerticalSpan = 2.2222223;
constexpr double kGhostExtraDb = 12.0;
constexpr float kHueRotation = -0.08f;
constexpr double kPixelsForWholeRange = 200.0;

// The diode pair: thermal voltage 26 mV, the reverse branch 0.7 of the forward one.
constexpr double kInverseThermalVoltage = 38.461536;
constexpr double kNewtonSlope = 3.8461537;
constexpr double kReverseRatio = 0.7;

// Solves d - c + 0.1·(e^(d/Vt) - 0.7·e^(-d/Vt)) = 0 for d with two Newton steps, starting at d =
// c, where c is half the gained input. The result is scaled by 2/max(gain, 1) and by 0.9.
double diodeClip (double input, double gain)
{
    const auto c = 0.5 * input * gain;
    auto d = c;
    for (int step = 0; step < 2; ++step)
    {
        // The exponent is held to ±30 so that exp stays finite for large inputs or gains.
        const auto u = juce::jlimit (-30.0, 30.0, kInverseThermalVoltage * d);
        const auto f = std::exp (u);
        const auto g = kReverseRatio / f;
        // The denominator is the derivative of the residual: 1 + 0.1·(1/Vt)·(f + g). This is why
        // kNewtonSlope is 0.1 × kInverseThermalVoltage.
        d -= ((d - c) + 0.1 * (f - g)) / (1.0 + kNewtonSlope * (f + g));
    }
    return (2.0 / std::max (gain, 1.0)) * d * 0.9;
}

juce::Colour curveColour()
{
    return Palette::colour (PaletteToken::accentEmber).withRotatedHue (kHueRotation);
}
} // namespace

double driveTransfer (int mode, double input, double gain)
{
    switch (mode)
    {
        // Dividing by tanh(gain) makes input 1 map to 1 at any gain. At gain 2, input 0.5 gives
        // tanh(1)/tanh(2) ≈ 0.76/0.96 ≈ 0.79. At unity gain or below the input passes through,
        // which also keeps tanh(0) out of the divisor.
        case 0:  return gain <= 1.000001 ? input : std::tanh (input * gain) / std::tanh (gain);
        case 1:  return diodeClip (input, gain);
        // The fold's sine frequency rises by 6 for each unit of gain above 1. Gain 1 gives
        // 0.7·sin(input), and gain 2 gives 0.7·sin(7·input).
        case 2:  return 0.7 * std::sin (((gain - 1.0) * 6.0 + 1.0) * input);
        default: return input;
    }
}

DriveThumbnail::DriveThumbnail (juce::AudioProcessorValueTreeState& state)
    : tree (state), driveParameter (state.getParameter ("drive")), modeParameter (state.getParameter ("driveMode"))
{
    listener = skelda::widgets::AsyncParamListener::forComponent (
        tree, { "drive", "driveMode" }, *this, [] (DriveThumbnail& thumbnail) { thumbnail.repaint(); });
    // Either parameter is null if the tree lacks it. The mouse handlers check driveParameter
    // before starting a drag or opening the editor.
    dragGesture.parameter = driveParameter;
    dragGesture.horizontal = false;
    dragGesture.setPixelsPerRange (kPixelsForWholeRange);

    setSize (160, 68);
    setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    setTitle ("Drive curve");
    setTooltip ("Saturation curve. Drag up/down to adjust drive amount, double-click to enter value.");
}

DriveThumbnail::~DriveThumbnail()
{
    dragGesture.end();
}

juce::Path DriveThumbnail::curvePath (juce::Rectangle<float> plot, int mode, double gain) const
{
    juce::Path path;
    for (int i = 0; i < kCurvePoints; ++i)
    {
        // v steps evenly from -1 at the first point to +1 at the last. Outputs beyond
        // ±kVerticalSpan are clipped to the plot edges, and an output of 0 falls on the vertical
        // centre.
        const auto v = 2.0 * i / (kCurvePoints - 1) - 1.0;
        const auto y = juce::jlimit (-kVerticalSpan, kVerticalSpan, driveTransfer (mode, v, gain));
        const auto px = plot.getX() + plot.getWidth() * (float) i / (float) (kCurvePoints - 1);
        const auto py = plot.getBottom() - plot.getHeight() * (float) ((y + kVerticalSpan) / (2.0 * kVerticalSpan));
        if (i == 0)
            path.startNewSubPath (px, py);
        else
            path.lineTo (px, py);
    }
    return path;
}

void DriveThumbnail::paint (juce::Graphics& g)
{
    skelda::widgets::paintSurfaceLit (g, *this, getLocalBounds().toFloat(),
                                      skelda::widgets::SurfaceRole::surfaceDisplayWell, -1.0f, -1.0f);
    const auto plot = getLocalBounds().reduced (4).toFloat();
    if (plot.isEmpty())
        return;

    const auto realValue = [] (const juce::RangedAudioParameter* parameter)
    { return parameter != nullptr ? (double) parameter->convertFrom0to1 (parameter->getValue()) : 0.0; };
    const auto amount = realValue (driveParameter); // dB
    // The mode's real value is rounded and held to 0..2, so paint never draws the pass-through
    // branch of driveTransfer.
    const auto mode = juce::jlimit (0, 2, juce::roundToInt (realValue (modeParameter)));
    const auto gain = std::pow (10.0, amount / 20.0);

    g.setColour (Palette::colour (PaletteToken::textTertiary).withAlpha (0.4f));
    g.fillRect (plot.getX(), plot.getY() + plot.getHeight() * 0.5f, plot.getWidth(), 0.5f);

    const auto colour = curveColour();
    // The ghost fades as the amount rises: alpha 0.3 at 0 dB, down to 0.06 at 12 dB and above.
    const auto ghostAlpha = 0.3f - 0.02f * (float) juce::jlimit (0.0, 12.0, amount);
    g.setColour (colour.withAlpha (ghostAlpha));
    const auto ghostGain = std::pow (10.0, (amount + kGhostExtraDb) / 20.0);
    g.strokePath (curvePath (plot, mode, ghostGain), juce::PathStrokeType (1.0f));

    g.setColour (colour.withAlpha (1.0f));
    // The live gain is held to at least 1, so any negative amount draws the same curve as 0 dB.
    g.strokePath (curvePath (plot, mode, std::max (gain, 1.0)), juce::PathStrokeType (1.5f));
}

void DriveThumbnail::mouseDown (const juce::MouseEvent& e)
{
    if (driveParameter != nullptr)
        dragGesture.begin (e);
}

void DriveThumbnail::mouseDrag (const juce::MouseEvent& e)
{
    dragGesture.drag (e.getPosition());
}

void DriveThumbnail::mouseUp (const juce::MouseEvent&)
{
    dragGesture.end();
}

void DriveThumbnail::mouseDoubleClick (const juce::MouseEvent&)
{
    if (driveParameter != nullptr)
        openInlineEditor();
}

void DriveThumbnail::openInlineEditor()
{
    skelda::widgets::inline_value_editor::Config config;
    config.text = juce::String (driveParameter->convertFrom0to1 (driveParameter->getValue()), 1);
    config.font = fontForTextRole (6);
    config.justification = juce::Justification::centred;
    config.textColour = Palette::colour (PaletteToken::controlText);
    config.backgroundColour = Palette::colour (PaletteToken::controlFill);
    config.outlineColour = Palette::colour (PaletteToken::controlBorderHover);
    config.focusedOutlineColour = Palette::colour (PaletteToken::borderFocus);
    config.border = juce::BorderSize<int> (1, 4, 1, 4);
    config.indentLeft = 0;
    config.indentTop = 0;

    // The editor's callbacks may run after the thumbnail is gone. The safe pointer turns them into
    // no-ops in that case.
    const juce::Component::SafePointer<DriveThumbnail> safe (this);
    config.onCommit = [safe] (const juce::String& text)
    {
        if (safe != nullptr)
            safe->commitTypedValue (text);
    };
    config.onCancel = [safe]
    {
        if (safe != nullptr)
            safe->closeInlineEditor();
    };

    const auto local = getLocalBounds();
    const juce::Rectangle<int> area (local.getX() + 4, local.getY() + 6, juce::jmax (0, local.getWidth() - 8),
                                     juce::jmax (0, local.getHeight() - 12));
    // An editor that is already open is destroyed before the new one is created.
    inlineEditor.reset();
    inlineEditor = skelda::widgets::inline_value_editor::begin (*this, area, std::move (config));
}

void DriveThumbnail::commitTypedValue (const juce::String& text)
{
    if (driveParameter != nullptr)
    {
        const auto& range = driveParameter->getNormalisableRange();
        // Text that does not parse leaves drive unchanged, and the editor closes either way.
        if (const auto value = parseValueText (text, range.start, range.end))
        {
            // Wrapping the single set in a begin and end makes the host record the typed value as
            // one gesture.
            driveParameter->beginChangeGesture();
            const auto normalised = driveParameter->convertTo0to1 ((float) *value);
            driveParameter->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, normalised));
            driveParameter->endChangeGesture();
        }
    }
    closeInlineEditor();
}

void DriveThumbnail::closeInlineEditor()
{
    inlineEditor.reset();
    repaint();
}

} // namespace velmora::ui::widgets
