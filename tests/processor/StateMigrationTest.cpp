/*
 * Checks the upgrade and the sanitising of PARAMS trees whose PARAM children hold id and value
 * properties. migrateState reads the tree's version property and treats a negative or non-numeric
 * one as 0. It adds the children newer layouts expect, derived from legacy switches and single
 * matrix targets, and stamps version 3. A newer version is left alone, and a second run must
 * change nothing. sanitiseStateTree migrates first, then clamps, rounds or defaults each value
 * against the LayoutHost parameters, and leaves legal values, incomplete children and unknown ids
 * as they are.
 */
#include "processor/StateMigration.h"
#include "processor/StateSanitiser.h"
#include "support/LayoutHost.h"
#include "ProcessorTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace
{
using Param = std::pair<const char*, double>;
using ExpectedChild = std::pair<const char*, std::optional<double>>; // nullopt: no such child

// Stands for a non-finite stored value in the sanitiser cases.
constexpr double inf = std::numeric_limits<double>::infinity();

// With no version the property is left off, as for a factory preset in the cases below. Each param
// becomes a PARAM child through addParamChild in the order given, duplicates included.
juce::ValueTree makeTree (std::optional<juce::var> version, std::vector<Param> params)
{
    juce::ValueTree tree ("PARAMS");
    if (version)
        tree.setProperty (velmora::stateVersionProperty, *version, nullptr);
    for (const auto& [id, value] : params)
        velmora::addParamChild (tree, id, value);
    return tree;
}

// A state of the version with one PARAM child whose value is given as is
// (text, as a state file holds it, or a number).
juce::ValueTree stateWithValue (int version, const char* id, const juce::var& value)
{
    // Unlike makeTree, this sets the value property directly, so text stays text and the sanitiser
    // sees what it would read from a file.
    juce::ValueTree tree ("PARAMS");
    tree.setProperty (velmora::stateVersionProperty, version, nullptr);
    juce::ValueTree child ("PARAM");
    child.setProperty ("id", id, nullptr);
    child.setProperty ("value", value, nullptr);
    tree.appendChild (child, nullptr);
    return tree;
}

// Returns nullopt when no child has exactly that id, otherwise the value converted to double, so
// text values are read as numbers.
std::optional<double> valueOf (const juce::ValueTree& tree, const char* id)
{
    const auto child = velmora::findParamChild (tree, id);
    if (! child.isValid())
        return std::nullopt;
    return (double) child.getProperty ("value");
}

//==============================================================================
struct MigrationCase
{
    const char* what;
    // With nullopt the tree gets no version property; a var allows both numbers and text.
    std::optional<juce::var> version;
    std::vector<Param> params;
    // Children looked up after migration; nullopt means the child must be absent.
    std::vector<ExpectedChild> expected;
    int expectedVersion;
};

TEST (StateMigration, UpgradesEachOlderVersionToTheCurrentOne)
{
    // Worked cases: stereoMode 1 gives width 0 and stereoMode 0 gives width 1. driveEnabled 1
    // gives driveMix 1, while 0.3 gives 0. Version 0 moves mod3Dest 7 and mod3Amount 0.5 to
    // mod3Target1Dest 7 and mod3Target1Depth 0.5. New-style children already present are kept, and
    // legacy children stay beside the new ones.
    const MigrationCase cases[] = {
        { "factory preset, mono: width 0, no character",
          std::nullopt, { { "stereoMode", 1 } }, { { "stereoWidth", 0.0 }, { "character", 0.0 }, { "stereoMode", 1.0 } }, 3 },
        { "factory preset, wide: width 1",
          std::nullopt, { { "stereoMode", 0 } }, { { "stereoWidth", 1.0 }, { "character", 0.0 } }, 3 },
        { "a width already there wins over the switch",
          0, { { "stereoWidth", 0.3 }, { "stereoMode", 0 } }, { { "stereoWidth", 0.3 } }, 3 },
        { "drive switch on: full mix",
          0, { { "driveEnabled", 1 } }, { { "driveMix", 1.0 }, { "driveEnabled", 1.0 } }, 3 },
        { "drive switch below half: no mix",
          0, { { "driveEnabled", 0.3 } }, { { "driveMix", 0.0 } }, 3 },
        { "a drive mix already there wins over the switch",
          0, { { "driveMix", 0.5 }, { "driveEnabled", 1 } }, { { "driveMix", 0.5 } }, 3 },
        { "version 0 also moves the single matrix target",
          0, { { "mod3Dest", 7 }, { "mod3Amount", 0.5 } }, { { "mod3Target1Dest", 7.0 }, { "mod3Target1Depth", 0.5 } }, 3 },
        { "a negative version counts as 0",
          -4, { { "stereoMode", 1 } }, { { "stereoWidth", 0.0 } }, 3 },
        { "a version that is not a number counts as 0",
          "soon", { { "driveEnabled", 1 } }, { { "driveMix", 1.0 } }, 3 },
        { "version 1: slot 2's single target moves, the stereo switch is not looked at",
          1, { { "mod2Dest", 5 }, { "mod2Amount", -0.25 }, { "stereoMode", 1 } },
          { { "mod2Target1Dest", 5.0 }, { "mod2Target1Depth", -0.25 }, { "stereoWidth", std::nullopt }, { "character", 0.0 } }, 3 },
        { "version 1: an existing first target stays, only the missing depth moves",
          1, { { "mod2Target1Dest", 9 }, { "mod2Dest", 5 }, { "mod2Amount", -0.25 } },
          { { "mod2Target1Dest", 9.0 }, { "mod2Target1Depth", -0.25 } }, 3 },
        { "version 2 without character gets none",
          2, { { "mod1Dest", 4 } }, { { "character", 0.0 }, { "mod1Target1Dest", std::nullopt } }, 3 },
        { "version 2 keeps its character",
          2, { { "character", 0.8 } }, { { "character", 0.8 } }, 3 },
        { "version 3 only gets its stamp",
          3, { { "stereoMode", 1 } }, { { "character", std::nullopt }, { "stereoWidth", std::nullopt } }, 3 },
        { "a newer version is left alone",
          7, { { "stereoMode", 1 }, { "driveEnabled", 1 } },
          { { "character", std::nullopt }, { "stereoWidth", std::nullopt }, { "driveMix", std::nullopt } }, 7 },
    };

    for (const auto& c : cases)
    {
        auto tree = makeTree (c.version, c.params);
        // Upgrades the tree in place.
        velmora::migrateState (tree);

        EXPECT_EQ ((int) tree.getProperty (velmora::stateVersionProperty), c.expectedVersion) << c.what;
        for (const auto& [id, value] : c.expected)
            EXPECT_EQ (valueOf (tree, id), value) << c.what << ": " << id;

        // createCopy copies the data deeply; a plain copy would share the same data and match
        // trivially.
        const auto once = tree.createCopy();
        velmora::migrateState (tree);
        EXPECT_TRUE (tree.isEquivalentTo (once)) << c.what << ": a second run changes nothing";
    }
}

TEST (StateMigration, FindsTheFirstChildWithTheExactId)
{
    // Two children share the id drive, and one differs from it only in case.
    auto tree = makeTree (3, { { "drive", 0.1 }, { "Drive", 0.2 }, { "drive", 0.3 } });
    EXPECT_DOUBLE_EQ (*valueOf (tree, "drive"), 0.1);
    EXPECT_DOUBLE_EQ (*valueOf (tree, "Drive"), 0.2);
    // A prefix of an id finds nothing.
    EXPECT_FALSE (valueOf (tree, "driv").has_value());
}

//==============================================================================
class StateSanitiser : public ::testing::Test
{
protected:
    // Declared before host, so JUCE is set up when the host is built.
    juce::ScopedJuceInitialiser_GUI gui;
    velmora::test::LayoutHost host;
};

TEST_F (StateSanitiser, ClampsSnapsAndReplacesNonFiniteValues)
{
    struct Case { const char* id; juce::var stored; double expected; };
    // Stepped parameters round to the nearest step (3.4 to 3, 3.6 to 4, osc1Wave 2.6 to 3). Values
    // past either end clamp (42 to 9). legato rounds 0.5 up to 1 and 0.49 down to 0. Every
    // non-finite outputGain, as number or text, gets the default -6.
    const Case cases[] = {
        { "osc1Semitone", 3.4, 3.0 },
        { "osc1Semitone", 3.6, 4.0 },
        { "filterCutoff", 50000.0, 20000.0 },
        { "filterCutoff", "1e308", 20000.0 },       // would overflow a float
        { "filterCutoff", "-1e308", 20.0 },
        { "filterCutoff", "abc", 20.0 },           // text reads as 0, then clamps
        { "crushBits", 12.5, 12.5 },               // continuous
        { "osc1Wave", 2.6, 3.0 },
        { "osc1Wave", 42.0, 9.0 },
        { "osc1Wave", -3.0, 0.0 },
        { "legato", 0.5, 1.0 },
        { "legato", 0.49, 0.0 },
        { "outputGain", notANumber, -6.0 },
        { "outputGain", "nan", -6.0 },
        { "outputGain", "inf", -6.0 },
        { "outputGain", -inf, -6.0 },
        { "noSuchParameter", 1.0e9, 1.0e9 },      // kept, applies to nothing
    };

    for (const auto& c : cases)
    {
        auto tree = stateWithValue (3, c.id, c.stored);
        // A ValueTree is a handle to shared data, so child shows what the sanitiser does to this
        // node in place.
        const auto child = tree.getChild (0);

        velmora::sanitiseStateTree (tree, host.tree);
        EXPECT_DOUBLE_EQ ((double) child.getProperty ("value"), c.expected) << c.id << " " << c.stored.toString();
    }
}

TEST_F (StateSanitiser, LeavesLegalValuesAndIncompleteChildrenUntouched)
{
    juce::ValueTree tree ("PARAMS");
    const auto add = [&] (std::initializer_list<std::pair<const char*, juce::var>> properties)
    {
        juce::ValueTree child ("PARAM");
        for (const auto& [name, value] : properties)
            child.setProperty (name, value, nullptr);
        tree.appendChild (child, nullptr);
        return child;
    };

    const auto legalText = add ({ { "id", "filterCutoff" }, { "value", "1234.5" } });
    // Close enough to step 3 that the text is left as it is.
    const auto withinTolerance = add ({ { "id", "osc1Semitone" }, { "value", "3.0000001" } });
    const auto noValue = add ({ { "id", "filterCutoff" } });
    // A child with no id matches no parameter, so even 1e9 stays.
    const auto noId = add ({ { "value", "1e9" } });

    velmora::sanitiseStateTree (tree, host.tree);

    EXPECT_TRUE (legalText.getProperty ("value").isString()) << "a legal value is not written to";
    EXPECT_TRUE (withinTolerance.getProperty ("value").isString());
    EXPECT_FALSE (noValue.hasProperty ("value"));
    EXPECT_EQ (noId.getProperty ("value").toString(), "1e9");

    const auto once = tree.createCopy();
    velmora::sanitiseStateTree (tree, host.tree);
    EXPECT_TRUE (tree.isEquivalentTo (once)) << "a second run changes nothing";
}

// A value whose text has an exponent longer than any number needs is damage:
// the parameter gets its default, also through an upgrade that carries a
// legacy value over. Ordinary exponents stay as they are.
TEST_F (StateSanitiser, AValueWithAnOverlongExponentGetsTheDefault)
{
    struct Case
    {
        const char* id;
        const char* text;
        std::optional<double> expected; // none: the text stays as it is
    };
    // The third case ends at the default 20000, not at the floor 20 that a tiny number would clamp
    // to. The last case keeps its text even though its exponent runs to many digits.
    const Case cases[] = {
        { "outputGain", "0.5e99999999999", -6.0 },
        { "outputGain", "0.5e4294967297", -6.0 }, // summed in an int, the digits came round to 1
        { "filterCutoff", "1e-99999", 20000.0 },
        { "glideTime", "1e-05", std::nullopt },
        { "filterCutoff", "2.5E+02", std::nullopt },
        { "outputGain", "-1.5e000000000000000000000001", std::nullopt },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        auto tree = stateWithValue (3, c.id, c.text);
        const auto child = tree.getChild (0);

        velmora::sanitiseStateTree (tree, host.tree);
        if (c.expected)
            EXPECT_DOUBLE_EQ ((double) child.getProperty ("value"), *c.expected);
        else
            EXPECT_EQ (child.getProperty ("value"), juce::var (c.text));
    }

    // A legacy matrix depth carried over by the upgrade.
    for (const auto& [text, expected] : { std::pair { "0.5e99999999999", 0.0 }, std::pair { "-2.5E-01", -0.25 } })
    {
        SCOPED_TRACE (text);
        // A version-1 state, so the upgrade carries mod2Amount over to mod2Target1Depth before
        // values are checked.
        auto tree = stateWithValue (1, "mod2Amount", text);

        velmora::sanitiseStateTree (tree, host.tree);
        const auto* depth = host.tree.getParameter ("mod2Target1Depth");
        ASSERT_NE (depth, nullptr);
        EXPECT_DOUBLE_EQ (depth->convertFrom0to1 (depth->getDefaultValue()), 0.0) << "the default this case expects";
        EXPECT_DOUBLE_EQ (*valueOf (tree, "mod2Target1Depth"), expected);
    }
}

// Migration runs first, so the children it adds are clamped like the others.
TEST_F (StateSanitiser, ClampsWhatTheUpgradeAdds)
{
    // mod2Dest 500 and mod2Amount -7 lie far outside the ranges of the targets they migrate to.
    auto tree = makeTree (1, { { "mod2Dest", 500.0 }, { "mod2Amount", -7.0 } });
    velmora::sanitiseStateTree (tree, host.tree);

    const auto* dest = host.tree.getParameter ("mod2Target1Dest");
    ASSERT_NE (dest, nullptr);
    // The destination clamps to the top of its parameter's range.
    EXPECT_DOUBLE_EQ (*valueOf (tree, "mod2Target1Dest"), dest->getNormalisableRange().end);
    EXPECT_DOUBLE_EQ (*valueOf (tree, "mod2Target1Depth"), -1.0);
    EXPECT_DOUBLE_EQ (*valueOf (tree, "mod2Dest"), 500.0) << "the legacy child names no parameter";
}
} // namespace
