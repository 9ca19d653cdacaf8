#pragma once

#include "processor/Macros.h"
#include "processor/Pattern.h"

#include <juce_data_structures/juce_data_structures.h>

#include <optional>

namespace velmora
{

// The user's sound while the editor auditions a preset in its place: the
// parameters with MACROS and PATTERN, as the plug-in state writes them, and
// the modified flag. A save meanwhile stores this, not what plays; the
// audition's end puts it back. Unguarded: the processor holds it under its
// state lock.
class AuditionSnapshot
{
public:
    struct Sound
    {
        juce::ValueTree state; // "PARAMS": the PARAM children, MACROS and PATTERN
        bool presetDirty = false;
    };

    // The parameter state must hold every parameter's value (copyParameterState).
    void hold (juce::ValueTree parameterState, const MacroBank& macros, const Pattern& pattern, bool presetDirty);
    void drop() noexcept { sound.reset(); }

    bool isHeld() const noexcept { return sound.has_value(); }
    // Null when none is held.
    const Sound* get() const noexcept { return sound ? &*sound : nullptr; }

private:
    std::optional<Sound> sound;
};

} // namespace velmora
