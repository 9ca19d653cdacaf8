#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

namespace velmora
{

// A choice list whose every label is a whole number, with or without a sign
// ("-2", "-1", "0", "+1", "+2"). A number typed for it names the label with
// that number, never a position in the list: "1" and "+1" are "+1", though
// "+1" is the fourth label. The host's parser and the editor's fields read
// such a choice through this one class, so a typed octave means the same
// everywhere.
class NumberedChoice
{
public:
    // Nothing unless every label is a whole number.
    static std::optional<NumberedChoice> of (const juce::StringArray& labels);

    // The label a number names: rounded to a whole number, then held to the
    // list's ends ("7" on "-2".."+2" is "+2"); where the labels skip a
    // number, the nearest label.
    int indexOf (double number) const;

    // The label a typed number names ("1", "+1", "1.4", "-1 oct"), read as
    // parseValueText reads a number; nothing when the text holds none.
    std::optional<int> indexOf (const juce::String& typed) const;

private:
    explicit NumberedChoice (std::vector<int> labelNumbers);

    std::vector<int> numbers; // one per label, in list order
};

} // namespace velmora
