/*
 * A 30 Hz timer pulls the newest voice samples from the processor and decides whether a note is
 * sounding. If not, after a few silent ticks it fills the buffer with a preview built from both
 * oscillators' current shape, depth and level settings. Each tick then updates either a trigger
 * point for the preview or a smoothed auto-gain for live sound. It also averages a Hann-windowed
 * FFT into the spectrum, and repaints only when a snapshot of what would be drawn changes visibly.
 * VoiceScopeFrame puts the scope in a bordered well and can add a three-way OSC 1 / OSC 2 / MIX
 * selector that calls setSource.
 */
#include "ui/pages/VoiceScope.h"

#include "dsp/PdWaveform.h"
#include "kit/SurfacePainter.h"
#include "processor/PluginProcessor.h"
#include "ui/editor/Palette.h"
#include "ui/editor/Typography.h"

#include <algorithm>
#include <cmath>

namespace velmora::ui::widgets
{

namespace
{
constexpr int kTickHz = 30;

// A held note counts as audible above this peak.
constexpr float kLiveFloor = 0.0001f;
// Consecutive silent ticks before the preview takes over.
constexpr int kSilentTicksForPreview = 3;

// The preview: two cycles over the buffer, the resonant shapes at the
// oscillators' own resonance, and oscillators this quiet left out.
constexpr float kPreviewCycleLength = 512.0f;
constexpr float kPreviewResonance = 16.0f;
constexpr float kPreviewFloorDb = -60.0f;
// Shape indices are clamped below this so pdWaveform and the loudness gains table are indexed in
// range.
constexpr int kNumShapes = 10;

// Trigger: a dip below -30 % of the peak arms it; the next sample at or above
// zero is the rising edge. Quieter previews are drawn from their start.
constexpr float kTriggerFraction = 0.3f;
// Example: with a peak of 0.002, the arming level is 0.0006, below this floor, so no trigger is
// searched for.
constexpr float kTriggerFloor = 0.001f;

// Live gain: the peak follower rises fast and falls slowly; the gain aims to
// bring that peak to 85 % of the height, never below 1 or above 4.
constexpr float kPeakAttack = 0.35f;
constexpr float kPeakRelease = 0.05f;
constexpr float kGainSmoothing = 0.2f;
constexpr float kTargetPeak = 0.85f;
constexpr float kMaxGain = 4.0f;
// Below this smoothed peak the target gain is 1, so near-silence is not amplified fourfold.
constexpr float kQuietPeak = 0.001f;

// Spectrum: a new frame weighs 0.4 against the running average; bars span
// 20 bins up to the top of a log scale over 80 dB.
constexpr float kSpectrumNew = 0.4f;
constexpr int kBarPitch = 4;
constexpr float kLowestBin = 20.0f;
constexpr float kRangeDb = 80.0f;
// A bar level (0..1 of the height) or a gain (1..4) that moves less than
// this is not drawn again: the smoothing creeps on in the last bits for
// seconds after a user could see it move.
constexpr float kUnseenChange = 1.0e-4f;

constexpr int kInset = 8;
// A full-scale sample reaches 45% of the height from the centre line, so the trace spans at most
// 90% of the height.
constexpr float kTraceHeight = 0.45f;

// Indexed by selector segment 0..2, and the same index is passed to setSource.
constexpr const char* kSourceLabels[] { "OSC 1", "OSC 2", "MIX" };
constexpr int kSelectorWidth = 160;
constexpr int kSelectorHeight = 24;
// The selector starts at 8 and is 24 px tall, ending at 32; an 8 px gap puts the well at 40.
constexpr int kWellTop = 40;

float rawValue (juce::AudioProcessorValueTreeState& tree, const char* id, float fallback)
{
    if (auto* raw = tree.getRawParameterValue (id))
        return raw->load();
    return fallback;
}

// A missing or non-choice parameter gives shape 0; any other index is clamped to the ten shapes.
int shapeIndex (juce::AudioProcessorValueTreeState& tree, const char* id)
{
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (tree.getParameter (id)))
        return juce::jlimit (0, kNumShapes - 1, choice->getIndex());
    return 0;
}

// Converts dB to linear gain. -6 dB gives 10^(-0.3), about 0.5. Any level at or below -60 dB gives
// 0, and a missing parameter counts as full level.
float previewLevel (juce::AudioProcessorValueTreeState& tree, const char* id)
{
    auto* raw = tree.getRawParameterValue (id);
    if (raw == nullptr)
        return 1.0f;
    const float db = raw->load();
    return db <= kPreviewFloorDb ? 0.0f : std::pow (10.0f, db / 20.0f);
}
} // namespace

