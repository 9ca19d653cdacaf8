#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <functional>

namespace skelda::widgets
{

// A clickable audition keyboard over a range of notes: the mouse plays one
// key at a time (with glissando), the click height gives the velocity, the
// owner lights and marks keys, keys outside a scale are dimmed and a freshly
// lit key glows briefly. It reports notes and never plays anything itself.
class PianoKeyboard final : public juce::Component, private juce::Timer
{
public:
    std::function<void (int note, float velocity)> onNoteOn;
    std::function<void (int note)> onNoteOff;

    PianoKeyboard();
    ~PianoKeyboard() override;

    // A mouse-held note that falls outside the new range is stopped.
    void setKeyRange (int lowestNote, int count);
    void setScale (int root, int mask);
    void setNoteActive (int note, bool on);
    void setNoteMarked (int note, bool on);
    void clearAllNotes(); // no callbacks

    int getLowestNote() const noexcept { return lowest; }
    int getKeyCount() const noexcept { return keyCount; }
    int getMouseNote() const noexcept { return mouseNote; }
    int getHoverNote() const noexcept { return hoverNote; }
    bool isNoteActive (int note) const noexcept { return inRange (note) && active[(size_t) note]; }
    bool isNoteMarked (int note) const noexcept { return inRange (note) && marked[(size_t) note]; }
    float getGlow (int note) const noexcept { return inRange (note) ? glow[(size_t) note] : 0.0f; }
    bool isGlowRunning() const noexcept { return isTimerRunning(); }

    static bool isBlackKey (int note) noexcept;
    int countWhiteKeys() const noexcept;
    int whiteKeysBefore (int note) const noexcept;
    juce::Rectangle<float> keyBounds (int note) const; // full key, in local coordinates
    int noteAtPosition (juce::Point<int> position) const;
    float velocityForY (float y) const noexcept;

    void startNote (int note, float velocity);
    void stopNote (int note);

    // The glow's fade step; the timer calls it 30 times a second.
    void timerCallback() override;

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseMove (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;

private:
    static bool inRange (int note) noexcept { return note >= 0 && note < 128; }
    bool inScale (int note) const noexcept;
    float whiteKeyWidth() const noexcept;
    void startGlow();

    int lowest = 36;
    int keyCount = 24;
    int mouseNote = -1;
    int hoverNote = -1;
    int scaleRoot = 0;
    std::uint16_t scaleMask = 0x0FFF;
    std::array<bool, 128> active {};
    std::array<bool, 128> marked {};
    std::array<float, 128> glow {};
};

} // namespace skelda::widgets
