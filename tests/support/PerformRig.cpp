#include "support/PerformRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>

namespace velmora::test
{
bool operator== (const Played& a, const Played& b)
{
    return a.at == b.at && a.kind == b.kind && a.note == b.note && std::abs (a.velocity - b.velocity) < 1.0e-5f;
}

void PrintTo (const Played& played, std::ostream* os)
{
    *os << (played.kind == 0 ? "on " : "off ") << played.note << " @" << played.at;
    if (played.kind == 0)
        *os << " v" << played.velocity;
}

PerformRig::PerformRig()
{
    engine.setSampleRate (sampleRate);
}

void PerformRig::hold (int note, float velocity)
{
    release (note);
    held.push_back ({ note, velocity });
}

void PerformRig::release (int note)
{
    held.erase (std::remove_if (held.begin(), held.end(), [note] (const HeldNote& h) { return h.note == note; }),
                held.end());
}

void PerformRig::setPattern (std::initializer_list<PatternStep> steps)
{
    int index = 0;
    for (const auto& s : steps)
        engine.pattern().setStep (index++, s.note, s.flags, s.velocity);
    engine.pattern().setStepCount (index);
}

std::vector<Played> PerformRig::run (std::int64_t totalSamples, int blockSize, std::vector<Action> actions)
{
    std::vector<Played> played;
    const auto end = clock + totalSamples;
    size_t nextAction = 0;
    while (clock < end)
    {
        for (; nextAction < actions.size() && actions[nextAction].at <= clock; ++nextAction)
            actions[nextAction].apply (*this);

        const int n = (int) std::min<std::int64_t> (blockSize, end - clock);
        engine.setSettings (settings);
        engine.setTransport (tempo, position, playing);
        PerformEngine::EventBlock events {};
        const int count = engine.process (n, held.data(), (int) held.size(), events);
        eventsPerBlock.push_back (count);
        for (int i = 0; i < count; ++i)
        {
            const auto& e = events[(size_t) i];
            EXPECT_TRUE (e.sampleOffset >= 0 && e.sampleOffset <= n) << "offset " << e.sampleOffset << " in a block of " << n;
            played.push_back ({ clock + e.sampleOffset, e.kind == 0 ? 0 : 1, e.note, e.velocity });
        }
        clock += n;
    }
    return played;
}

std::vector<int> PerformRig::playedNotes (std::int64_t totalSamples, int blockSize)
{
    std::vector<int> notes;
    for (const auto& p : run (totalSamples, blockSize))
        if (p.kind == 0)
            notes.push_back (p.note);
    return notes;
}
} // namespace velmora::test