VoiceScope::VoiceScope (VelmoraAudioProcessor& p) : processor (p)
{
    // Hann window: 0.5 × (1 − cos(2πi/(N−1))), zero at both ends and 1 in the middle, so the FFT
    // sees no hard edges.
    for (int i = 0; i < numSamples; ++i)
        window[(size_t) i] = (1.0f - std::cos (juce::MathConstants<float>::twoPi * (float) i / (float) (numSamples - 1)))
                             * 0.5f;

    setOpaque (false);
    setSize (580, 216);
    setTitle (juce::String::fromUTF8 ("Voice scope \xe2\x80\x94 waveform and spectrum display"));
    startTimerHz (kTickHz);
}

VoiceScope::~VoiceScope() { stopTimer(); }

// Only the preview depends on the source; live samples are drawn as the processor hands them over.
// With no note held, the preview is rebuilt at once so the change shows without waiting for silent
// ticks.
void VoiceScope::setSource (int newSource)
{
    newSource = juce::jlimit (osc1, mix, newSource);
    if (newSource == source)
        return;

    source = newSource;
    if (processor.lastNote.load (std::memory_order_relaxed) < 0)
    {
        rebuildPreview();
        previewing = true;
    }
    repaint();
}

// One bar per 4 px, up to maxBars. The negated test also sends a NaN width to 0 bars. Example: a
// 564 px width gives 141 bars if maxBars allows.
int VoiceScope::spectrumBarCount (float innerWidth) noexcept
{
    if (! (innerWidth > 0.0f))
        return 0;
    return std::min (maxBars, (int) std::floor (innerWidth / (float) kBarPitch));
}

void VoiceScope::visibilityChanged() { showing = isShowing(); }
void VoiceScope::parentHierarchyChanged() { showing = isShowing(); }

void VoiceScope::timerCallback()
{
    // Pages are switched with setVisible on the page, which never reaches
    // this component's own callbacks: ask on every tick.
    showing = isShowing();

    takeInSamples();

    // Peak of whatever the buffer now holds, preview or live.
    float peak = 0.0f;
    for (auto s : samples)
        peak = std::max (peak, std::abs (s));

    // Only the preview looks for a trigger; live sound is drawn from sample 0.
    triggerIndex = 0;
    if (previewing)
    {
        findTrigger (peak);
        // The follower starts from the preview's peak and gain stays 1, so live sound begins from
        // a sensible level.
        smoothedPeak = peak;
        gain = 1.0f;
    }
    else
    {
        // Rises 35% and falls 5% of the gap per tick. Example: from 0.2 toward a peak of 0.6, one
        // tick gives 0.34.
        smoothedPeak += (peak - smoothedPeak) * (peak > smoothedPeak ? kPeakAttack : kPeakRelease);
        // Example: a smoothed peak of 0.4 aims at 0.85 / 0.4 = 2.125. At 0.1 it would be 8.5,
        // clamped to 4; at 0.9 it is 0.94, raised to 1.
        const float target = smoothedPeak < kQuietPeak ? 1.0f
                                                       : juce::jlimit (1.0f, kMaxGain, kTargetPeak / smoothedPeak);
        // Gain covers 20% of the distance to its target each tick.
        gain += (target - gain) * kGainSmoothing;
    }

    // The whole buffer is cleared each tick, then only the first numSamples get windowed samples,
    // so the transform's earlier results never feed the next one.
    std::fill (fftBuffer.begin(), fftBuffer.end(), 0.0f);
    for (size_t i = 0; i < (size_t) numSamples; ++i)
        fftBuffer[i] = samples[i] * window[i];
    fft.performFrequencyOnlyForwardTransform (fftBuffer.data(), false);
    // Running average: 40% of the new frame and 60% of the old.
    for (size_t k = 0; k < (size_t) numBins; ++k)
        spectrum[k] = kSpectrumNew * fftBuffer[k] + (1.0f - kSpectrumNew) * spectrum[k];

    // drawn holds the last snapshot that caused a repaint; ticks that would look the same cost no
    // repaint.
    if (auto drawing = currentDrawing(); ! looksTheSame (drawing, drawn))
    {
        drawn = std::move (drawing);
        repaint();
    }
}

// The same inner width paint uses, so the snapshot counts bars just as paint does.
float VoiceScope::innerWidth() const noexcept { return std::max ((float) getWidth() - 2.0f * kInset, 0.0f); }

