#include "processor/HostTransport.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velmora
{
namespace
{
// A host's tempo is taken as it comes, but a finite double beyond the float
// range would become infinite in the engine: no music is faster than this.
constexpr double maximumHostTempo = 999.0;
// Below the smallest normal float the engine would get zero, which is no tempo.
constexpr double minimumHostTempo = std::numeric_limits<float>::min();
// The slowest tempo the performance engine steps at.
constexpr double performMinimumTempo = 20.0;
} // namespace

BlockTransport readBlockTransport (juce::AudioPlayHead* head, float fallbackBpm) noexcept
{
    BlockTransport block;
    block.engineBpm = fallbackBpm;
    auto& transport = block.transport;

    if (head != nullptr)
    {
        if (const auto position = head->getPosition())
        {
            // A host that reports a nonsensical tempo must not drive the step timing.
            if (const auto hostBpm = position->getBpm();
                hostBpm && std::isfinite (*hostBpm) && *hostBpm >= minimumHostTempo)
            {
                block.engineBpm = (float) std::min (*hostBpm, maximumHostTempo);
                block.hostBpm = block.engineBpm;
                transport.tempoFromHost = *hostBpm >= performMinimumTempo && *hostBpm <= maximumHostTempo;
            }
            if (const auto ppq = position->getPpqPosition(); ppq && std::isfinite (*ppq))
            {
                transport.hasPosition = true;
                transport.position = *ppq;
            }
            transport.playing = position->getIsPlaying();
            if (const auto loop = position->getLoopPoints(); loop && position->getIsLooping())
            {
                transport.looping = true;
                transport.loopStart = loop->ppqStart;
                transport.loopEnd = loop->ppqEnd;
            }
        }
    }

    transport.tempo = std::max ((double) block.engineBpm, performMinimumTempo);
    return block;
}
} // namespace velmora
