#include "processor/MidiLearn.h"

#include <algorithm>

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

    // Value-initialised: every slot starts at 0 with no report pending.
    reportValues = std::make_unique<std::atomic<float>[]> (parameters.size());
    reportFlags = std::make_unique<std::atomic<std::uint8_t>[]> (parameters.size());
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

    auto* parameter = parameters[(size_t) index];
    auto* raw = rawValues[(size_t) index];
    if (parameter == nullptr || raw == nullptr)
        return;

    // convertFrom0to1 snaps, so a choice steps through its entries in equal parts.
    const float rawValue = parameter->convertFrom0to1 (juce::jlimit (0.0f, 1.0f, (float) value / 127.0f));
    raw->store (rawValue, std::memory_order_relaxed);
    reportValues[(size_t) index].store (parameter->convertTo0to1 (rawValue), std::memory_order_relaxed);
    reportFlags[(size_t) index].store (1, std::memory_order_release);
}

} // namespace velmora
