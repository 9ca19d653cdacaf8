/*
 * Folds the macros and pattern into the given parameter tree, then keeps that tree with the
 * modified flag, replacing any sound already held.
 */
#include "processor/AuditionSnapshot.h"

#include "processor/StateFormat.h"

namespace velmora
{

void AuditionSnapshot::hold (juce::ValueTree parameterState, const MacroBank& macros, const Pattern& pattern,
                             bool presetDirty)
{
    writeMacros (parameterState, macros);
    writePattern (parameterState, pattern);
    sound = Sound { std::move (parameterState), presetDirty };
}

} // namespace velmora
