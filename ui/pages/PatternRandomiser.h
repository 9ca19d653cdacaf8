#pragma once

#include "kit/StepPhraseGrid.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace velmora::ui::widgets
{

// Where a random pattern may put its notes: the grid's visible rows and
// its length, and the key that notes are snapped to.
struct RandomPatternWindow
{
    int baseNote = 36;
    int rows = 13;
    int steps = 16;
    int keyRoot = 0;
    int scaleMask = 0xFFF; // bit n: n semitones above the key root
};

// Moves a note into the scale: to the nearest scale pitch within a tritone
// (the lower on a tie), kept inside the rows, and when that leaves the scale,
// up to the next row in the scale (wrapping to the lowest row). A note no row
// of the scale can take stays where the rows put it.
int snapNoteToScale (const RandomPatternWindow& window, int note);

// A new pattern of window.steps steps: rests, ties that continue the note
// before them, and notes in the visible rows, moved to the nearest pitch of
// the scale with snapNoteToScale. A pattern never starts with a tie
// and a tie never follows a rest.
std::vector<skelda::widgets::StepPhraseGrid::Step> makeRandomPattern (const RandomPatternWindow& window,
                                                                     juce::Random& random);

} // namespace velmora::ui::widgets