float VoiceScope::barLevel (int i, int bars) const
{
    // Bars are spaced on a log scale from bin 20 to numBins: bar 0 reads bin 20, and the halfway
    // bar reads near the geometric mean of the two.
    const float lowLog = std::log10 (kLowestBin);
    const float highLog = std::log10 ((float) numBins);
    const float position = lowLog + (float) i / (float) bars * (highLog - lowLog);
    const int bin = juce::jlimit (1, numBins - 1, (int) std::floor (std::pow (10.0f, position)));
    // Magnitude is scaled by numSamples and floored at 1e-6 so log10 never sees 0. The range
    // -80..0 dB then maps to 0..1, so -40 dB gives 0.5.
    const float db = 20.0f * std::log10 (std::max (spectrum[(size_t) bin], 1.0e-6f) / (float) numSamples);
    return juce::jlimit (0.0f, 1.0f, (db + kRangeDb) / kRangeDb);
}

VoiceScope::Drawing VoiceScope::currentDrawing() const
{
    Drawing drawing;
    drawing.previewing = previewing;
    drawing.triggerIndex = triggerIndex;
    drawing.gain = gain;
    drawing.samples = samples;
    drawing.bars = spectrumBarCount (innerWidth());
    for (int i = 0; i < drawing.bars; ++i)
        drawing.barLevels[(size_t) i] = barLevel (i, drawing.bars);
    return drawing;
}

bool VoiceScope::looksTheSame (const Drawing& a, const Drawing& b) noexcept
{
    // Samples are compared exactly; gain and bar levels only count as changed beyond
    // kUnseenChange.
    if (a.previewing != b.previewing || a.triggerIndex != b.triggerIndex || a.bars != b.bars
        || std::abs (a.gain - b.gain) > kUnseenChange || a.samples != b.samples)
        return false;
    for (size_t i = 0; i < (size_t) a.bars; ++i)
        if (std::abs (a.barLevels[i] - b.barLevels[i]) > kUnseenChange)
            return false;
    return true;
}

int VoiceScope::pullNewestSamples()
{
    // The ring hands out its oldest unread samples first. The audio runs
    // faster than one buffer per tick, so read on while full buffers come
    // and keep the newest: otherwise the trace falls further behind the sound
    // until the ring overruns.
    int n = juce::jlimit (0, numSamples, processor.pullScopeSamples (samples.data(), numSamples));
    // Reads again only after a full first read. Each extra read drops the oldest samples and
    // appends the new ones: with more = 100, the first 100 go and the last 100 are the newest. A
    // short read means the ring is drained.
    while (n == numSamples)
    {
        const int more = juce::jlimit (0, numSamples, processor.pullScopeSamples (overflow.data(), numSamples));
        if (more == 0)
            break;
        std::move (samples.begin() + more, samples.end(), samples.begin());
        std::copy (overflow.begin(), overflow.begin() + more, samples.end() - more);
        if (more < numSamples)
            break;
    }
    // Returns the count of the first read, which is numSamples whenever the loop ran.
    return n;
}

void VoiceScope::takeInSamples()
{
    const int n = pullNewestSamples();
    float peak = 0.0f;
    for (int i = 0; i < n; ++i)
        peak = std::max (peak, std::abs (samples[(size_t) i]));

    // Live means a note is held, samples arrived, and they rise above the floor; anything else
    // counts as a silent tick.
    if (processor.lastNote.load (std::memory_order_relaxed) >= 0 && n > 0 && peak > kLiveFloor)
    {
        silentTicks = 0;
        previewing = false;
        // A short read leaves older samples behind it: they would show as a jump.
        std::fill (samples.begin() + n, samples.end(), 0.0f);
        return;
    }

    // The preview replaces the buffer only while the scope is shown and after three silent ticks,
    // about 100 ms at 30 Hz. Until then the buffer keeps what it last held.
    ++silentTicks;
    if (showing && silentTicks >= kSilentTicksForPreview)
    {
        rebuildPreview();
        previewing = true;
    }
}

