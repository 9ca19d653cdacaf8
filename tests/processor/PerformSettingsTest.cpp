/*
 * Tests that PerformParameters::read turns twelve atomic raw values into a PerformSettings by
 * truncating, clamping, wrapping and falling back to defaults. RawValues holds one atomic per
 * parameter, and bound() passes their addresses in the order the aggregate expects. Each case
 * writes one raw value through a pointer-to-member and reads the settings back. A
 * PerformParameters with nothing bound must give the defaults.
 */
#include "processor/PerformSettings.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

using velmora::PerformParameters;
using velmora::PerformSettings;

namespace
{
// Twelve raw values standing in for the parameter tree's.
struct RawValues
{
    // Each case starts from fresh RawValues, so only the one field it writes differs from these
    // starting values.
    std::atomic<float> keyRoot { 0 }, keyScale { 0 }, performMode { 0 }, holdReleaseMode { 0 }, seqRetrigger { 0 },
        patternRoot { 60 }, patternSyncDiv { 4 }, arpMode { 0 }, arpRate { 4 }, arpOctaves { 1 }, arpGate { 0.5f },
        arpSwing { 0 };

    PerformParameters bound()
    {
        // Brace initialisation binds by position, so this order must match PerformParameters'
        // member order.
        return { &keyRoot, &keyScale, &performMode, &holdReleaseMode, &seqRetrigger, &patternRoot,
                 &patternSyncDiv, &arpMode, &arpRate, &arpOctaves, &arpGate, &arpSwing };
    }
};
} // namespace

TEST (PerformSettings, MissingParametersGiveTheDefaults)
{
    // Nothing bound at all, so every field takes its default.
    const auto s = PerformParameters {}.read();
    EXPECT_EQ (s.performMode, 0);
    EXPECT_EQ (s.holdReleaseMode, 0);
    EXPECT_FALSE (s.sequencerRetrigger);
    EXPECT_EQ (s.patternRoot, 60);
    EXPECT_EQ (s.patternDivision, 4);
    EXPECT_EQ (s.arpDivision, 4);
    EXPECT_EQ (s.arpMode, 0);
    EXPECT_EQ (s.arpOctaves, 1);
    EXPECT_FLOAT_EQ (s.arpGate, 0.5f);
    EXPECT_FLOAT_EQ (s.arpSwing, 0.0f);
    EXPECT_EQ (s.keyRoot, 0);
    EXPECT_EQ (s.scaleMask, 4095);
}

TEST (PerformSettings, ParametersAreTruncatedAndLimited)
{
    using Field = std::function<double (const PerformSettings&)>;
    struct Case { const char* what; std::atomic<float> RawValues::*raw; float value; Field field; double expected; };
    const Field performMode = [] (const PerformSettings& s) { return s.performMode; };
    const Field holdRelease = [] (const PerformSettings& s) { return s.holdReleaseMode; };
    // The bool maps to 1 or 0; retrigger is on only strictly above 0.5.
    const Field retrigger = [] (const PerformSettings& s) { return s.sequencerRetrigger ? 1.0 : 0.0; };
    const Field root = [] (const PerformSettings& s) { return s.patternRoot; };
    const Field patternDiv = [] (const PerformSettings& s) { return s.patternDivision; };
    const Field arpDiv = [] (const PerformSettings& s) { return s.arpDivision; };
    const Field arpMode = [] (const PerformSettings& s) { return s.arpMode; };
    const Field octaves = [] (const PerformSettings& s) { return s.arpOctaves; };
    const Field gate = [] (const PerformSettings& s) { return s.arpGate; };
    const Field swing = [] (const PerformSettings& s) { return s.arpSwing; };
    const Field keyRoot = [] (const PerformSettings& s) { return s.keyRoot; };
    const Field mask = [] (const PerformSettings& s) { return s.scaleMask; };

    // Key roots wrap modulo 12 (14 gives 2, -1 gives 11), while NaN and infinite values read as
    // absent and give the default.
    const Case cases[] = {
        { "perform mode truncated", &RawValues::performMode, 2.9f, performMode, 2 },
        { "hold release truncated", &RawValues::holdReleaseMode, 1.5f, holdRelease, 1 },
        { "retrigger above one half", &RawValues::seqRetrigger, 0.6f, retrigger, 1 },
        { "retrigger at one half is off", &RawValues::seqRetrigger, 0.5f, retrigger, 0 },
        { "pattern root truncated", &RawValues::patternRoot, 72.7f, root, 72 },
        { "pattern root above the MIDI range", &RawValues::patternRoot, 300.0f, root, 127 },
        { "pattern root below", &RawValues::patternRoot, -5.0f, root, 0 },
        { "pattern division above the table", &RawValues::patternSyncDiv, 9.0f, patternDiv, 6 },
        { "arp rate below the table", &RawValues::arpRate, -2.0f, arpDiv, 0 },
        { "arp mode truncated", &RawValues::arpMode, 3.99f, arpMode, 3 },
        { "octaves at least one", &RawValues::arpOctaves, 0.0f, octaves, 1 },
        { "octaves at most four", &RawValues::arpOctaves, 7.0f, octaves, 4 },
        { "gate at least 0.05", &RawValues::arpGate, 0.0f, gate, 0.05f },
        { "gate at most 1", &RawValues::arpGate, 2.0f, gate, 1.0 },
        { "swing at most 0.75", &RawValues::arpSwing, 1.0f, swing, 0.75f },
        { "swing at least 0", &RawValues::arpSwing, -1.0f, swing, 0.0 },
        { "key root wraps into the octave", &RawValues::keyRoot, 14.0f, keyRoot, 2 },
        { "a negative key root wraps upwards", &RawValues::keyRoot, -1.0f, keyRoot, 11 },
        { "scale by the scale table", &RawValues::keyScale, 9.0f, mask, 661 },
        { "an unknown scale is chromatic", &RawValues::keyScale, 40.0f, mask, 4095 },
        { "a value that is not a number reads as absent", &RawValues::patternRoot,
          std::numeric_limits<float>::quiet_NaN(), root, 60 },
        { "an infinite gate reads as absent", &RawValues::arpGate, std::numeric_limits<float>::infinity(), gate, 0.5f },
    };

    for (const auto& c : cases)
    {
        // A fresh set per case, so earlier writes never leak into later cases.
        RawValues raw;
        (raw.*c.raw).store (c.value);
        // The tolerance absorbs the float-to-double conversion of fields such as the 0.05 gate.
        EXPECT_NEAR (c.field (raw.bound().read()), c.expected, 1.0e-6) << c.what;
    }
}
