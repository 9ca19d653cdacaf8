#include "processor/MidiLearn.h"

#include <algorithm>
#include <thread>

namespace velmora
{

MidiLearn::MidiLearn() noexcept
{
    for (auto& entry : controllerMap)
        entry.store (-1, std::memory_order_relaxed);
}

void MidiLearn::bindParameters (std::span<juce::RangedAudioParameter* const> parameterTable,
                                std::span<std::atomic<float>* const> rawValueTable)
{
    jassert (parameterTable.size() == rawValueTable.size());
    const auto size = std::min (parameterTable.size(), rawValueTable.size());
    parameters = parameterTable.first (size);
    rawValues = rawValueTable.first (size);

    // Value-initialised: every slot starts at 0 with no report pending,
    // nobody holding its raw value and no move held.
    normalisedValues = std::make_unique<std::atomic<float>[]> (parameters.size());
    reportFlags = std::make_unique<std::atomic<std::uint8_t>[]> (parameters.size());
    rawOwners = std::make_unique<std::atomic<std::uint8_t>[]> (parameters.size());
    heldValues = std::make_unique<float[]> (parameters.size());
    heldFlags = std::make_unique<bool[]> (parameters.size());
}

int MidiLearn::parameterIndexFor (const juce::String& parameterId) const
{
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i] != nullptr && parameters[i]->getParameterID() == parameterId)
            return (int) i;
    return -1;
}

juce::RangedAudioParameter* MidiLearn::parameterAt (int index) const noexcept
{
    return isValidIndex (index) ? parameters[(size_t) index] : nullptr;
}

void MidiLearn::arm (int parameterIndex) noexcept
{
    armed.store (isValidIndex (parameterIndex) ? parameterIndex : -1, std::memory_order_relaxed);
}

int MidiLearn::parameterForController (int controller) const noexcept
{
    if (controller < 0 || controller >= numControllers)
        return -1;
    return controllerMap[(size_t) controller].load (std::memory_order_relaxed);
}

void MidiLearn::setMap (const Map& map) noexcept
{
    for (size_t c = 0; c < controllerMap.size(); ++c)
        controllerMap[c].store (isValidIndex (map[c]) ? map[c] : -1, std::memory_order_relaxed);
}

MidiLearn::Map MidiLearn::getMap() const noexcept
{
    Map map;
    for (size_t c = 0; c < controllerMap.size(); ++c)
        map[c] = controllerMap[c].load (std::memory_order_relaxed);
    return map;
}

void MidiLearn::handleController (int controller, int value) noexcept
{
    if (controller < 0 || controller >= numControllers)
        return;

    auto& entry = controllerMap[(size_t) controller];

    // Disarm only if the editor has not re-armed another parameter meanwhile.
    if (int waiting = armed.load (std::memory_order_relaxed); isValidIndex (waiting)
        && armed.compare_exchange_strong (waiting, -1, std::memory_order_relaxed))
        entry.store (waiting, std::memory_order_relaxed);

    const int index = entry.load (std::memory_order_relaxed);
    if (! isValidIndex (index))
        return;

    if (parameters[(size_t) index] == nullptr || rawValues[(size_t) index] == nullptr)
        return;

    // convertFrom0to1 snaps, so a choice steps through its entries in equal parts.
    const auto& parameter = *parameters[(size_t) index];
    move ((size_t) index, parameter.convertTo0to1 (parameter.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, (float) value / 127.0f))));
}

void MidiLearn::move (size_t index, float normalised) noexcept
{
    auto expected = (std::uint8_t) unowned;
    if (! rawOwners[index].compare_exchange_strong (expected, ownedByAudio, std::memory_order_acquire))
    {
        heldValues[index] = normalised;
        heldFlags[index] = true;
        anyHeld = true;
        return;
    }

    rawValues[index]->store (rawValueFor (*parameters[index], normalised), std::memory_order_relaxed);
    normalisedValues[index].store (normalised, std::memory_order_relaxed);
    heldFlags[index] = false; // a newer move than any kept aside
    rawOwners[index].store (unowned, std::memory_order_release);
    reportFlags[index].store (1, std::memory_order_release);
}

void MidiLearn::playHeldMoves() noexcept
{
    if (! anyHeld)
        return;

    anyHeld = false;
    for (size_t i = 0; i < parameters.size(); ++i)
        if (heldFlags[i])
            move (i, heldValues[i]); // held again while the report lasts
}

float MidiLearn::rawValueFor (const juce::RangedAudioParameter& parameter, float normalised) noexcept
{
    // A float or choice parameter keeps convertFrom0to1 of what it is told and
    // gives back that value's normalised form, which the tree converts back:
    // a round trip through a skewed range may land one float step away. A
    // switch keeps what it is told, which is 0 or 1 here.
    return parameter.convertFrom0to1 (parameter.convertTo0to1 (parameter.convertFrom0to1 (normalised)));
}

MidiLearn::RawValueHold::RawValueHold (std::atomic<std::uint8_t>& o) noexcept : owner (o)
{
    for (auto expected = (std::uint8_t) unowned;
         ! owner.compare_exchange_weak (expected, ownedByReport, std::memory_order_acquire);
         expected = unowned)
        std::this_thread::yield();
}

MidiLearn::RawValueHold::~RawValueHold()
{
    owner.store (unowned, std::memory_order_release);
}

} // namespace velmora
