/*
 * Tests PianoKeyboard's key layout, hit testing, mouse-played notes, externally lit and marked
 * notes, glow fade and painting. NoteLog records each onNoteOn and onNoteOff as text and counts
 * them, so tests can check both order and balance. Mouse input comes from SyntheticMouse or from
 * direct mouseExit and mouseUp calls, and the glow is advanced by calling timerCallback. Painting
 * is judged on rendered images by mean colours and pixel counts, and on recorded glyphs, under
 * several theme colour sets installed with replaceWith.
 */
#include "kit/PianoKeyboard.h"
#include "kit/Theme.h"
#include "kit/ThemeFile.h"
#include "kit/support/KitFixture.h"

#include <string>

namespace skelda::widgets::test
{
namespace
{
struct NoteLog
{
    std::vector<std::string> calls;
    int ons = 0;
    int offs = 0;

    void wire (PianoKeyboard& keyboard)
    {
        // Velocity is dropped here; tests that need it install their own onNoteOn.
        keyboard.onNoteOn = [this] (int n, float) { calls.push_back ("on " + std::to_string (n)); ++ons; };
        keyboard.onNoteOff = [this] (int n) { calls.push_back ("off " + std::to_string (n)); ++offs; };
    }
};
} // namespace

// The default keyboard: notes 36..59 (14 white keys) in 664 x 96.
class PianoKeyboardTest : public KitTest
{
protected:
    PianoKeyboardTest() { log.wire (keyboard); }

    // y 90 lies below the black keys, which are 0.62 x 96 = 59.52 px tall, so this point can only
    // hit the white key.
    juce::Point<float> whiteKeyBottom (int note) const
    {
        const auto key = keyboard.keyBounds (note);
        return { key.getCentreX(), 90.0f };
    }

