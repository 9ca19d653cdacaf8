// Toasts in their four tones, a stack of three, a long message and an empty
// one, after the fade-in.
#include "tools/gallery/Gallery.h"

#include "kit/Theme.h"
#include "kit/Toast.h"

namespace velmora::gallery
{
namespace
{
namespace sw = skelda::widgets;

// A fixed 520 px wide component filled with the base surface colour, giving each toast a parent to
// appear in.
class Backdrop final : public juce::Component
{
public:
    explicit Backdrop (int height) { setSize (520, height); }
    void paint (juce::Graphics& g) override { g.fillAll (sw::currentTheme().colour (sw::ColourRole::surfaceBase)); }
};

// Backdrops are 120 px tall unless a height is given; the stacking cells pass 240.
juce::Component& backdrop (Sheet& sheet, const juce::String& caption, int height = 120)
{
    return sheet.widget (caption, std::make_unique<Backdrop> (height));
}

void buildToastSheet (Sheet& sheet)
{
    sheet.section ("Tones", 536, 120);
    sw::Toast::show (backdrop (sheet, "neutral"), "Dialog warnings reset", sw::Toast::neutral, 1600);
    sw::Toast::show (backdrop (sheet, "success"), "LFO 1 now modulates Filter Cutoff", sw::Toast::success, 1600);
    sw::Toast::show (backdrop (sheet, "warning"), "Matrix is full. Clear a route before adding another.",
                     sw::Toast::warning, 1600);
    sw::Toast::show (backdrop (sheet, "error"), "Theme must be a JSON object.", sw::Toast::error, 1600);

    sheet.section ("Stacking and text", 536, 240);
    auto& stack = backdrop (sheet, "three in quick succession", 240);
    // Three toasts on one backdrop in quick succession, so they stack.
    sw::Toast::show (stack, "Preset saved", sw::Toast::success, 1600);
    sw::Toast::show (stack, "Dialog warnings reset", sw::Toast::neutral, 1600);
    sw::Toast::show (stack, "Matrix is full. Clear a route before adding another.", sw::Toast::warning, 1600);
    // The long message is given 4000 instead of 1600.
    sw::Toast::show (backdrop (sheet, "too long for one line", 240),
                     "Oscillator 1 copied to oscillator 2, with its waveform, its phase distortion amount, its "
                     "detune and its level",
                     sw::Toast::neutral, 4000);
    // An empty string as the message, to show the toast with no text.
    sw::Toast::show (backdrop (sheet, "empty message", 240), {}, sw::Toast::neutral, 1600);

    // Cancelling with true ends every running desktop animation at its final state, so the toasts
    // are caught fully faded in, not part way through.
    juce::Desktop::getInstance().getAnimator().cancelAllAnimations (true);
}

// The registration object receives the sheet's id, its title and the builder above.
const SheetRegistration toastSheet { "toast", "Toast", buildToastSheet };
} // namespace
} // namespace velmora::gallery
