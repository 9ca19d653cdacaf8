/*
 * Draws a preview of the filter's magnitude response on a grid of log frequency against decibels,
 * computed from a fixed list of watched parameters. An async parameter listener and a
 * ShowingWatcher both call refresh. refresh compares the normalised values with the last snapshot:
 * a change in any of the first six rebuilds both curves, one at the cutoff and one at the
 * envelope-shifted cutoff, while a change in only the envelope parameters just repaints. resized
 * recomputes the plot and badge areas, clears the cached paths and refreshes while showing. paint
 * draws the grid, the labels from axisLabels, the optional envelope curve, the response curve and
 * a badge.
 */
#include "ui/pages/FilterResponseStrip.h"

#include "kit/SurfacePainter.h"
#include "kit/Typography.h"
#include "ui/editor/Palette.h"
#include "ui/editor/Typography.h"

#include <algorithm>
#include <cmath>

namespace velmora::ui::widgets
{

namespace
{
// In the order of the strip's value arrays; the first six shape the curves,
// the envelope times only the repaint.
constexpr std::array<const char*, FilterResponseStrip::watchedCount> kWatchedIds {
    "filterCutoff", "filterReso",   "filterEnvAmount", "filterModel",   "phaseMix",
    "phaseNotch",   "filterAttack", "filterDecay",     "filterSustain", "filterRelease",
};
// Indices into kWatchedIds and the value arrays; every index from firstEnvelopeTime up to
// watchedCount is one of the four envelope parameters.
enum Watched
{
    cutoff,
    reso,
    envAmount,
    model,
    phaseMix,
    phaseNotch,
    firstEnvelopeTime,
};

// The tolerance applies to normalised 0..1 values, not to real units.
constexpr float kChangeTolerance = 1.0e-5f;
// The axes span 20 Hz to 20 kHz on a log scale, and -36 dB to +12 dB (-36 + 48).
constexpr double kLowHz = 20.0, kHighHz = 20000.0;
constexpr double kBottomDb = -36.0, kDbSpan = 48.0;
constexpr int kPlotInset = 8;
constexpr int kLabelRoom = 16;
constexpr int kLabelRoomAbove = 48; // a plot this short keeps its whole height
constexpr int kFrequencyLabelRole = 13;
constexpr int kLevelLabelRole = 14;
constexpr const char* kBadgeText = "PREVIEW";
constexpr int kBadgeRole = 14;
constexpr float kBadgePadding = 4.0f;
constexpr int kBadgeTop = 4; // inside the strip's 8 px margin, which the badge outgrows
constexpr int kBadgeGap = 3;

// log10 of the two ends, 1.30103 and 4.30103, so the width covers three decades.
const double kLogLow = std::log10 (kLowHz);
const double kLogHigh = std::log10 (kHighHz);
} // namespace

FilterResponseStrip::FilterResponseStrip (juce::AudioProcessorValueTreeState& state)
    : tree (state),
      showingWatcher (*this, skelda::widgets::ShowingWatcher::whenShown ([this] { refresh(); }))
{
    juce::StringArray ids;
    for (size_t i = 0; i < kWatchedIds.size(); ++i)
    {
        watched[i] = tree.getParameter (kWatchedIds[i]);
        ids.add (kWatchedIds[i]);
    }
    // -1 lies outside any normalised value, so the first refresh always sees a change.
    lastValues.fill (-1.0f);

    // The listener watches the same ids as watched and calls refresh on this strip.
    listener = skelda::widgets::AsyncParamListener::forComponent (tree, ids, *this,
                                                                  [] (FilterResponseStrip& strip) { strip.refresh(); });
    setTitle ("Filter response preview");
    setOpaque (false);
    setBufferedToImage (false);
    setSize (580, 96);
}

FilterResponseStrip::~FilterResponseStrip() = default;

void FilterResponseStrip::setShowEnvelopeCurve (bool shouldShow)
{
    if (showEnvelopeCurve == shouldShow)
        return;
    showEnvelopeCurve = shouldShow;
    repaint();
}

// Converts a parameter's normalised value to its real units; a parameter missing from the tree
// reads as 0.
float FilterResponseStrip::realValue (int index) const
{
    const auto* parameter = watched[(size_t) index];
    return parameter != nullptr ? parameter->convertFrom0to1 (parameter->getValue()) : 0.0f;
}

void FilterResponseStrip::refresh()
{
    // Takes a snapshot of the normalised values; missing parameters read as 0.
    std::array<float, watchedCount> values {};
    for (size_t i = 0; i < watched.size(); ++i)
        values[i] = watched[i] != nullptr ? watched[i]->getValue() : 0.0f;

    // Returns true when any index in [from, to) has moved by at least the tolerance since the last
    // snapshot.
    const auto moved = [&] (int from, int to)
    {
        for (int i = from; i < to; ++i)
            if (std::abs (values[(size_t) i] - lastValues[(size_t) i]) >= kChangeTolerance)
                return true;
        return false;
    };
    // Empty curves only count while there is a plot to draw them in, or a
    // strip too small to plot would repaint on every tick.
    const auto curvesMissing = ! plotArea.isEmpty() && (responsePath.isEmpty() || envelopePath.isEmpty());
    const auto curveStale = moved (0, firstEnvelopeTime) || curvesMissing;
    const auto timesChanged = moved (firstEnvelopeTime, watchedCount);
    if (! curveStale && ! timesChanged)
        return;

    // Saved before any rebuild, so an update that only touches the envelope parameters also
    // refreshes their entries.
    lastValues = values;

    // Without a plot nothing is built. curvesMissing is then false, so the empty paths do not keep
    // triggering refreshes.
    if (curveStale && ! plotArea.isEmpty())
    {
        const auto cutoffHz = realValue (cutoff);
        const auto resonance = realValue (reso);
        const auto amount = realValue (envAmount);
        // The model is a choice, so its real value is rounded to an index.
        const auto modelIndex = juce::roundToInt (realValue (model));
        const auto mix = realValue (phaseMix);
        const auto notch = realValue (phaseNotch);

        buildResponsePath (responsePath, cutoffHz, resonance, modelIndex, mix, notch);
        // The envelope amount is in semitones of cutoff movement.
        const auto envelopeCutoff = juce::jlimit ((float) kLowHz, (float) kHighHz,
                                                  cutoffHz * std::pow (2.0f, amount / 12.0f));
        buildResponsePath (envelopePath, envelopeCutoff, resonance, modelIndex, mix, notch);
        // Counts each rebuild of the two curves.
        ++curveBuilds;
    }
    repaint();
}

double FilterResponseStrip::responseGain (double frequency, double cutoffHz, double resonance, int modelIndex,
                                          double mix, double notch)
{
    // r is frequency over cutoff; the cutoff is floored at 1 Hz so the division never uses zero.
    const auto r = frequency / std::max (cutoffHz, 1.0);
    // Model 3 multiplies three notches, at half, once and twice the cutoff. Their depth grows with
    // resonance, mix and notch, and resonance also makes them narrower. With resonance 0, mix 1
    // and notch 1, at r = 1 the centre factor is 0.75 and each side factor is about 0.953, so h ≈
    // 0.68.
    if (modelIndex == 3)
    {
        const auto depth = (resonance * 0.65 + 0.25) * mix * notch;
        auto h = 1.0;
        for (const auto multiple : { 0.5, 1.0, 2.0 })
        {
            const auto l = std::log (std::max (r / multiple, 1.0e-4));
            h *= 1.0 - depth * std::exp (-(l * l) * (resonance * 6.5 + 3.5));
        }
        return h;
    }

    // Other models give a steep low-pass shape, 1/sqrt(1 + r^8), plus a bump centred on the cutoff
    // in log frequency, scaled by resonance and a per-model gain. At r = 1 with resonance 1 and
    // model 0: 0.707 + 4 ≈ 4.71, about +13.5 dB, which yForDecibels clamps to the top of the plot.
    const auto bumpGain = modelIndex == 1 ? 5.0 : modelIndex == 2 ? 3.25 : 4.0;
    const auto l = std::log (std::max (r, 1.0e-4));
    return 1.0 / std::sqrt (1.0 + std::pow (r, 8.0)) + std::exp (-(l * l) * 6.0) * resonance * bumpGain;
}

float FilterResponseStrip::yForDecibels (double decibels) const
{
    const auto plot = plotArea.toFloat();
    // Clamped to the plot: -36 dB maps to the bottom, +12 dB to the top, and 0 dB lies three
    // quarters of the way up.
    return plot.getBottom() - plot.getHeight() * (float) juce::jlimit (0.0, 1.0, (decibels - kBottomDb) / kDbSpan);
}

double FilterResponseStrip::decibelsForY (float y) const
{
    const auto plot = plotArea.toFloat();
    // The inverse of yForDecibels, without its clamping.
    return kBottomDb + kDbSpan * (double) (plot.getBottom() - y) / (double) plot.getHeight();
}

void FilterResponseStrip::buildResponsePath (juce::Path& path, float cutoffHz, float resonance, int modelIndex,
                                             float mix, float notch) const
{
    // Cleared first, so an empty plot leaves an empty path.
    path.clear();
    if (plotArea.isEmpty())
        return;

    const auto plot = plotArea.toFloat();
    for (int i = 0; i < curvePoints; ++i)
    {
        // curvePoints frequencies spaced evenly in log, the first at 20 Hz and the last at 20 kHz.
        const auto f = std::pow (10.0, kLogLow + ((double) i / (curvePoints - 1)) * (kLogHigh - kLogLow));
        const auto h = responseGain (f, cutoffHz, resonance, modelIndex, mix, notch);
        // The gain is floored at 1e-4 (-80 dB) before the log, and yForDecibels then pins it to
        // the bottom edge.
        const auto decibels = 20.0 * std::log10 (std::max (h, 1.0e-4));
        const auto x = plot.getX()
                       + plot.getWidth() * (float) ((std::log10 (juce::jlimit (kLowHz, kHighHz, f)) - kLogLow)
                                                    / (kLogHigh - kLogLow));
        const auto y = yForDecibels (decibels);
        if (i == 0)
            path.startNewSubPath (x, y);
        else
            path.lineTo (x, y);
    }
}

void FilterResponseStrip::resized()
{
    const auto badgeFont = fontForTextRole (kBadgeRole);
    const auto badgeWidth = (float) skelda::widgets::textWidth (badgeFont, kBadgeText) + 2.0f * kBadgePadding;
    const auto badgeHeight = badgeFont.getHeight() + kBadgePadding;

    auto plot = getLocalBounds().reduced (kPlotInset);
    // Only plots taller than kLabelRoomAbove get a 16 px band for frequency labels below them and
    // a badge band above them.
    if (plot.getHeight() > kLabelRoomAbove)
    {
        plot.removeFromBottom (kLabelRoom);
        // The curves reach every height of the plot (a resonant peak at a low
        // cutoff climbs to its top-left corner), so the badge sits in a band
        // of its own above it, in the strip's top margin.
        badgeArea = { (float) plot.getX() + kBadgePadding, (float) kBadgeTop, badgeWidth, badgeHeight };
        // jmin keeps the new top from passing the bottom when the badge band would take the whole
        // height.
        plot.setTop (juce::jmin (plot.getBottom(), (int) std::ceil (badgeArea.getBottom()) + kBadgeGap));
    }
    else
    {
        // In a short plot the badge sits in the plot's top-left corner, over the curves.
        badgeArea = { (float) plot.getX() + kBadgePadding, (float) plot.getY() + kBadgePadding, badgeWidth, badgeHeight };
    }
    plotArea = plot;
    // The old paths use the old plot coordinates. After clearing them, refresh sees curvesMissing
    // and rebuilds; a strip that is not showing rebuilds when its ShowingWatcher fires.
    responsePath.clear();
    envelopePath.clear();
    if (isShowing())
        refresh();
}

std::vector<FilterResponseStrip::AxisLabel> FilterResponseStrip::axisLabels() const
{
    std::vector<AxisLabel> labels;
    if (plotArea.isEmpty())
        return labels;

    const auto plot = plotArea.toFloat();
    const auto xForHz = [&] (double hz)
    { return plot.getX() + plot.getWidth() * (float) ((std::log10 (hz) - kLogLow) / (kLogHigh - kLogLow)); };

    // Frequencies: each in a 32-pixel slot at its grid line (the ends
    // aligned to the plot's edges), the ends first; an inner label whose
    // text would come within a few pixels of one already placed is left out.
    struct FrequencyLabel
    {
        double hz;
        const char* text;
    };
    // The two ends come first, so they are always placed. Among the inner labels, 1k is tried
    // before 100 and 10k, so it wins when space is short.
    constexpr FrequencyLabel kFrequencyLabels[] { { 20.0, "20" },     { 20000.0, "20k" }, { 1000.0, "1k" },
                                                  { 100.0, "100" }, { 10000.0, "10k" } };
    constexpr int kSlot = 32, kLabelHeight = 12, kMinimumGap = 4;
    const auto frequencyFont = fontForTextRole (kFrequencyLabelRole);
    std::vector<juce::Rectangle<int>> taken;
    for (const auto& label : kFrequencyLabels)
    {
        const auto x = (int) xForHz (label.hz);
        const auto first = label.hz == kLowHz, last = label.hz == kHighHz;
        // The first slot starts at its grid line, the last ends at its grid line, and inner slots
        // are centred on theirs; all sit in the label band just under the plot.
        const juce::Rectangle<int> slot (first ? x : last ? x - kSlot : x - kSlot / 2, plotArea.getBottom(), kSlot,
                                         kLabelHeight);
        const auto width = juce::jmin (kSlot, skelda::widgets::textWidth (frequencyFont, label.text));
        const auto box = first  ? slot.withWidth (width)
                       : last   ? slot.withTrimmedLeft (kSlot - width)
                                : slot.withSizeKeepingCentre (width, kLabelHeight);
        // A box counts as crowded if, widened by 4 px on each side, it overlaps any label already
        // placed.
        const auto crowded = std::any_of (taken.begin(), taken.end(), [&] (const juce::Rectangle<int>& other)
                                          { return box.expanded (kMinimumGap, 0).intersects (other); });
        if (crowded)
            continue;
        taken.push_back (box);
        // The final true marks a frequency label, and paint uses it to choose the font.
        labels.push_back ({ label.text, box,
                            first  ? juce::Justification::centredLeft
                            : last ? juce::Justification::centredRight
                                   : juce::Justification::centred,
                            true });
    }

    // Levels: right-aligned at the plot's right edge, just under their lines
    // (centred on them, the line ran through the text).
    struct LevelLabel
    {
        double decibels;
        const char* text;
    };
    // Level labels are always added and are never left out for crowding.
    constexpr LevelLabel kLevelLabels[] { { 12.0, "+12" }, { 0.0, "0" }, { -24.0, "-24" } };
    for (const auto& label : kLevelLabels)
    {
        const auto lineY = juce::roundToInt (yForDecibels (label.decibels));
        // A 28 px box that ends at the plot's right edge, starting 1 px below its line.
        labels.push_back ({ label.text, { plotArea.getRight() - 28, lineY + 1, 28, kLabelHeight },
                            juce::Justification::centredRight, false });
    }
    return labels;
}

void FilterResponseStrip::paint (juce::Graphics& g)
{
    // The background is drawn even when there is no plot.
    skelda::widgets::paintSurfaceLit (g, *this, getLocalBounds().toFloat(),
                                      skelda::widgets::SurfaceRole::surfaceDisplayWell, -1.0f, 0.0f);
    if (plotArea.isEmpty())
        return;

    const auto plot = plotArea.toFloat();
    const auto xForHz = [&] (double hz)
    { return plot.getX() + plot.getWidth() * (float) ((std::log10 (hz) - kLogLow) / (kLogHigh - kLogLow)); };

    {
        juce::Graphics::ScopedSaveState saved (g);
        // The grid is clipped to the plot so that no line spills into the label band.
        g.reduceClipRegion (plotArea);

        g.setColour (Palette::colour (PaletteToken::borderHair, 0.14f));
        // Horizontal lines every 12 dB from -24 to +12; the -36 dB bottom edge gets no line.
        for (const auto decibels : { -24.0, -12.0, 0.0, 12.0 })
            g.fillRect (plot.getX(), yForDecibels (decibels), plot.getWidth(), 1.0f);

        // Vertical lines at 1 to 9 times each decade, kept within 20 Hz to 20 kHz; for example,
        // the 10 Hz decade yields 20 to 90. Decade lines and both ends are brightest, the 2 and 5
        // multiples dimmer, and the rest faintest.
        for (const auto decade : { 10.0, 100.0, 1000.0, 10000.0 })
            for (int n = 1; n <= 9; ++n)
            {
                const auto f = n * decade;
                if (f < kLowHz || f > kHighHz)
                    continue;
                const auto edge = n == 1 || f == kLowHz || f == kHighHz;
                const auto alpha = edge ? 0.28f : (n == 2 || n == 5) ? 0.18f : 0.10f;
                g.setColour (Palette::colour (PaletteToken::borderHair, alpha));
                g.drawVerticalLine (juce::roundToInt (xForHz (f)), plot.getY(), plot.getBottom());
            }
    }

    const auto tertiary = Palette::colour (PaletteToken::textTertiary);
    g.setColour (tertiary);
    for (const auto& label : axisLabels())
    {
        g.setFont (fontForTextRole (label.frequency ? kFrequencyLabelRole : kLevelLabelRole));
        g.drawText (label.text, label.box, label.justification, true);
    }

    // Shown only when enabled and when the amount's magnitude exceeds 0.01 semitone. Below that,
    // the envelope curve would lie on the response curve.
    if (showEnvelopeCurve && std::abs (realValue (envAmount)) > 0.01f)
    {
        g.setColour (Palette::colour (PaletteToken::accentModRing, 0.45f));
        g.strokePath (envelopePath, juce::PathStrokeType (1.0f));
    }

    // Drawn after the envelope curve, so the response stays on top.
    g.setColour (Palette::colour (PaletteToken::sourceFilterEnv));
    g.strokePath (responsePath, juce::PathStrokeType (1.5f));

    // The badge is drawn last, so it stays readable where it overlaps the curves in a short plot.
    g.setColour (Palette::colour (PaletteToken::bgGround, 0.54f));
    g.fillRoundedRectangle (badgeArea, 2.0f);
    g.setColour (tertiary);
    g.setFont (fontForTextRole (kBadgeRole));
    g.drawText (kBadgeText, badgeArea.reduced (kBadgePadding, 0.0f), juce::Justification::centredLeft, true);
}

} // namespace velmora::ui::widgets
