/*
 * Implements the keyboard's layout, hit testing, mouse playing and drawing. Layout is worked out
 * on the fly from lowest and keyCount: white keys share the width equally and each black key is
 * centred on the edge after the white keys before it, so keyBounds, noteAtPosition and paint
 * agree. Mouse presses go through startNote and stopNote, which track mouseNote, set the active
 * flag and call onNoteOn and onNoteOff, while setNoteActive lights keys for the owner without
 * callbacks. A key turning on gets a glow of 1 and starts a 30 Hz timer that fades every glow and
 * stops once all are zero; paint draws white keys first and black keys over them.
 */
#include "kit/PianoKeyboard.h"

#include "kit/ReadableColour.h"
#include "kit/Theme.h"
#include "kit/Typography.h"

#include <algorithm>

namespace skelda::widgets
{
namespace
{
constexpr float blackWidthRatio = 0.58f;
constexpr float blackHeightRatio = 0.62f;
// At 30 ticks a second a full glow of 1 fades out in 9 ticks, about 0.3 s.
constexpr float glowFadePerTick = 0.12f;
constexpr int glowHz = 30;
constexpr float corner = 2.0f;
constexpr int labelTextStyle = 11;
} // namespace

PianoKeyboard::PianoKeyboard()
{
    setSize (664, 96);
    setWantsKeyboardFocus (true);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setTitle ("Piano keyboard");
    setHelpText ("Play audition notes.");
}

PianoKeyboard::~PianoKeyboard()
{
    // The glow timer is stopped before the arrays it reads are destroyed.
    stopTimer();
}

bool PianoKeyboard::isBlackKey (int note) noexcept
{
    // The double modulo folds negative notes into 0 to 11 as well (-1 gives 11, a white key); with
    // C at 0 the sharps are 1, 3, 6, 8 and 10.
    switch (((note % 12) + 12) % 12)
    {
        case 1: case 3: case 6: case 8: case 10: return true;
        default: return false;
    }
}

void PianoKeyboard::setKeyRange (int lowestNote, int count)
{
    lowest = juce::jlimit (0, 127, lowestNote);
    // count is at least 1 and capped so lowest + keyCount never passes 128, keeping every key a
    // valid index into the arrays: lowest 120 with count 24 gives 8 keys.
    keyCount = count < 1 ? 1 : juce::jmin (count, 128 - lowest);

    // Forgetting the held note would leave it sounding: end it properly.
    if (mouseNote >= 0 && (mouseNote < lowest || mouseNote >= lowest + keyCount))
        stopNote (mouseNote);
    repaint();
}

void PianoKeyboard::setScale (int root, int mask)
{
    // The root folds into 0 to 11 and the mask keeps 12 bits, bit d marking the degree d semitones
    // above the root; 0x0FFF puts every note in the scale.
    scaleRoot = ((root % 12) + 12) % 12;
    scaleMask = (std::uint16_t) (mask & 0x0FFF);
    repaint();
}

void PianoKeyboard::startGlow()
{
    // Started only when idle, so a run of notes does not restart the timer.
    if (! isTimerRunning())
        startTimerHz (glowHz);
}

void PianoKeyboard::setNoteActive (int note, bool on)
{
    // Out-of-range notes and unchanged states are ignored, and no callback runs; turning a note
    // off leaves its glow to fade on.
    if (! inRange (note) || active[(size_t) note] == on)
        return;

    active[(size_t) note] = on;
    if (on)
    {
        glow[(size_t) note] = 1.0f;
        startGlow();
    }
    repaint();
}

void PianoKeyboard::setNoteMarked (int note, bool on)
{
    if (! inRange (note) || marked[(size_t) note] == on)
        return;
    marked[(size_t) note] = on;
    repaint();
}

void PianoKeyboard::clearAllNotes()
{
    active.fill (false);
    marked.fill (false);
    glow.fill (0.0f);
    // The held note is dropped without an onNoteOff.
    mouseNote = -1;
    stopTimer();
    repaint();
}

bool PianoKeyboard::inScale (int note) const noexcept
{
    if (scaleMask == 0x0FFF)
        return true;
    // With root 2 (D), note 60 (C) is degree (58 % 12) = 10, so bit 10 of the mask decides.
    const auto degree = ((note - scaleRoot) % 12 + 12) % 12;
    return (scaleMask >> degree) & 1;
}

int PianoKeyboard::countWhiteKeys() const noexcept
{
    int count = 0;
    for (int n = lowest; n < lowest + keyCount; ++n)
        count += isBlackKey (n) ? 0 : 1;
    // At least 1, so whiteKeyWidth never divides by zero when the range is a single black key.
    return juce::jmax (count, 1);
}

int PianoKeyboard::whiteKeysBefore (int note) const noexcept
{
    int count = 0;
    // Counted from lowest each call, so the cost grows with keyCount; paint and hit testing call
    // it for every key.
    for (int n = lowest; n < note; ++n)
        count += isBlackKey (n) ? 0 : 1;
    return count;
}

float PianoKeyboard::whiteKeyWidth() const noexcept
{
    return (float) getWidth() / (float) countWhiteKeys();
}

juce::Rectangle<float> PianoKeyboard::keyBounds (int note) const
{
    const auto w = whiteKeyWidth();
    // A black key straddles the edge after the white keys before it, so one at the bottom of the
    // range hangs half off the left. For width 664, notes 36 to 59 (14 white keys): w is about
    // 47.43, and note 37 sits at x about 33.67, 27.51 wide and 59.52 high on a 96 px keyboard.
    const auto edge = (float) whiteKeysBefore (note) * w;
    if (isBlackKey (note))
    {
        const auto width = blackWidthRatio * w;
        return { edge - width / 2.0f, 0.0f, width, blackHeightRatio * (float) getHeight() };
    }
    return { edge, 0.0f, w, (float) getHeight() };
}

int PianoKeyboard::noteAtPosition (juce::Point<int> position) const
{
    const auto x = (float) position.x;
    const auto y = (float) position.y;
    // The right and bottom edges are excluded, so a point on a shared edge belongs only to the key
    // on its right; a point on no key gives -1.
    const auto hits = [x, y] (juce::Rectangle<float> key)
    { return x >= key.getX() && x < key.getRight() && y >= key.getY() && y < key.getBottom(); };

    // Black keys lie over the white ones: they win where they overlap.
    for (int n = lowest; n < lowest + keyCount; ++n)
        if (isBlackKey (n) && hits (keyBounds (n)))
            return n;
    for (int n = lowest; n < lowest + keyCount; ++n)
        if (! isBlackKey (n) && hits (keyBounds (n)))
            return n;
    return -1;
}

float PianoKeyboard::velocityForY (float y) const noexcept
{
    const auto h = (float) getHeight();
    if (h < 2.0f)
        return 0.8f;
    // The top row gives 1.0 and the bottom row y h-1 gives 0.2, with 0.12 as the floor for points
    // below it; mid-height on 96 px, y 47.5, gives 0.6.
    return juce::jlimit (0.12f, 1.0f, (1.0f - y / (h - 1.0f)) * 0.8f + 0.2f);
}

void PianoKeyboard::startNote (int note, float velocity)
{
    if (note < 0)
        return;

    // mouseNote is taken even when the key was already lit by the owner, and onNoteOn is called in
    // either case; only a freshly lit key glows and repaints.
    mouseNote = note;
    if (inRange (note) && ! active[(size_t) note])
    {
        active[(size_t) note] = true;
        glow[(size_t) note] = 1.0f;
        startGlow();
        repaint();
    }
    if (onNoteOn)
        onNoteOn (note, velocity);
}

void PianoKeyboard::stopNote (int note)
{
    if (note < 0)
        return;

    // mouseNote is cleared only when it is the note being stopped; onNoteOff is called even when
    // the key was not lit.
    if (note == mouseNote)
        mouseNote = -1;
    if (inRange (note) && active[(size_t) note])
    {
        active[(size_t) note] = false;
        repaint();
    }
    if (onNoteOff)
        onNoteOff (note);
}

void PianoKeyboard::timerCallback()
{
    bool glowing = false;
    for (auto& level : glow)
    {
        if (level > 0.0f)
            level = juce::jmax (0.0f, level - glowFadePerTick);
        glowing = glowing || level > 0.0f;
    }
    // The tick that brings the last glow to zero still repaints, so the final fade step is shown
    // before the timer stops.
    repaint();
    if (! glowing)
        stopTimer();
}

void PianoKeyboard::mouseDown (const juce::MouseEvent& event)
{
    grabKeyboardFocus();
    const auto note = noteAtPosition (event.getPosition());
    // A press between or outside keys plays nothing.
    if (note >= 0)
        startNote (note, velocityForY (event.position.y));
}

void PianoKeyboard::mouseDrag (const juce::MouseEvent& event)
{
    const auto note = noteAtPosition (event.getPosition());
    if (note == mouseNote)
        return;

    // Glissando: on a change of key the old note stops before the new one starts at the current
    // height's velocity; leaving the keys gives -1, which startNote ignores, so nothing sounds
    // until the pointer reaches a key.
    stopNote (mouseNote);
    startNote (note, velocityForY (event.position.y));
}

void PianoKeyboard::mouseUp (const juce::MouseEvent&)
{
    // stopNote returns at once when no note is held.
    stopNote (mouseNote);
}

void PianoKeyboard::mouseMove (const juce::MouseEvent& event)
{
    const auto note = noteAtPosition (event.getPosition());
    // Repaints only when the hovered key changes.
    if (note != hoverNote)
    {
        hoverNote = note;
        repaint();
    }
}

void PianoKeyboard::mouseExit (const juce::MouseEvent& event)
{
    // With the button held the note keeps sounding until the release.
    if (! event.mods.isAnyMouseButtonDown())
        stopNote (mouseNote);
    // The hover highlight goes on any exit, even while a note keeps sounding.
    if (hoverNote >= 0)
    {
        hoverNote = -1;
        repaint();
    }
}

void PianoKeyboard::paint (juce::Graphics& g)
{
    g.fillAll (themeColour (ColourRole::surfacePanel));

    // White keys take the theme's light end and black keys its dark end: on
    // a dark theme that is the text and the ground, on a light theme the
    // other way round, so the keys never read inverted.
    const auto text = themeColour (ColourRole::textPrimary);
    const auto ground = themeColour (ColourRole::surfaceBase);
    // Whichever of ground and text is brighter decides which one becomes the white keys.
    const bool lightTheme = ground.getPerceivedBrightness() > text.getPerceivedBrightness();
    const auto whiteBase =
        lightTheme ? ground.brighter (0.08f).overlaidWith (text.withAlpha (0.04f))
                   : text.withAlpha (0.92f).overlaidWith (themeColour (ColourRole::surfaceRaised).withAlpha (0.06f));
    const auto blackBase = lightTheme ? text.brighter (0.25f) : ground.darker (0.6f);
    const auto accent = themeColour (ColourRole::accentPrimary);
    const auto last = lowest + keyCount;

    const auto keyFace = [this] (int n)
    {
        const auto key = keyBounds (n);
        // The face is inset 1 px on each side, top and bottom, so neighbouring keys show a gap.
        return juce::Rectangle<float> { key.getX() + 1.0f, 1.0f, juce::jmax (key.getWidth() - 2.0f, 0.0f),
                                        juce::jmax (key.getHeight() - 2.0f, 0.0f) };
    };

    // The key's body: lifted under the pointer, the accent while held, and
    // the fading glow of a recent note over it. Gives the body's colour.
    const auto fillKey = [&] (int n, juce::Rectangle<float> r, juce::Colour colour, float hoverLift, float glowAlpha)
    {
        // A lit key takes the accent outright, so the hover lift and the glow are only drawn over
        // unlit keys.
        const auto lit = active[(size_t) n];
        if (n == hoverNote && ! lit)
            colour = colour.brighter (hoverLift);
        if (lit)
            colour = accent;
        g.setColour (colour);
        g.fillRoundedRectangle (r, corner);

        if (glow[(size_t) n] > 0.0f && ! lit)
        {
            g.setColour (accent.withAlpha (glow[(size_t) n] * glowAlpha));
            g.fillRoundedRectangle (r, corner);
        }
        return colour;
    };

    for (int n = lowest; n < last; ++n)
    {
        if (isBlackKey (n))
            continue;

        const auto r = keyFace (n);
        const auto lit = active[(size_t) n];
        const auto scaled = inScale (n);

        // An out-of-scale white key is the base at alpha 0.28, so the panel shows through it.
        const auto colour = fillKey (n, r, scaled ? whiteBase : whiteBase.withAlpha (0.28f), 0.06f, 0.55f);

        g.setColour (themeColour (ColourRole::surfaceBase).withAlpha (lit ? 0.12f : 0.22f));
        // The face starts at y 1, so this strip covers its last 4 px, the key's front edge.
        g.fillRect (r.getX(), r.getHeight() - 3.0f, r.getWidth(), 4.0f);

        if (marked[(size_t) n] && ! lit)
        {
            g.setColour (accent.withAlpha (0.9f));
            g.drawRoundedRectangle (r.reduced (1.5f), corner, 2.5f);
        }

        g.setColour (themeColour (ColourRole::borderSubtle).withAlpha (0.4f));
        g.drawRoundedRectangle (r, corner, 1.0f);

        // Only C keys are labelled, with the octave n / 12 - 1: note 60 reads C4 and note 36 reads
        // C2.
        if (n % 12 == 0)
        {
            const auto keyHeight = r.getHeight();
            // The label box is 32% of the face, at least 20 px and never taller than the face: a
            // 94 px face gives 30, so a 26 px label ending 2 px above the face's bottom.
            const auto boxHeight = juce::jmin (juce::jmax (std::floor (keyHeight * 0.32f), 20.0f), keyHeight);
            const juce::Rectangle<float> label { r.getX(), r.getBottom() - 2.0f - (boxHeight - 4.0f),
                                                 std::floor (r.getWidth()), juce::jmax (boxHeight - 4.0f, 0.0f) };
            // Read against the key as drawn: faded out of the scale, brightened under the pointer;
            // with a margin for the shade towards the key's front edge, where the label sits.
            auto labelColour = lit ? themeColour (ColourRole::accentPrimaryText)
                                   : readableOn (accent, themeColour (ColourRole::surfacePanel).overlaidWith (colour),
                                                 readableTextContrast + 0.3f);
            if (! lit && ! scaled)
                labelColour = labelColour.withAlpha (0.5f);
            drawText (g, labelTextStyle, "C" + juce::String (n / 12 - 1), label, labelColour,
                      juce::Justification::centred);
        }
    }

    // The second pass draws the black keys after all the white ones, so they lie on top where they
    // overlap.
    for (int n = lowest; n < last; ++n)
    {
        if (! isBlackKey (n))
            continue;

        const auto r = keyFace (n);
        const auto lit = active[(size_t) n];

        // An out-of-scale key fades towards the keyboard's panel, as the white
        // ones do; over the white keys it would come out lighter than the rest.
        auto colour = blackBase;
        if (! inScale (n))
        {
            g.setColour (themeColour (ColourRole::surfacePanel));
            g.fillRoundedRectangle (r, corner);
            colour = colour.withAlpha (0.55f);
        }
        fillKey (n, r, colour, 0.18f, 0.6f);

        // A 2 px top highlight, tinted with the accent's text colour while lit.
        g.setColour (lit ? themeColour (ColourRole::accentPrimaryText).withAlpha (0.25f)
                         : juce::Colours::white.withAlpha ((juce::uint8) 18));
        g.fillRect (r.withHeight (juce::jmin (2.0f, r.getHeight())));

        if (marked[(size_t) n] && ! lit)
        {
            g.setColour (accent);
            g.drawRoundedRectangle (r.reduced (1.5f), corner, 2.5f);
        }

        // A lit black key is outlined in the accent's text colour.
        g.setColour (lit ? themeColour (ColourRole::accentPrimaryText)
                         : themeColour (ColourRole::borderSubtle).withAlpha (0.6f));
        g.drawRoundedRectangle (r, corner, 1.0f);
    }
}

} // namespace skelda::widgets
