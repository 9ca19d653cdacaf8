#pragma once

// A preset browser on a small fixture catalogue, with a private home whose
// user preset folder the tests fill, and the editor's callbacks recorded.

#include "support/EditorFixture.h"

#include "ui/editor/BrowseBody.h"
#include "ui/editor/EditorActions.h"
#include "ui/editor/PresetReadCache.h"

#include <cstring>

namespace velmora::test
{

// Five factory entries over embedded files (one of them missing), with tags
// and descriptions of the tests' own.
inline constexpr const char* kFixtureManifest = R"(<?xml version="1.0" encoding="UTF-8"?>
<presetManifest version="1">
  <category id="bass" name="BASS" displayCount="3">
    <preset xml="init_reese.xml" displayName="Wide Reese" tags="reese, bass">
      <description>Two saws beating against each other</description>
    </preset>
    <preset xml="init_sub.xml" displayName="Deep Sub" tags="sub">
      <description>A pure sine under everything</description>
    </preset>
    <preset xml="missing_file.xml" displayName="Ghost" tags="bass"/>
  </category>
  <category id="leads" name="LEADS" displayCount="2">
    <preset xml="acid_lead_303.xml" displayName="Acid Lead" tags="lead, acid">
      <description>Squelchy and bright</description>
      <tryThis><action>Open the filter</action></tryThis>
    </preset>
    <preset xml="init_clean.xml" displayName="init clean" tags="init"/>
  </category>
</presetManifest>
)";

// Every field of an entry or a detail on one line, so that a comparison
// names what differs.
juce::String describe (const presets::PresetEntry& entry);
juce::String describe (const ui::views::PresetDetail& detail);

// How many preset documents the browsers of this process have parsed so far
// (take differences: other tests parse too).
int presetParses();

// What a browser shows of its user folder against a fresh read of each file:
// every user entry as readUserPresetEntry reads its file now, in natural
// order of names; what the search and the tag filter look through; and the
// detail column of every row as readPresetDetail reads it now.
void expectBrowserShowsTheFilesAsTheyAre (ui::views::BrowseView& view);

class BrowserTest : public skelda::widgets::test::KitTest
{
protected:
    BrowserTest() { userFolder.createDirectory(); }

    ui::views::BrowseView& openBrowser()
    {
        view = std::make_unique<ui::views::BrowseView> (processor, catalogue);
        view->setBounds (0, 0, 1336, 776);
        view->onClose = [this] { ++closes; };
        view->onPresetLoaded = [this] (juce::String id) { loaded.add (id); };
        view->onRequestReplacement = [this] (std::function<void()> action)
        {
            ++requests;
            pending = std::move (action);
        };
        return *view;
    }

    ui::views::BrowseView::Impl& body() { return view->getBody(); }

    juce::File writeUserFile (const juce::String& fileName, const juce::String& text)
    {
        auto file = userFolder.getChildFile (fileName);
        file.replaceWithText (text);
        return file;
    }

    // A user preset: the default parameters with these PARAM rows and root attributes.
    juce::File writeUserPreset (const juce::String& fileName, const juce::String& rootAttributes,
                                const juce::String& params = {})
    {
        return writeUserFile (fileName, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PARAMS " + rootAttributes + ">"
                                            + params + "</PARAMS>\n");
    }

    void search (const juce::String& text)
    {
        body().getSearchField().setText (text, true);
        settle(); // the field reports text changes through the message loop
    }

    int resultIndexOf (const juce::String& displayName)
    {
        const auto& entries = body().getResults().getEntries();
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].displayName == displayName)
                return (int) i;
        return -1;
    }

    juce::StringArray resultNames()
    {
        juce::StringArray names;
        for (const auto& entry : body().getResults().getEntries())
            names.add (entry.displayName);
        return names;
    }

    int categoryIndexOf (const juce::String& id)
    {
        const auto& rows = body().getRail().getCategories();
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].id == id)
                return (int) i;
        return -1;
    }

    float units (const juce::String& id) { return processor.parameters.getRawParameterValue (id)->load(); }

    PrivateHome home;
    juce::File userFolder = ui::EditorActions::userPresetFolder();
    VelmoraAudioProcessor processor;
    presets::Catalogue catalogue { kFixtureManifest, (int) std::strlen (kFixtureManifest) };
    std::unique_ptr<ui::views::BrowseView> view;

    int closes = 0;
    int requests = 0;
    juce::StringArray loaded;
    std::function<void()> pending;
};

} // namespace velmora::test
