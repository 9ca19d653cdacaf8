// The piano keyboard: idle, with lit and marked keys, with keys out of a
// scale dimmed, a key fading after a press, a hovered key and a short range.
#include "tools/gallery/Gallery.h"

#include "kit/PianoKeyboard.h"

namespace velmora::gallery
{
namespace
{
namespace sw = skelda::widgets;
using Keyboard = sw::PianoKeyboard;

// Scale mask passed to setScale below, with root 2 for the D in the caption.
constexpr int majorScale = 0b101010110101;

Keyboard& addKeyboard (Sheet& sheet, const juce::String& caption)
{
    auto& keyboard = sheet.widget (caption, std::make_unique<Keyboard>());
    return keyboard;
}

void buildPianoKeyboardSheet (Sheet& sheet)
{
    sheet.section ("Piano keyboard (notes 36 to 59)", 680, 100);
    // Untouched, which sets the baseline for the other rows.
    addKeyboard (sheet, "idle");

    auto& lit = addKeyboard (sheet, "lit C2 and A#2, marked E2, G2 and C3");
    // Lights notes 36 and 46 and marks 40, 43 and 48. Note 46 is both lit and marked.
    lit.setNoteActive (36, true);
    lit.setNoteActive (46, true);
    lit.setNoteMarked (40, true);
    lit.setNoteMarked (43, true);
    lit.setNoteMarked (48, true);
    lit.setNoteMarked (46, true); // lit wins over marked
    // Nine timer ticks by hand advance the keyboard's timed state before the sheet draws it.
    for (int i = 0; i < 9; ++i)
        lit.timerCallback();

    auto& scaled = addKeyboard (sheet, "D major: out-of-scale keys dimmed, marked D#2 out of scale");
    scaled.setScale (2, majorScale);
    // Marks 39, a key that lies outside the scale, per the caption.
    scaled.setNoteMarked (39, true);

    auto& glowing = addKeyboard (sheet, "released keys fading: E2 after 3 ticks, F#2 just after release");
    // E2 is held for three ticks and then released. F#2 is pressed and released with no tick
    // between, so the two fades start at different points.
    glowing.setNoteActive (40, true);
    for (int i = 0; i < 3; ++i)
        glowing.timerCallback();
    glowing.setNoteActive (40, false);
    glowing.setNoteActive (42, true);
    glowing.setNoteActive (42, false);

    auto& hovered = addKeyboard (sheet, "hovered G2 and pressed C3 (velocity from height)");
    // A synthetic mouse move at key 43's centre x, at y 80. It needs no display.
    hovered.mouseMove (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(),
                                         hovered.keyBounds (43).getCentre().withY (80.0f), {}, 0.0f, 0.0f, 0.0f, 0.0f,
                                         0.0f, &hovered, &hovered, juce::Time(), {}, juce::Time(), 1, false));
    // Presses key 48 at the same y 80. Per the caption, velocity comes from the height of the
    // press.
    press (hovered, hovered.keyBounds (48).getCentre().withY (80.0f));

    sheet.section ("Short range", 340, 100);
    auto shortOwned = std::make_unique<Keyboard>();
    // Sized by hand to 330 x 96 to fit the 340-wide section.
    shortOwned->setSize (330, 96);
    auto& shortRange = sheet.widget ("notes 120 to 127", std::move (shortOwned));
    shortRange.setKeyRange (120, 24);
    shortRange.setNoteActive (121, true);
    // The same nine hand-run ticks as the lit row.
    for (int i = 0; i < 9; ++i)
        shortRange.timerCallback();
}

const SheetRegistration pianoKeyboardSheet { "piano-keyboard", "Piano keyboard", buildPianoKeyboardSheet };
} // namespace
} // namespace velmora::gallery
