#pragma once

// The phrase the factory bank is judged and levelled on: four bars at 120 bpm
// as a bass player would play them, transposed to a sound's register. It has
// short and long notes, legato overlaps, a note held for most of a bar, a
// staccato note and velocities from 60 to 127. Header-only, so that the offline
// renderer plays the same phrase the factory-preset checks play.

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace velmora::test
{
struct PhraseNote
{
    double startBeat, lengthBeats;
    int offset;   // semitones from the register's note
    int velocity; // 1..127
};

inline constexpr double phraseBpm = 120.0;
inline constexpr double phraseBeats = 16.0;

// clang-format off
inline constexpr std::array<PhraseNote, 21> auditionPhraseNotes { {
    // Bar 1: root, a ghosted octave, a legato fifth to seventh, a staccato accent.
    { 0.0,  0.45, 0,  110 }, { 0.75, 0.2,  12, 70 },  { 1.0,  1.1,  7,  90 },  { 2.0,  1.0,  10, 100 },
    { 3.0,  0.1,  0,  127 }, { 3.5,  0.45, 3,  60 },
    // Bar 2: one low note held for most of the bar.
    { 4.0,  3.5,  -3, 95 },
    // Bar 3: eighths, two of them tied over legato.
    { 8.0,  0.4,  0,  120 }, { 8.5,  0.4,  0,  64 },  { 9.0,  0.55, 3,  90 },  { 9.5,  0.4,  5,  75 },
    { 10.0, 0.4,  7,  110 }, { 10.5, 0.4,  10, 60 },  { 11.0, 0.6,  12, 127 }, { 11.5, 0.4,  7,  80 },
    // Bar 4: a legato walk down, a staccato accent, a turn below the root.
    { 12.0, 1.05, 5,  100 }, { 13.0, 1.05, 3,  85 },  { 14.0, 0.5,  0,  105 }, { 14.75, 0.1, 0,  127 },
    { 15.0, 0.45, -3, 70 },  { 15.5, 0.45, -1, 90 },
} };
// clang-format on

struct PhraseEvent
{
    int sample;
    bool on;
    int note;
    float velocity; // 0..1
};

// The phrase's note-ons and note-offs at `rate`, in time order (an off before
// an on at the same sample).
inline std::vector<PhraseEvent> auditionPhrase (int registerNote, double rate)
{
    const double samplesPerBeat = rate * 60.0 / phraseBpm;
    std::vector<PhraseEvent> events;
    for (const auto& n : auditionPhraseNotes)
    {
        const int note = std::clamp (registerNote + n.offset, 0, 127);
        events.push_back ({ (int) std::lround (n.startBeat * samplesPerBeat), true, note, (float) n.velocity / 127.0f });
        events.push_back ({ (int) std::lround ((n.startBeat + n.lengthBeats) * samplesPerBeat), false, note, 0.0f });
    }
    std::stable_sort (events.begin(), events.end(), [] (const PhraseEvent& a, const PhraseEvent& b) {
        return a.sample != b.sample ? a.sample < b.sample : (! a.on && b.on);
    });
    return events;
}

inline int auditionPhraseSamples (double rate) { return (int) std::lround (phraseBeats * rate * 60.0 / phraseBpm); }
} // namespace velmora::test
