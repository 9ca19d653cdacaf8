/*
 * Animates and draws the LFO preview, and turns drags on it into rate and depth changes. Each
 * timer tick goes through timerCallback to advance, which adds one frame's worth of cycles from
 * cyclesPerSecond to previewPhase, wraps it and repaints. paint then samples shapeValue across two
 * cycles starting at previewPhase. The five parameters are looked up by ID once in the constructor
 * and may be null, in which case fixed fallback values are used. Mouse down, drag and up feed both
 * drag gestures together, so one drag moves the rate and the depth at once.
 */
#include "ui/pages/LfoPreviewStrip.h"

#include "dsp/LfoSyncDivisions.h"
#include "kit/SurfacePainter.h"
#include "ui/editor/Palette.h"

#include <cmath>
#include <cstdint>

namespace velmora::ui::widgets
{
namespace
{
constexpr float phaseWrap = 16.0f; // whole cycles, so the held s&h levels repeat

// The parameter's value in its own units: the normalised 0..1 value mapped back through the
// parameter's range.
float realValue (const juce::RangedAudioParameter& parameter)
{
    return parameter.convertFrom0to1 (parameter.getValue());
}

// The fractional part, always in [0, 1), negatives included: -0.25 gives 0.75.
double fractionOf (double u)
{
    return u - std::floor (u);
}
} // namespace

LfoPreviewStrip::LfoPreviewStrip (juce::AudioProcessorValueTreeState& state)
    : rate (state.getParameter ("lfo1Rate")),
      depth (state.getParameter ("lfo1Depth")),
      shape (state.getParameter ("lfo1Shape")),
      sync (state.getParameter ("lfo1Sync")),
      bpm (state.getParameter ("lfoSyncBpm")),
      showingWatcher (*this, skelda::widgets::ShowingWatcher::runningTimer (*this, frameRateHz))
{
    // Both gestures see every drag; one is set to the horizontal axis and the other to the
    // vertical, with 240 and 200 pixels for a full range.
    rateDrag.parameter = rate;
    rateDrag.horizontal = true;
    rateDrag.setPixelsPerRange (240.0);
    depthDrag.parameter = depth;
    depthDrag.horizontal = false;
    depthDrag.setPixelsPerRange (200.0);

    setSize (280, 96);
    setMouseCursor (juce::MouseCursor::NormalCursor);
    setTitle ("LFO waveform preview");
    setTooltip ("LFO preview. Drag left/right to adjust rate, up/down to adjust depth.");
}

LfoPreviewStrip::~LfoPreviewStrip()
{
    // The timer stops first so no tick arrives during teardown; both gestures are then ended in
    // case the strip goes away mid-drag.
    stopTimer();
    rateDrag.end();
    depthDrag.end();
}

double LfoPreviewStrip::cyclesPerSecond() const
{
    // Free mode: lfo1Rate read in hertz, or 1 Hz with no rate parameter. Synced (lfo1Sync index
    // 1): tempo / 60 / beats, with the division row taken from the rate's normalised value. At 120
    // BPM and a half-beat division, 2 / 0.5 = 4 cycles per second. A division of zero beats holds
    // the preview still.
    double cycles = rate != nullptr ? realValue (*rate) : 1.0;

    if (sync != nullptr && juce::roundToInt (realValue (*sync)) == 1)
    {
        const double tempo = bpm != nullptr ? realValue (*bpm) : 120.0;
        if (rate != nullptr)
        {
            const double beats = kLfoSyncDivisions[(size_t) lfoSyncDivisionRow (rate->getValue())].beats;
            cycles = beats > 0.0 ? tempo / 60.0 / beats : 0.0;
        }
        else
        {
            // With no rate parameter the division is fixed at half a beat, so 120 BPM gives 4
            // cycles per second.
            cycles = tempo / 60.0 / 0.5;
        }
    }
    return cycles;
}

void LfoPreviewStrip::advance()
{
    // At 4 cycles per second and 30 frames, each tick adds 0.133 cycles.
    previewPhase += (float) (cyclesPerSecond() / frameRateHz);
    // Subtracting whole cycles leaves the position inside a cycle unchanged, so the smooth shapes
    // do not jump at the wrap.
    if (previewPhase > phaseWrap)
        previewPhase -= phaseWrap;
    repaint();
}

void LfoPreviewStrip::timerCallback()
{
    // With no condition set the preview always scrolls while showing.
    if (isShowing() && (scrollsWhile == nullptr || scrollsWhile()))
        advance();
}

float LfoPreviewStrip::shapeValue (int shapeIndex, double u)
{
    // Index 1 gives a triangle (1 at u = 0, -1 at u = 0.5), 2 a square (+1 for the first
    // half-cycle, -1 for the second), 3 a held random level and any other index a sine.
    switch (shapeIndex)
    {
        case 1: return (float) (std::abs (fractionOf (u) - 0.5) * 4.0 - 1.0);
        case 2: return fractionOf (u) < 0.5 ? 1.0f : -1.0f;
        case 3:
        {
            // One held level per whole cycle, the same for that cycle every time.
            auto h = (std::uint32_t) (std::int64_t) std::floor (u);
            // These shift-xor and multiply rounds spread the bits of the cycle index, so
            // neighbouring cycles get unrelated levels.
            h ^= h >> 16;
            h *= 0x7feb352du;
            h ^= h >> 15;
            h *= 0x846ca68bu;
            h ^= h >> 16;
            // The low 16 bits, 0..65535, map onto -1..1: 0 gives -1 and 65535 gives 1.
            return (float) ((double) (h & 0xffffu) / 32767.5 - 1.0);
        }
        default: return (float) std::sin (juce::MathConstants<double>::twoPi * u);
    }
}

void LfoPreviewStrip::paint (juce::Graphics& g)
{
    skelda::widgets::paintSurfaceLit (g, *this, getLocalBounds().toFloat(),
                                      skelda::widgets::SurfaceRole::surfaceDisplayWell, -1.0f, 0.0f);

    // An 8-pixel inset; when nothing is left of the width only the background is drawn.
    const auto plot = getLocalBounds().toFloat().reduced (8.0f);
    if (plot.getWidth() <= 0.0f)
        return;

    const int shapeIndex = shape != nullptr ? juce::roundToInt (realValue (*shape)) : 0;
    // Depth's normalised 0..1 value is the amplitude itself, with 0.5 when there is no depth
    // parameter.
    const float d = depth != nullptr ? depth->getValue() : 0.5f;
    // A near-zero depth would flatten the line; keep the shape readable, dimmed.
    const bool faint = d < 0.02f;
    const float amplitude = faint ? 0.22f : d;
    const float cy = plot.getY() + plot.getHeight() * 0.5f;

    g.setColour (Palette::colour (palette_tokens::borderHair).withAlpha (0.18f));
    g.fillRect (plot.getX(), std::floor (cy), plot.getWidth(), 1.0f);

    juce::Path wave;
    constexpr int points = 256;
    for (int i = 0; i < points; ++i)
    {
        const double t = i / (double) (points - 1);
        // 256 points spread over t = 0..1 cover two cycles starting at previewPhase, so the wave
        // scrolls as the phase grows. At depth 1 the peaks reach 0.4 of the plot height each side
        // of the centre line.
        const double u = previewPhase + 2.0 * t;
        const auto v = shapeValue (shapeIndex, u);
        const juce::Point<float> p { plot.getX() + plot.getWidth() * (float) t,
                                     cy - amplitude * v * 0.4f * plot.getHeight() };
        if (i == 0)
            wave.startNewSubPath (p);
        else
            wave.lineTo (p);
    }

    if (faint)
    {
        g.setColour (Palette::colour (palette_tokens::textSecondary).withAlpha (0.34f));
        g.strokePath (wave, juce::PathStrokeType (1.0f));
    }
    else
    {
        g.setColour (Palette::colour (palette_tokens::sourceLfo));
        g.strokePath (wave, juce::PathStrokeType (1.5f));
    }
}

void LfoPreviewStrip::mouseDown (const juce::MouseEvent& e)
{
    rateDrag.begin (e);
    depthDrag.begin (e);
}

void LfoPreviewStrip::mouseDrag (const juce::MouseEvent& e)
{
    rateDrag.drag (e.getPosition());
    depthDrag.drag (e.getPosition());
}

void LfoPreviewStrip::mouseUp (const juce::MouseEvent&)
{
    rateDrag.end();
    depthDrag.end();
}

} // namespace velmora::ui::widgets
