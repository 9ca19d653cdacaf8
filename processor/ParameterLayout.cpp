/*
 * Builds the plugin's parameter layout from the tables: fixed rows become float, switch, choice or
 * four-part envelope parameters, and loops generate the macro values, the modulation matrix slots
 * and the macro targets, spelling out each ID and display name. createParameterLayout appends the
 * groups in one fixed order, so that order decides every parameter's position: 141 leading, 4
 * macro values, 152 matrix, 64 macro target and 4 trailing, 365 in all.
 */
#include "processor/ParameterLayout.h"

#include "processor/ParameterTables.h"
#include "processor/Parameters.h"
#include "processor/PluginProcessor.h"

#include <cmath>

namespace velmora
{
namespace
{
constexpr int defaultVersion = 1;
constexpr int macroValueVersion = 2; // the macro values arrived after the first release

juce::ParameterID parameterId (const juce::String& id, int version = defaultVersion) { return { id, version }; }

juce::String number (int n) { return juce::String (n); }

void addFloat (ParameterList& parameters, const juce::ParameterID& id, const juce::String& name,
               juce::NormalisableRange<float> range, float defaultValue)
{
    parameters.push_back (std::make_unique<P> (id, name, range, defaultValue));
}

void addChoice (ParameterList& parameters, const juce::String& id, const juce::String& name, ChoiceList list,
                int defaultIndex)
{
    parameters.push_back (std::make_unique<C> (parameterId (id), name, choiceList (list), defaultIndex));
}

// Only floating rows reach here. A logCentred row drops its interval and skew and is continuous; a
// linear row keeps its interval at skew 1, so stepped rows move in whole units.
juce::NormalisableRange<float> rangeFor (const FixedParameter& row)
{
    switch (row.shape)
    {
        case RangeShape::logCentred: return logarithmicRange (row.start, row.end);
        case RangeShape::skewed:     return { row.start, row.end, row.interval, row.skew };
        case RangeShape::linear:     break;
    }
    return { row.start, row.end, row.interval, 1.0f };
}

template <std::size_t N>
void addFixedParameters (ParameterList& parameters, const std::array<FixedParameter, N>& rows)
{
    for (const auto& row : rows)
    {
        const auto id = juce::String (row.id);
        const auto name = juce::String::fromUTF8 (row.name);

        // The kind alone decides which fields are read; an envelope row uses only its ID, name and
        // envelopeDefaults.
        switch (row.kind)
        {
            case FixedKind::floating:
                addFloat (parameters, parameterId (id), name, rangeFor (row), row.defaultValue);
                break;
            case FixedKind::toggle:
                // On by default only when the stored default exceeds 0.5, i.e. a row built with
                // true.
                parameters.push_back (std::make_unique<B> (parameterId (id), name, row.defaultValue > 0.5f));
                break;
            case FixedKind::choice:
                // The index is held as a float in the row and truncated back here.
                addChoice (parameters, id, name, row.choices, static_cast<int> (row.defaultValue));
                break;
            case FixedKind::envelope:
            {
                const auto& d = row.envelopeDefaults;
                addAdsrParameters (parameters, id, name, d[0], d[1], d[2], d[3]);
                break;
            }
        }
    }
}

void addMacroValues (ParameterList& parameters)
{
    for (int m = 1; m <= kNumMacros; ++m)
        addFloat (parameters, parameterId ("macro" + number (m) + "Value", macroValueVersion),
                  "macro " + number (m) + " value", { 0.0f, 1.0f }, 0.0f);
}

void addMatrixSlots (ParameterList& parameters)
{
    for (int j = 1; j <= kNumMatrixSlots; ++j)
    {
        const auto slot = number (j);
        // Only slot 1 starts on a real source, velocity; every other slot's source starts at 0,
        // off.
        addChoice (parameters, "mod" + slot + "Source", "mod " + slot + " src", ChoiceList::modSources,
                   j == 1 ? kDefaultSlot1Source : 0);
        addChoice (parameters, "matrix" + slot + "Mode", "mod " + slot + " mode", ChoiceList::matrixModes, 0);
        addChoice (parameters, "matrix" + slot + "Curve", "mod " + slot + " curve", ChoiceList::matrixCurves, 0);

        for (int k = 1; k <= kNumSlotTargets; ++k)
        {
            // Only target 1 of slot 1 has a default route, amp at 0.5; all others start off at
            // depth 0. IDs run mod<j>Target<k>Dest and mod<j>Target<k>Depth.
            const auto target = j == 1 && k == 1 ? kDefaultSlot1Target : TargetDefault { 0, 0.0f };
            const auto idStem = "mod" + slot + "Target" + number (k);
            const auto nameStem = "mod " + slot + " target " + number (k);
            addChoice (parameters, idStem + "Dest", nameStem + " dst", ChoiceList::modDestinations, target.destination);
            addFloat (parameters, parameterId (idStem + "Depth"), nameStem + " depth", { -1.0f, 1.0f }, target.depth);
        }
    }
}

void addMacroTargets (ParameterList& parameters)
{
    for (int m = 1; m <= kNumMacros; ++m)
    {
        for (int t = 1; t <= kNumMacroTargets; ++t)
        {
            // Each row holds four defaults, so targets 5 to 8 fall through to off at depth 0.
            const auto& defaults = kMacroTargetDefaults[static_cast<std::size_t> (m - 1)];
            const auto target = t <= static_cast<int> (defaults.size()) ? defaults[static_cast<std::size_t> (t - 1)]
                                                                        : TargetDefault { 0, 0.0f };
            const auto idStem = "macro" + number (m) + "Target" + number (t);
            const auto nameStem = "macro " + number (m) + " target " + number (t);
            addChoice (parameters, idStem + "Dest", nameStem + " dst", ChoiceList::modDestinations, target.destination);
            addFloat (parameters, parameterId (idStem + "Depth"), nameStem + " depth", { -1.0f, 1.0f }, target.depth);
        }
    }
}
} // namespace

juce::NormalisableRange<float> logarithmicRange (float start, float end)
{
    auto skew = 0.4;
    // Ranges touching 0 or below have no usable geometric mean and keep skew 0.4.
    if (start > 0.0f && end > 0.0f)
    {
        const double s = start, e = end;
        // Solves 0.5^(1/skew) = (g - s)/(e - s) for g, the geometric mean, so the normalised
        // midpoint lands on g. E.g. 20..20000: g ≈ 632, ratio ≈ 0.0307, skew ≈ 0.199.
        skew = std::log (0.5) / std::log ((std::sqrt (s * e) - s) / (e - s));
    }
    return { start, end, 0.0f, static_cast<float> (skew) };
}

void addAdsrParameters (ParameterList& parameters, const juce::String& idPrefix, const juce::String& namePrefix,
                        float attack, float decay, float sustain, float release)
{
    // Skew ≈ 0.154 here, so the middle of each time knob sits near 0.089 s.
    const auto times = logarithmicRange (0.001f, 8.0f);
    addFloat (parameters, parameterId (idPrefix + "Attack"), namePrefix + " attack", times, attack);
    addFloat (parameters, parameterId (idPrefix + "Decay"), namePrefix + " decay", times, decay);
    addFloat (parameters, parameterId (idPrefix + "Sustain"), namePrefix + " sustain", { 0.0f, 1.0f }, sustain);
    addFloat (parameters, parameterId (idPrefix + "Release"), namePrefix + " release", times, release);
}

} // namespace velmora

juce::AudioProcessorValueTreeState::ParameterLayout VelmoraAudioProcessor::createParameterLayout()
{
    using namespace velmora;

    ParameterList parameters;
    // Reserved to the expected total; a table change that moves the count must update
    // kNumParameters or the assertion trips.
    parameters.reserve (kNumParameters);

    // The table positions 1-141 and 362-365 hold only while the generated groups are appended
    // between them in this order.
    addFixedParameters (parameters, kLeadingParameters);
    addMacroValues (parameters);
    addMatrixSlots (parameters);
    addMacroTargets (parameters);
    addFixedParameters (parameters, kTrailingParameters);
    jassert (parameters.size() == kNumParameters);

    return { parameters.begin(), parameters.end() };
}
