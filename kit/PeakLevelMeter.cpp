#include "kit/PeakLevelMeter.h"

#include "kit/Theme.h"

#include <algorithm>
#include <cmath>

namespace skelda::widgets
{

PeakLevelMeter::PeakLevelMeter()
{
    setInterceptsMouseClicks (false, false);
}

PeakLevelMeter::~PeakLevelMeter() { stopTimer(); }

void PeakLevelMeter::setLevel (float dB)
{
    // NaN would pass both comparisons below and then stick in the shown level.
    if (std::isnan (dB) || dB < silenceDb)
        target = silenceDb;
    else
        target = std::min (maximumDb, dB);

    if (! isAtRest() && ! isTimerRunning())
        startTimerHz (60);
}

void PeakLevelMeter::timerCallback()
{
    // Below the bottom of the scale neither the bar nor the peak line is drawn.
    const auto drawnShown = std::max (shown, minimumDb);
    const auto drawnPeak = std::max (peak, minimumDb);

    shown = target >= shown ? target : std::max (shown - fallPerTick, target);

    if (shown >= peak)
    {
        peak = shown;
        holdTicksLeft = holdTicks;
    }
    else if (holdTicksLeft > 0)
    {
        --holdTicksLeft;
    }
    else
    {
        peak = std::max (peak - peakFallPerTick, shown);
    }

    if (std::max (shown, minimumDb) != drawnShown || std::max (peak, minimumDb) != drawnPeak)
        repaint();
    if (isAtRest())
        stopTimer();
}

juce::Colour PeakLevelMeter::colourFor (float dB) const
{
    const auto& theme = currentTheme();
    if (dB >= clipDb)
        return theme.colour (ColourRole::semanticError);
    if (dB >= warnDb)
        return theme.colour (ColourRole::semanticWarn);
    return theme.colour (ColourRole::accentDisplay);
}

void PeakLevelMeter::paintTrack (juce::Graphics& g, juce::Rectangle<float> b)
{
    // A wash of the text colour over whatever lies beneath: darker than a
    // light background, lighter than a dark one, so the empty meter reads as
    // a track on every theme. The hairline closes it like the chips beside it.
    const auto& theme = currentTheme();
    g.setColour (theme.colour (ColourRole::textPrimary).withAlpha (trackWashAlpha));
    g.fillRoundedRectangle (b, trackRadius);
    g.setColour (theme.colour (ColourRole::borderSubtle));
    g.drawRoundedRectangle (b.reduced (0.5f), trackRadius, 1.0f);
}

void PeakLevelMeter::paint (juce::Graphics& g)
{
    const auto b = getLocalBounds().toFloat();
    paintTrack (g, b);

    const auto range = maximumDb - minimumDb;
    const auto f = std::clamp ((shown - minimumDb) / range, 0.0f, 1.0f);
    if (f > 0.0f)
    {
        const auto top = (1.0f - f) * b.getHeight() + b.getY();
        g.setColour (colourFor (shown));
        g.fillRoundedRectangle (b.getX(), top, b.getWidth(), std::max (0.0f, b.getBottom() - top), 2.0f);
    }

    if (peak > minimumDb)
    {
        const auto pf = std::clamp ((peak - minimumDb) / range, 0.0f, 1.0f);
        auto colour = colourFor (peak);
        if (peak < warnDb)
            colour = colour.brighter (0.2f);
        g.setColour (colour);
        g.fillRect (b.getX(), (1.0f - pf) * b.getHeight() + b.getY() - 0.5f, b.getWidth(), 2.0f);
    }
}

} // namespace skelda::widgets
