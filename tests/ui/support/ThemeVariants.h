#pragma once

#include "ui/editor/BuiltInThemes.h"

#include <vector>

namespace velmora::test
{

// A built-in theme in one appearance: what the settings panel offers.
struct ThemeVariant
{
    juce::String id;
    bool dark;
    juce::String name() const { return id + (dark ? " dark" : " light"); }
};

// All twelve, in the settings panel's order, dark before light.
inline std::vector<ThemeVariant> everyThemeVariant()
{
    std::vector<ThemeVariant> variants;
    for (const auto& theme : ui::kBuiltInThemes)
        for (const auto dark : { true, false })
            variants.push_back ({ theme.id, dark });
    return variants;
}

} // namespace velmora::test
