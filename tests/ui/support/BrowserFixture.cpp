/*
 * Test helpers that check a preset browser view against the preset files on disk. Each describe
 * overload flattens an entry or a detail into one string, so two readings compare in a single
 * EXPECT_EQ and a failure prints every field. expectBrowserShowsTheFilesAsTheyAre re-reads each
 * user entry's file and compares it with three things: the browser's list, what the shared read
 * cache last stored for that entry, and what the detail panel shows for each row. presetParses
 * exposes the cache's parse counter.
 */
#include "support/BrowserFixture.h"

#include <gtest/gtest.h>

namespace velmora::test
{

juce::String describe (const presets::PresetEntry& entry)
{
    juce::String text;
    text << entry.xml << " | " << entry.displayName << " | " << entry.description << " | "
         << entry.tags.joinIntoString (",") << " | " << entry.tryThis.joinIntoString (",") << " | preview "
         << entry.previewSource << " | " << (entry.available ? "available" : "unavailable")
         << (entry.flagship ? " | flagship" : "");
    // Signature pairs are appended in iteration order, so the same pairs in a different order give
    // a different string.
    for (const auto& [label, value] : entry.signature)
        text << " | " << label << "=" << value;
    return text;
}

juce::String describe (const ui::views::PresetDetail& detail)
{
    juce::String text;
    text << detail.tags.joinIntoString (",") << " | " << detail.blocks.joinIntoString (",") << " |";
    for (const auto& route : detail.routes)
        text << ' ' << route.source << ">" << route.destination << " " << juce::String (route.depth, 6);
    text << " |";
    for (const auto& macro : detail.macros)
        text << ' ' << macro.name << ":" << macro.assignment << ":" << juce::String (macro.depth, 6) << ":"
             << juce::String (macro.value, 6) << (macro.assigned ? ":assigned" : "");
    text << " | " << detail.author << " | " << detail.date << " | " << detail.pack;
    return text;
}

int presetParses() { return ui::views::PresetReadCache::getParseCount(); }

void expectBrowserShowsTheFilesAsTheyAre (ui::views::BrowseView& view)
{
    auto& body = view.getBody();
    // A juce::SharedResourcePointer shares one instance among all live pointers, so this reaches
    // the cache the view filled rather than a new one.
    const juce::SharedResourcePointer<ui::views::PresetReadCache> reads;
    const auto& entries = body.getUserEntries();

    for (size_t i = 0; i < entries.size(); ++i)
    {
        const auto& entry = entries[i];
        SCOPED_TRACE (entry.xml);
        const auto fresh = ui::views::readUserPresetEntry (juce::File (entry.xml));
        const auto freshDetail = ui::views::readPresetDetail (&fresh);
        EXPECT_EQ (describe (entry), describe (fresh));
        if (i > 0)
        {
            // compareNatural with false ignores case, so "pad 2" may come before "Pad 10".
            EXPECT_LE (entries[i - 1].displayName.compareNatural (entry.displayName, false), 0) << "in natural order";
        }

        const auto& searched = reads->lastRead (entry);
        EXPECT_EQ (describe (searched.entry), describe (fresh));
        EXPECT_EQ (describe (searched.detail), describe (freshDetail));
        EXPECT_EQ (searched.searchText, ui::views::presetSearchText (fresh, freshDetail));
    }

    // The detail column, row by row.
    const auto& rows = body.getRail().getCategories();
    // Looks up the user category by id. If no row matches, nothing is selected and the size
    // assertion below fails.
    for (int i = 0; i < (int) rows.size(); ++i)
        if (rows[(size_t) i].id == "__user__")
            body.selectCategory (i);
    ASSERT_TRUE (body.getSearchField().getText().isEmpty()) << "no search hides a row";
    const auto& results = body.getResults().getEntries();
    ASSERT_EQ (results.size(), entries.size()) << "the USER category lists every user entry";
    for (int row = 0; row < (int) results.size(); ++row)
    {
        // Selecting each row in turn makes the detail panel load it, and that detail is then
        // compared with a fresh read of the same file.
        body.selectResult (row);
        const auto* shown = body.getDetailPanel().getEntry();
        ASSERT_NE (shown, nullptr);
        SCOPED_TRACE (shown->xml);
        const auto fresh = ui::views::readUserPresetEntry (juce::File (shown->xml));
        EXPECT_EQ (describe (body.getDetailPanel().getDetail()), describe (ui::views::readPresetDetail (&fresh)));
    }
}

} // namespace velmora::test