void VoiceScope::rebuildPreview()
{
    auto& tree = processor.parameters;
    const int shape1 = shapeIndex (tree, "osc1Wave");
    const int shape2 = shapeIndex (tree, "osc2Wave");
    const float amount1 = juce::jlimit (0.0f, 1.0f, rawValue (tree, "osc1DcwDepth", 0.0f));
    const float amount2 = juce::jlimit (0.0f, 1.0f, rawValue (tree, "osc2DcwDepth", 0.0f));
    const float level1 = previewLevel (tree, "osc1Level");
    const float level2 = previewLevel (tree, "osc2Level");
    // Phase offset in degrees becomes a fraction of a cycle: 90° shifts OSC 2 by 0.25.
    const float offset = rawValue (tree, "osc2PhaseOffset", 0.0f) / 360.0f;
    const float* gains = dsp::shapeLoudnessGains();

    const auto frac = [] (float x) { return x - std::floor (x); };
    for (int i = 0; i < numSamples; ++i)
    {
        // frac wraps each phase to 0..1 so pdWaveform sees one cycle at a time.
        const float phase = (float) i / kPreviewCycleLength;
        const float a = dsp::pdWaveform (shape1, frac (phase), amount1, kPreviewResonance) * gains[shape1] * level1;
        const float b = dsp::pdWaveform (shape2, frac (phase + offset), amount2, kPreviewResonance) * gains[shape2]
                        * level2;
        // MIX averages the two oscillators, so two full-scale waves still stay within ±1.
        samples[(size_t) i] = source == osc1 ? a : source == osc2 ? b : (a + b) * 0.5f;
    }
    triggerIndex = 0;
}

// Arms when a sample falls to −30% of the peak, then fires on the next sample at or above 0.
// Example: with a peak of 0.8 it arms at −0.24. Without a crossing, triggerIndex stays 0.
void VoiceScope::findTrigger (float peak)
{
    if (kTriggerFraction * peak < kTriggerFloor)
        return;

    bool armed = false;
    // Searches only the first half so that the half-buffer paint draws from the trigger stays
    // inside the buffer.
    for (int i = 1; i < numSamples / 2; ++i)
    {
        const float s = samples[(size_t) i];
        if (s <= -kTriggerFraction * peak)
            armed = true;
        else if (armed && s >= 0.0f)
        {
            triggerIndex = i;
            return;
        }
    }
}

void VoiceScope::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    skelda::widgets::paintSurfaceLit (g, *this, bounds, skelda::widgets::SurfaceRole::surfaceDisplayWell, -1.0f,
                                      -1.0f);

    const float x = bounds.getX() + (float) kInset;
    const float y = bounds.getY() + (float) kInset;
    const float w = std::max (bounds.getWidth() - 2.0f * kInset, 0.0f);
    const float h = std::max (bounds.getHeight() - 2.0f * kInset, 0.0f);
    if (w <= 0.0f || h <= 0.0f)
        return;

    // A centre line plus three vertical lines at the quarters, fainter than the centre.
    const float middle = y + h * 0.5f;
    g.setColour (Palette::colour (PaletteToken::borderHair, 0.18f));
    g.drawLine (x, middle, x + w, middle, 1.0f);
    g.setColour (Palette::colour (PaletteToken::borderHair, 0.12f));
    for (int k = 1; k <= 3; ++k)
    {
        const float gx = x + w * (float) k / 4.0f;
        g.drawLine (gx, y, gx, y + h, 1.0f);
    }

    if (const int bars = spectrumBarCount (w); bars > 0)
    {
        // Bars fill the whole width at an even pitch, each 85% of it wide. The preview draws them
        // dimmer than live sound.
        const float pitch = w / (float) bars;
        g.setColour (previewing ? Palette::colour (PaletteToken::textTertiary, 0.16f)
                                : Palette::colour (PaletteToken::textPrimary, 0.24f));
        for (int i = 0; i < bars; ++i)
        {
            const float barHeight = barLevel (i, bars) * h;
            g.fillRect (juce::Rectangle<float> (x + (float) i * pitch, y + h - barHeight, pitch * 0.85f, barHeight));
        }
    }

    // The preview draws half the buffer from its trigger; live sound draws the whole buffer, since
    // triggerIndex is 0 there.
    const int first = previewing ? triggerIndex : 0;
    const int count = previewing ? numSamples / 2 : numSamples;
    juce::Path trace;
    for (int i = 0; i < count; ++i)
    {
        const float px = x + (float) i / (float) (count - 1) * w;
        // Clamping after gain keeps the trace within 45% of the height on either side of the
        // centre.
        const float py = middle - h * kTraceHeight * juce::jlimit (-1.0f, 1.0f, samples[(size_t) (first + i)] * gain);
        if (i == 0)
            trace.startNewSubPath (px, py);
        else
            trace.lineTo (px, py);
    }
    g.setColour (previewing ? Palette::colour (PaletteToken::textSecondary, 0.72f)
                            : Palette::colour (PaletteToken::textPrimary, 1.0f));
    g.strokePath (trace, juce::PathStrokeType (1.5f));
}

