#pragma once

#include <juce_data_structures/juce_data_structures.h>

class VelmoraAudioProcessor;

namespace velmora::ui::views
{

// A preset applied for a moment and taken back. Unlike a load it is no step
// of the user's work: the parameter values are written into the current
// state in place, so the undo history, which refers to that state, stays
// valid, and the end brings back the parameters, the macros, the pattern and
// the modified flag exactly as they were. What is brought back is the
// processor's audition snapshot, which a project saved meanwhile stores (the
// editor ends the audition before its own saves); a state or preset load
// during the audition drops it, and the end then leaves the loaded state
// alone.
class PresetAudition
{
public:
    explicit PresetAudition (VelmoraAudioProcessor& processor);
    // A running audition is taken back.
    ~PresetAudition();

    // Applies the preset as a load would (the pattern lock aside: the preset
    // brings its own pattern), its macros starting at 0. A second preset
    // during an audition replaces the first; the end still brings back what
    // was there before both.
    void begin (const juce::XmlElement& preset);
    // Nothing when no audition runs.
    void end();

    // False once a load has dropped the snapshot this audition would bring back.
    bool isRunning() const;

private:
    VelmoraAudioProcessor& processor;
    bool begun = false;
};

} // namespace velmora::ui::views
