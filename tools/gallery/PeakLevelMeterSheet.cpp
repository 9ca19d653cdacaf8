// The peak level meter at several levels, and with its peak line held above
// a falling bar.
#include "tools/gallery/Gallery.h"

#include "kit/PeakLevelMeter.h"

namespace velmora::gallery
{
namespace
{
namespace sw = skelda::widgets;

// Stops the meter's timer so that only feed changes its state. The size is fixed at 16 x 132.
sw::PeakLevelMeter& meter (Sheet& sheet, const juce::String& caption)
{
    auto owned = std::make_unique<sw::PeakLevelMeter>();
    owned->stopTimer(); // the sheet steps it by hand
    owned->setSize (16, 132);
    return sheet.widget (caption, std::move (owned));
}

// Sets the level, then runs the timer callback ticks times by hand. One tick lets a level show.
void feed (sw::PeakLevelMeter& m, float level, int ticks)
{
    m.setLevel (level);
    for (int i = 0; i < ticks; ++i)
        m.timerCallback();
}

void buildPeakLevelMeterSheet (Sheet& sheet)
{
    sheet.section ("Levels", 96, 140);
    // Nine levels from -120 to +12 dB, one tick each. juce::String (level, 1) gives captions such
    // as "-0.5 dB".
    for (const auto level : { -120.0f, -60.0f, -40.0f, -18.0f, -6.0f, -3.0f, -0.5f, 6.0f, 12.0f })
        feed (meter (sheet, juce::String (level, 1) + " dB"), level, 1);

    sheet.section ("Peak hold", 150, 140);
    // One tick at the peak, then ticks more at the lower level, so that the peak line and the
    // falling bar can part. The 20-tick and 80-tick pair compares the same drop after different
    // times.
    const auto held = [&sheet] (const juce::String& caption, float peak, float now, int ticks)
    {
        auto& m = meter (sheet, caption);
        feed (m, peak, 1);
        feed (m, now, ticks);
    };
    held ("0 then -30 dB, 20 ticks", 0.0f, -30.0f, 20);
    held ("0 then -30 dB, 80 ticks", 0.0f, -30.0f, 80);
    held ("-12 dB then silence, 40", -12.0f, -120.0f, 40);
    held ("-3 then -40 dB, 30 ticks", -3.0f, -40.0f, 30);
}

const SheetRegistration peakLevelMeterSheet { "peak-level-meter", "Peak level meter", buildPeakLevelMeterSheet };
} // namespace
} // namespace velmora::gallery
