#pragma once

#include "dsp/ModulationMatrix.h"
#include "dsp/VoiceParameterSource.h"
#include "dsp/VoiceParameters.h"

#include <array>
#include <atomic>
#include <cstring>

namespace velmora::dsp
{

// The voice's own parameters, bound once in prepare. A read gives the live
// raw value, or the caller's fallback where the parameter is absent.
class BoundVoiceParameters
{
public:
    // A null source leaves every parameter absent.
    void bind (const VoiceParameterSource* source)
    {
        for (size_t i = 0; i < kVoiceParameterIds.size(); ++i)
            pointers[i] = source != nullptr ? source->rawValue (kVoiceParameterIds[i]) : nullptr;
    }

    bool isBound (VoiceParam p) const noexcept { return pointers[(size_t) p] != nullptr; }

    float raw (VoiceParam p, float fallback) const noexcept
    {
        const auto* pointer = pointers[(size_t) p];
        return pointer != nullptr ? pointer->load (std::memory_order_relaxed) : fallback;
    }
    int rawIndex (VoiceParam p, int fallback = 0) const noexcept
    {
        const auto* pointer = pointers[(size_t) p];
        return pointer != nullptr ? (int) pointer->load (std::memory_order_relaxed) : fallback;
    }
    bool rawSwitch (VoiceParam p) const noexcept { return raw (p, 0.0f) > 0.5f; }
    // The oscillator relation "clone": oscillator 2 follows oscillator 1.
    bool cloneRelation() const noexcept { return raw (VoiceParam::oscRelation, 0.0f) >= 1.5f; }

private:
    std::array<std::atomic<float>*, (size_t) VoiceParam::count> pointers {};
};

using SmoothedValues = std::array<float, (size_t) numSmoothed>;

// What the settings of a host sample are worked out from: the smoothed
// values, and the matrix's sums and absolute overrides, of that sample.
struct SettingInputs
{
    const SmoothedValues& smoothed;
    const ModulationSums& sums;
    const AbsoluteOverrides& overrides;

    float value (Smoothed s) const noexcept { return smoothed[(size_t) s]; }
};

// Whether an input holds still from one sample to the next: the same bits,
// so that a NaN that stays a NaN holds still too.
inline bool sameBits (float a, float b) noexcept { return std::memcmp (&a, &b, sizeof a) == 0; }

} // namespace velmora::dsp
