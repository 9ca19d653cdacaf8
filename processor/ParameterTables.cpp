/*
 * Builds every choice list as a juce::StringArray once, in a static made on first call, and
 * returns the one a ChoiceList value indexes.
 */
#include "processor/ParameterTables.h"

namespace velmora
{

const juce::StringArray& choiceList (ChoiceList list)
{
    static const auto lists = [] {
        std::array<juce::StringArray, choices::all.size()> built;
        for (std::size_t i = 0; i < built.size(); ++i)
            for (const auto* text : choices::all[i])
                built[i].add (juce::String::fromUTF8 (text));
        return built;
    }();
    return lists[static_cast<std::size_t> (list)];
}

} // namespace velmora
