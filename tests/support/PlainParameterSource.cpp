/*
 * Stands in for a processor's parameters with plain atomics. The real layout is read once through
 * LayoutHost and kept as a table of IDs, raw defaults and ranges, and each source builds its own
 * values from that table. set and setNormalised write the values; remove hides a parameter from
 * rawValue and normalisableRange, while get and set still reach it.
 */
#include "support/PlainParameterSource.h"

#include "support/LayoutHost.h"

#include <gtest/gtest.h>

#include <vector>

namespace velmora::test
{
namespace
{
struct LayoutEntry
{
    juce::String id;
    float defaultValue;
    juce::NormalisableRange<float> range;
};

const std::vector<LayoutEntry>& layoutDefaults()
{
    // Built on the first call only; the GUI initialiser lives only while the layout is read.
    static const std::vector<LayoutEntry> defaults = [] {
        juce::ScopedJuceInitialiser_GUI gui;
        LayoutHost host;
        std::vector<LayoutEntry> result;
        // Parameters that are not RangedAudioParameter are left out; defaults are stored raw,
        // converted from their normalised value.
        for (auto* p : host.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
                result.push_back ({ ranged->getParameterID(), ranged->convertFrom0to1 (ranged->getDefaultValue()),
                                    ranged->getNormalisableRange() });
        return result;
    }();
    return defaults;
}
} // namespace

PlainParameterSource::PlainParameterSource()
{
    for (const auto& e : layoutDefaults())
        entries[e.id] = Entry { std::make_unique<std::atomic<float>> (e.defaultValue), e.range, true };
}

const PlainParameterSource::Entry* PlainParameterSource::find (const juce::String& id) const
{
    const auto it = entries.find (id);
    return it != entries.end() ? &it->second : nullptr;
}

void PlainParameterSource::set (const juce::String& id, float rawValue)
{
    if (const auto* e = find (id))
        e->value->store (rawValue);
    else
        ADD_FAILURE() << "no parameter " << id;
}

void PlainParameterSource::setNormalised (const juce::String& id, float normalisedValue)
{
    if (const auto* e = find (id))
        e->value->store (e->range.convertFrom0to1 (normalisedValue));
    else
        ADD_FAILURE() << "no parameter " << id;
}

float PlainParameterSource::get (const juce::String& id) const
{
    const auto* e = find (id);
    // An unknown ID reads 0 and, unlike set, fails nothing.
    return e != nullptr ? e->value->load() : 0.0f;
}

void PlainParameterSource::remove (const juce::String& id)
{
    // The entry is only flagged, so set and get still reach it; an unknown ID is ignored.
    const auto it = entries.find (id);
    if (it != entries.end())
        it->second.present = false;
}

std::atomic<float>* PlainParameterSource::rawValue (const juce::String& id) const
{
    const auto* e = find (id);
    return e != nullptr && e->present ? e->value.get() : nullptr;
}

juce::NormalisableRange<float> PlainParameterSource::normalisableRange (const juce::String& id,
                                                                        juce::NormalisableRange<float> fallback) const
{
    const auto* e = find (id);
    return e != nullptr && e->present ? e->range : fallback;
}
} // namespace velmora::test