VoiceScopeFrame::VoiceScopeFrame (VelmoraAudioProcessor& p, bool showSelector) : scope (p), hasSelector (showSelector)
{
    setTitle ("Voice scope controls");
    setInterceptsMouseClicks (true, true);
    addAndMakeVisible (scope);
}

VoiceScopeFrame::~VoiceScopeFrame() = default;

void VoiceScopeFrame::resized()
{
    const auto b = getLocalBounds();
    if (b.getWidth() <= 0 || b.getHeight() <= 0)
    {
        // A zero-size frame clears both rectangles and the scope, so paint and mouseDown draw and
        // hit nothing.
        well = selector = {};
        scope.setBounds ({});
        return;
    }

    if (hasSelector)
    {
        // Example with selector: a 596 × 232 frame puts the selector at (8, 8), 160 × 24, and the
        // well at (8, 40), 580 × 184.
        const int rowWidth = std::max (b.getWidth() - 2 * kInset, 0);
        selector = { b.getX() + kInset, b.getY() + kInset, std::min (kSelectorWidth, rowWidth), kSelectorHeight };
        well = { b.getX() + kInset, b.getY() + kWellTop, rowWidth, std::max (b.getHeight() - kWellTop - kInset, 0) };
    }
    else
    {
        selector = {};
        well = { b.getX() + kInset, b.getY() + kInset, std::max (b.getWidth() - 2 * kInset, 0),
                 std::max (b.getHeight() - 2 * kInset, 0) };
    }

    // The scope sits 1 px inside the well so the well's border line stays visible.
    scope.setBounds (well.getX() + 1, well.getY() + 1, std::max (well.getWidth() - 2, 0),
                     std::max (well.getHeight() - 2, 0));
}

void VoiceScopeFrame::paint (juce::Graphics& g)
{
    if (! well.isEmpty())
    {
        const auto w = well.toFloat();
        g.setColour (Palette::colour (PaletteToken::bgGround, 1.0f));
        g.fillRoundedRectangle (w, 2.0f);
        g.setColour (Palette::colour (PaletteToken::borderHair, 1.0f));
        g.drawRoundedRectangle (w, 2.0f, 1.0f);
    }

    if (! hasSelector || selector.isEmpty())
        return;

    const auto s = selector.toFloat();
    g.setColour (Palette::colour (PaletteToken::bgSurface2, 0.72f));
    g.fillRoundedRectangle (s, 3.0f);
    g.setColour (Palette::colour (PaletteToken::borderHair, 1.0f));
    g.drawRoundedRectangle (s.getX() + 0.5f, s.getY() + 0.5f, s.getWidth() - 1.0f, s.getHeight() - 1.0f, 3.0f, 1.0f);

    // The selector is split into thirds in the order of kSourceLabels.
    const float segment = s.getWidth() / 3.0f;
    for (int i = 0; i < 3; ++i)
    {
        const float xi = s.getX() + (float) i * segment;
        const bool selected = i == scope.getSource();
        if (selected)
        {
            g.setColour (Palette::colour (PaletteToken::accentSelection, 0.24f));
            g.fillRoundedRectangle (xi + 1.0f, s.getY() + 1.0f, std::max (std::max (segment, 0.0f) - 2.0f, 0.0f),
                                    std::max (s.getHeight() - 2.0f, 0.0f), 2.0f);
        }
        if (i > 0)
        {
            g.setColour (Palette::colour (PaletteToken::borderHair, 0.65f));
            // The divider x is rounded to a whole pixel so the 1 px line stays sharp.
            const float dx = (float) juce::roundToInt (xi);
            g.drawLine (dx, s.getY() + 3.0f, dx, s.getBottom() - 3.0f, 1.0f);
        }
        drawRoleText (g, 13, kSourceLabels[i], { xi, s.getY(), segment, s.getHeight() },
                      Palette::colour (selected ? PaletteToken::textPrimary : PaletteToken::textSecondary, 1.0f),
                      juce::Justification::centred);
    }
}

void VoiceScopeFrame::mouseDown (const juce::MouseEvent& e)
{
    if (! hasSelector || selector.isEmpty() || ! selector.contains (e.getPosition()))
        return;

    // Segment width is at least 1 so the division is safe. Example: a 160 px selector gives 53.3
    // px segments, and a click 60 px in picks index 1, OSC 2.
    const float segment = std::max (1.0f, (float) selector.getWidth() / 3.0f);
    const int index = juce::jlimit (0, 2, (int) ((float) (e.getPosition().x - selector.getX()) / segment));
    scope.setSource (index);
    // Only the selector is repainted here; setSource repaints the scope itself when the source
    // changes.
    repaint (selector);
}

} // namespace velmora::ui::widgets
