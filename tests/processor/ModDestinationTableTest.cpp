/*
 * Checks the table that maps parameter IDs to modulation destination numbers. It covers
 * exact-match lookups, one row per destination that has a parameter, and agreement with the
 * layout's parameters and the destination choice names. A lookup that finds no row returns 0, the
 * "off" destination.
 */
#include "processor/ModDestinationTable.h"
#include "processor/ParameterTables.h"
#include "support/LayoutHost.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using velmora::kModDestinationTable;
using velmora::modDestinationForParamId;

TEST (ModDestinationTable, LooksUpParameterIdsExactly)
{
    // Matching is exact, byte for byte. A change of case, a trailing space, an ID of a parameter
    // that is not a destination, and the empty string all give 0.
    struct Case { const char* id; int destination; };
    const Case cases[] = {
        { "filterCutoff", 1 },    { "drive", 2 },           { "filterReso", 14 },     { "filterEnvAmount", 15 },
        { "lfo1Rate", 17 },       { "lfo1Depth", 18 },      { "outputGain", 19 },     { "feedbackAmount", 28 },
        { "osc1Semitone", 55 },   { "osc2Fine", 58 },       { "macro4Value", 54 },    { "osc1DcwSustain", 37 },
        { "osc2DcwAttack", 39 },  { "ampRelease", 46 },     { "filterAttack", 47 },   { "postEqNotchHz", 34 },
        // Not destinations, misspelt or empty: 0.
        { "filtercutoff", 0 },    { "FilterCutoff", 0 },    { "filterCutoff ", 0 },   { "stereoWidth", 0 },
        { "driveMix", 0 },        { "lfo1Phase", 0 },       { "velToAmpEnv", 0 },     { "noiseHpf", 0 },
        { "subDriveSend", 0 },    { "", 0 },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (modDestinationForParamId (c.id), c.destination) << c.id;
        EXPECT_EQ (modDestinationForParamId (juce::String (c.id)), c.destination) << c.id;
    }
    // A null C string also gives 0.
    EXPECT_EQ (modDestinationForParamId ((const char*) nullptr), 0);
}

TEST (ModDestinationTable, EveryDestinationWithAParameterHasExactlyOneRow)
{
    std::map<int, int> rowsPerDestination;
    std::set<std::string> ids;
    for (const auto& row : kModDestinationTable)
    {
        ++rowsPerDestination[row.destination];
        EXPECT_TRUE (ids.insert (row.parameterId).second) << "listed twice: " << row.parameterId;
    }
    // If every row has its own destination, the number of distinct destinations equals the number
    // of rows.
    EXPECT_EQ (rowsPerDestination.size(), kModDestinationTable.size()) << "only destinations 0 to 58";
    for (int d = 0; d <= 58; ++d)
    {
        // Destinations 0 to 58 are 59 numbers. Leaving out 0, 3 and 7, a passing table has one row
        // each for the other 56.
        const bool hasParameter = d != 0 && d != 3 && d != 7; // "off", "amp" and "pitch" have none
        EXPECT_EQ (rowsPerDestination[d], hasParameter ? 1 : 0) << "destination " << d;
    }
}

TEST (ModDestinationTable, RowsNameLayoutParametersAndAgreeWithTheDestinationChoices)
{
    // Sets up JUCE's message manager for as long as the test runs.
    juce::ScopedJuceInitialiser_GUI gui;
    velmora::test::LayoutHost host;

    for (const auto& row : kModDestinationTable)
        EXPECT_NE (host.tree.getParameter (row.parameterId), nullptr) << row.parameterId;

    // No parameter of the layout routes to "amp" or "pitch", and every one
    // that routes somewhere does so through its row.
    int routed = 0;
    for (auto* parameter : host.getParameters())
    {
        const auto id = dynamic_cast<juce::RangedAudioParameter&> (*parameter).getParameterID();
        const int d = modDestinationForParamId (id);
        EXPECT_NE (d, 3) << id;
        EXPECT_NE (d, 7) << id;
        routed += d != 0 ? 1 : 0;
    }
    // Each row names a layout parameter and the IDs are unique. If the counts are equal, no
    // parameter outside the table resolves to a destination.
    EXPECT_EQ (routed, (int) kModDestinationTable.size());

    // The destination choice list names the same number: spot checks of its text.
    const auto& names = velmora::choiceList (velmora::ChoiceList::modDestinations);
    // 59 names, one for each destination from 0 to 58, so a destination number indexes the list
    // directly.
    ASSERT_EQ (names.size(), 59);
    struct Case { const char* id; const char* name; };
    for (const auto& c : { Case { "filterCutoff", "cutoff" }, Case { "osc2PhaseOffset", "osc2 phase" },
                           Case { "postEqNotchHz", "eq notch hz" }, Case { "filterRelease", "filter rel" },
                           Case { "macro1Value", "macro 1" }, Case { "osc2Semitone", "osc2 semi" } })
        EXPECT_EQ (names[modDestinationForParamId (c.id)], c.name) << c.id;
}