    PianoKeyboard keyboard;
    NoteLog log;
};

TEST_F (PianoKeyboardTest, RangesGiveKeyCountsAndGeometry)
{
    struct Case
    {
        int lowest, count;
        int keys, whiteKeys;
    };
    // Ranges are clipped to MIDI notes 0..127 and never left empty. Starting at 120 with 24 keys
    // keeps 120..127, whose white keys C, D, E, F and G make 5. A count of 0, or a start of 127,
    // still leaves one key. -10 with 12 still gives 12 keys, 7 of them white. A lone black key,
    // 61, still counts as one white-key width.
    const Case cases[] = {
        { 36, 24, 24, 14 }, { 120, 24, 8, 5 }, { 60, 0, 1, 1 }, { -10, 12, 12, 7 }, { 127, 5, 1, 1 }, { 61, 1, 1, 1 },
    };
    for (const auto& c : cases)
    {
        keyboard.setKeyRange (c.lowest, c.count);
        EXPECT_EQ (keyboard.getKeyCount(), c.keys) << c.lowest << " " << c.count;
        EXPECT_EQ (keyboard.countWhiteKeys(), c.whiteKeys) << c.lowest << " " << c.count;
    }

    keyboard.setKeyRange (36, 24);
    // With 14 white keys each is 664 / 14, about 47.43 px wide, and C#2 is centred on the C-D
    // boundary at that x.
    const auto w = 664.0f / 14.0f;
    EXPECT_FLOAT_EQ (keyboard.keyBounds (38).getX(), w);             // D2: the second white key
    EXPECT_FLOAT_EQ (keyboard.keyBounds (38).getWidth(), w);
    EXPECT_FLOAT_EQ (keyboard.keyBounds (37).getCentreX(), w);       // C#2 centred on the C-D boundary
    EXPECT_FLOAT_EQ (keyboard.keyBounds (37).getWidth(), 0.58f * w);
    EXPECT_FLOAT_EQ (keyboard.keyBounds (37).getHeight(), 0.62f * 96.0f);
}

TEST_F (PianoKeyboardTest, BlackKeysWinInTheirUpperPartOnly)
{
    // The cast gives x 47. At y 10, points 3 px either side both fall inside C#2. At y 80, below
    // its 59.52 px, they fall on C2 and D2. x 700 lies past the 664 px width and gives -1.
    const auto boundary = (int) (664.0f / 14.0f); // C2 | D2, under C#2
    EXPECT_EQ (keyboard.noteAtPosition ({ boundary - 3, 10 }), 37);
    EXPECT_EQ (keyboard.noteAtPosition ({ boundary + 3, 10 }), 37);
    EXPECT_EQ (keyboard.noteAtPosition ({ boundary - 3, 80 }), 36);
    EXPECT_EQ (keyboard.noteAtPosition ({ boundary + 3, 80 }), 38);
    EXPECT_EQ (keyboard.noteAtPosition ({ 700, 10 }), -1);
}

TEST_F (PianoKeyboardTest, VelocityFollowsClickHeight)
{
    float velocity = 0.0f;
    keyboard.onNoteOn = [&] (int, float v) { velocity = v; };
    SyntheticMouse mouse (keyboard);
    // Velocity is 1.0 at the top edge and 0.2 at the bottom row, y 95.
    mouse.down ({ 10.0f, 0.0f });
    EXPECT_FLOAT_EQ (velocity, 1.0f);
    mouse.up ({ 10.0f, 0.0f });
    mouse.down ({ 10.0f, 95.0f });
    EXPECT_FLOAT_EQ (velocity, 0.2f);
    mouse.up ({ 10.0f, 95.0f });

    // With a one-pixel height the top row gives 0.8 rather than 1.
    keyboard.setSize (664, 1);
    EXPECT_FLOAT_EQ (keyboard.velocityForY (0.0f), 0.8f);
}

TEST_F (PianoKeyboardTest, GlissandoSendsBalancedNotesAndLightsOnlyTheHeldKey)
{
    SyntheticMouse mouse (keyboard);
    mouse.down (whiteKeyBottom (36));
    // Dragging onto a new key ends the old note before starting the new one, and only the held key
    // is active.
    mouse.drag (whiteKeyBottom (38));
    EXPECT_TRUE (keyboard.isNoteActive (38));
    EXPECT_FALSE (keyboard.isNoteActive (36));
    // Leaving every key ends the note. Dragging twice onto key 40 starts it only once.
    mouse.drag ({ 700.0f, 90.0f }); // off every key
    mouse.drag (whiteKeyBottom (40));
    mouse.drag (whiteKeyBottom (40));
    mouse.up (whiteKeyBottom (40));

    EXPECT_EQ (log.calls, (std::vector<std::string> { "on 36", "off 36", "on 38", "off 38", "on 40", "off 40" }));
    EXPECT_EQ (keyboard.getMouseNote(), -1);
    EXPECT_FALSE (keyboard.isNoteActive (40));
}

TEST_F (PianoKeyboardTest, LeavingWhileHeldKeepsTheNoteAndLeavingReleasedStopsIt)
{
    const auto held = juce::ModifierKeys::leftButtonModifier;
    keyboard.startNote (36, 0.5f);
    // While the left button is down the note survives the pointer leaving. Without the button,
    // leaving stops the note.
    keyboard.mouseExit (makeMouseEvent (keyboard, { { 700.0f, 50.0f }, held }));
    EXPECT_EQ (keyboard.getMouseNote(), 36);
    EXPECT_EQ (log.offs, 0);

    keyboard.mouseExit (makeMouseEvent (keyboard, { { 700.0f, 50.0f }, {} }));
    EXPECT_EQ (keyboard.getMouseNote(), -1);
    EXPECT_EQ (log.calls, (std::vector<std::string> { "on 36", "off 36" }));
}

TEST_F (PianoKeyboardTest, LightingFromOutsideMakesNoCallbacksAndGlowsOnce)
{
    // A note lit from outside sends no callbacks and starts a glow of 1, which one tick lowers by
    // 0.12 to 0.88. Setting it active again leaves the glow where it is.
    keyboard.setNoteActive (60, true);
    keyboard.timerCallback();
    keyboard.setNoteActive (60, true); // unchanged: no fresh glow
    EXPECT_NEAR (keyboard.getGlow (60), 0.88f, 1.0e-5f);
    // Notes outside 0..127, such as 200 and -1, are ignored without failing.
    keyboard.setNoteActive (200, true);
    keyboard.setNoteActive (-1, true);
    keyboard.setNoteMarked (200, true);
    EXPECT_TRUE (keyboard.isNoteActive (60));
    EXPECT_EQ (log.calls.size(), 0u);

    // Playing a key lit from outside still reports it.
    keyboard.startNote (60, 0.7f);
    EXPECT_EQ (log.ons, 1);
}

TEST_F (PianoKeyboardTest, GlowFadesInNineTicksThenTheTimerStops)
{
    keyboard.setNoteActive (40, true);
    EXPECT_TRUE (keyboard.isGlowRunning());
    // The glow drops by 0.12 a tick and reaches 0.04 at tick 8. The ninth tick would take it below
    // zero, so it ends at 0 and the timer stops.
    for (int tick = 1; tick <= 8; ++tick)
    {
        keyboard.timerCallback();
        EXPECT_NEAR (keyboard.getGlow (40), 1.0f - 0.12f * (float) tick, 1.0e-5f);
        EXPECT_TRUE (keyboard.isGlowRunning());
    }
    keyboard.timerCallback();
    EXPECT_EQ (keyboard.getGlow (40), 0.0f);
    EXPECT_FALSE (keyboard.isGlowRunning());
}

TEST_F (PianoKeyboardTest, RangeChangeStopsAHeldNoteOutsideItAndKeepsOneInside)
{
    SyntheticMouse mouse (keyboard);
    mouse.down (whiteKeyBottom (48));
    // 48 lies inside 40..63, so the held note carries on. The range 60..71 excludes it, so
    // narrowing to that range ends it with one onNoteOff.
    keyboard.setKeyRange (40, 24);
    EXPECT_EQ (keyboard.getMouseNote(), 48);
    EXPECT_EQ (log.offs, 0);

    keyboard.setKeyRange (60, 12);
    EXPECT_EQ (log.calls, (std::vector<std::string> { "on 48", "off 48" }));
    EXPECT_EQ (keyboard.getMouseNote(), -1);
    EXPECT_FALSE (keyboard.isNoteActive (48));

    mouse.up ({ 10.0f, 90.0f }); // nothing left to stop
    EXPECT_EQ (log.offs, 1);
}

TEST_F (PianoKeyboardTest, ClearAllNotesForgetsEverythingSilently)
{
    keyboard.startNote (40, 0.5f);
    keyboard.setNoteActive (50, true);
    keyboard.setNoteMarked (52, true);
    log.calls.clear();

    // clearAllNotes drops the held note, the lit and marked notes and every glow without calling
    // onNoteOff. A later mouseUp then finds no note to stop.
    keyboard.clearAllNotes();
    EXPECT_TRUE (log.calls.empty());
    EXPECT_EQ (keyboard.getMouseNote(), -1);
    EXPECT_FALSE (keyboard.isNoteActive (40) || keyboard.isNoteActive (50) || keyboard.isNoteMarked (52));
    EXPECT_EQ (keyboard.getGlow (50), 0.0f);
    EXPECT_FALSE (keyboard.isGlowRunning());

    keyboard.mouseUp (makeMouseEvent (keyboard, { { 10.0f, 90.0f } }));
    EXPECT_TRUE (log.calls.empty());
}

TEST_F (PianoKeyboardTest, PaintsLitMarkedAndOutOfScaleKeysDifferently)
{
    const auto accent = currentTheme().colour (ColourRole::accentPrimary);
    const auto paint = [this] { return paintToImage (664, 96, [this] (juce::Graphics& g) { keyboard.paint (g); }); };
    // d2 is D2's inner area: 16 px in from each side, 8 px from top and bottom, and 30 px more off
    // the bottom. A marked key must leave this area untouched.
    const auto d2 = keyboard.keyBounds (38).toNearestInt().reduced (16, 8).withTrimmedBottom (30);

    const auto plain = paint();
    keyboard.setNoteMarked (38, true);
    const auto marked = paint();
    // The marked key shows accent-coloured pixels along its outline but none in its interior.
    EXPECT_GT (countPixels (marked, isNear (accent.withAlpha (1.0f), 40), keyboard.keyBounds (38).toNearestInt()), 100);
    EXPECT_EQ (countPixels (marked, isNear (accent, 10), d2), 0); // the ring, not a fill

    keyboard.setNoteActive (38, true);
    // After clearing, D2 is lit afresh and given the nine ticks its glow needs to fade to 0. Only
    // the steady lit fill then remains, so every pixel of d2 must be near the accent.
    keyboard.clearAllNotes();
    keyboard.setNoteActive (38, true);
    for (int i = 0; i < 9; ++i)
        keyboard.timerCallback();
    const auto lit = paint();
    EXPECT_EQ (countPixels (lit, isNear (accent, 4), d2), d2.getWidth() * d2.getHeight());

    keyboard.clearAllNotes();
    // Bit n of the mask stands for n semitones above the root passed first, as the C major and
    // only-D comments bear out. An in-scale key paints like an unscaled one, while E, outside a
    // scale holding only D, is dimmed.
    keyboard.setScale (0, 0b101010110101); // C major: D is in, D# is out
    const auto scaled = paint();
    EXPECT_TRUE (sameImage (scaled.getClippedImage (d2), plain.getClippedImage (d2), 2));
    const auto e2 = keyboard.keyBounds (40).toNearestInt().reduced (16, 8).withTrimmedBottom (30);
    keyboard.setScale (2, 0b000000000001); // only D
    const auto dimmed = paint();
    EXPECT_FALSE (sameImage (dimmed.getClippedImage (e2), plain.getClippedImage (e2), 8));
}

TEST_F (PianoKeyboardTest, WhiteKeysStayLighterThanBlackKeysInDarkAndLightThemes)
{
    struct Case
    {
        const char* name;
        juce::uint32 ground, text;
    };
    const Case cases[] {
        { "dark", 0xff1e2b27, 0xffe6ebef },
        { "light", 0xfffbf2e2, 0xff1a0c04 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto theme = makeDefaultTheme();
        // Each case swaps only the ground and text colours. White keys must still beat black keys
        // by more than 0.3 in perceived brightness.
        theme.colours[ColourRole::surfaceBase] = juce::Colour (c.ground);
        theme.colours[ColourRole::textPrimary] = juce::Colour (c.text);
        currentTheme().replaceWith (theme);

        const auto image = paintToImage (664, 96, [this] (juce::Graphics& g) { keyboard.paint (g); });
        // White is sampled from y 70 down, below the black keys' 59.52 px, so C#2 does not bleed
        // into the sample.
        const auto white = meanColour (image, keyboard.keyBounds (36).toNearestInt().reduced (4).withTop (70));
        const auto black = meanColour (image, keyboard.keyBounds (37).toNearestInt().reduced (4));
        EXPECT_GT (white.getPerceivedBrightness(), black.getPerceivedBrightness() + 0.3f);
    }
}

TEST_F (PianoKeyboardTest, OutOfScaleBlackKeysFadeWithoutTurningLighterThanTheRest)
{
    // D major: C# (49) is in the scale, C (48) and D# (51) are not.
    keyboard.setKeyRange (48, 12);
    keyboard.setScale (2, 0b101010110101);
    const auto image = paintToImage (664, 96, [this] (juce::Graphics& g) { keyboard.paint (g); });
    const auto middleOf = [&] (int note) { return meanColour (image, keyboard.keyBounds (note).toNearestInt().reduced (4)); };

    const auto inScale = middleOf (49);
    const auto outOfScale = middleOf (51);
    const auto fadedWhite = meanColour (image, keyboard.keyBounds (48).toNearestInt().reduced (4).withTop (70));
    // An out-of-scale black key may end up at most 0.05 brighter than an in-scale one, and it must
    // stay darker than the faded white C.
    EXPECT_LE (outOfScale.getPerceivedBrightness(), inScale.getPerceivedBrightness() + 0.05f);
    EXPECT_LT (outOfScale.getPerceivedBrightness(), fadedWhite.getPerceivedBrightness());
}

TEST_F (PianoKeyboardTest, CLabelsReadOnTheWhiteKeysOfDarkAndLightThemes)
{
    struct Case
    {
        const char* name;
        juce::uint32 ground, text, accent;
    };
    const Case cases[] {
        { "kit dark", 0, 0, 0 },
        { "accent as light as the keys", 0xff1e2b27, 0xffe6ebef, 0xffc8f500 },
        { "light", 0xfffbf2e2, 0xff1a0c04, 0xff556a00 },
        { "light, pale accent", 0xfff6faf9, 0xff091515, 0xffd4e0c4 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto theme = makeDefaultTheme();
        // A zero ground keeps the default theme's colours untouched, which is the kit dark case.
        if (c.ground != 0)
        {
            theme.colours[ColourRole::surfaceBase] = juce::Colour (c.ground);
            theme.colours[ColourRole::textPrimary] = juce::Colour (c.text);
            theme.colours[ColourRole::accentPrimary] = juce::Colour (c.accent);
        }
        currentTheme().replaceWith (theme);

        RecordingContext context;
        juce::Graphics g (context);
        keyboard.paint (g);
        const auto glyphs = context.glyphs();
        // C labels are drawn as text, so their colours are read from the recorded glyphs, and at
        // least one must be painted.
        ASSERT_FALSE (glyphs.empty());
        const auto image = paintToImage (664, 96, [this] (juce::Graphics& gi) { keyboard.paint (gi); });
        // Left of the black key above it, above the label.
        const auto c2 = keyboard.keyBounds (36).toNearestInt();
        const auto key = meanColour (image, { c2.getX() + 4, 10, c2.getWidth() / 2, 20 });
        for (const auto& glyph : glyphs)
        {
            // Each label must reach a contrast ratio of at least 4.5 : 1 against the key, the WCAG
            // ratio of relative luminances each offset by 0.05.
            const auto a = relativeLuminance (glyph.colour()), b = relativeLuminance (key);
            EXPECT_GE ((std::max (a, b) + 0.05f) / (std::min (a, b) + 0.05f), 4.5f) << glyph.colour().toDisplayString (true);
        }
    }
}

} // namespace skelda::widgets::test
