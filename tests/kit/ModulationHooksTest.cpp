/*
 * Tests for the modulation hooks of Knob and the DepthSliderItem row its context menu carries: how
 * drag descriptions name sources, which sources knobs and scrub fields accept, which menu items
 * each hook brings and in what order, how the depth row labels, maps, drags and paints, and how
 * tooltips gain a modulation or routing hint. describe flattens a menu into one string per entry
 * so whole menus compare as vectors, findItem and depthRowOf pick out single entries, and DepthLog
 * records in order what depth hooks were asked to do.
 */
#include "kit/DepthSliderItem.h"
#include "kit/Typography.h"
#include "kit/Knob.h"
#include "kit/ModulationHooks.h"
#include "kit/support/KitFixture.h"

namespace skelda::widgets::test
{
namespace
{
namespace ids_ = modulation::menu_ids;

// One line per top-level menu entry: "---" for a separator, "# text" for a
// section header, "[row 300]" for the depth row, "> text" for a submenu and
// "id text" for an item.
std::vector<std::string> describe (const juce::PopupMenu& menu)
{
    std::vector<std::string> lines;
    // Separators and section headers are tested before custom components, and those before
    // submenus, so each entry is written in the first form that matches and a depth row shows as
    // "[row id]".
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        juce::String line;
        if (item.isSeparator)
            line = "---";
        else if (item.isSectionHeader)
            line = "# " + item.text;
        else if (item.customComponent != nullptr)
            line = "[row " + juce::String (item.itemID) + "]";
        else if (item.subMenu != nullptr)
            line = "> " + item.text;
        else
            line = juce::String (item.itemID) + " " + item.text;
        lines.push_back (line.toStdString());
    }
    return lines;
}

const juce::PopupMenu::Item* findItem (const juce::PopupMenu& menu, const std::function<bool (const juce::PopupMenu::Item&)>& test)
{
    // Returns the first top-level entry that passes the test; the pointer refers to an item inside
    // menu, so the menu must stay alive while it is used.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (test (it.getItem()))
            return &it.getItem();
    return nullptr;
}

DepthSliderItem* depthRowOf (const juce::PopupMenu& menu)
{
    const auto* item = findItem (menu, [] (const auto& i) { return i.customComponent != nullptr; });
    // Yields null when there is no custom entry or when that entry is not a DepthSliderItem.
    return item != nullptr ? dynamic_cast<DepthSliderItem*> (item->customComponent.get()) : nullptr;
}

// What the depth hooks of a control saw, in order.
struct DepthLog
{
    std::vector<std::string> calls;
    // The value get() returns; tests change it to see how a row shows depths outside its range.
    float depth = 0.35f;

    // Each hook captures this, so every call reads from or appends to this log, and the optional
    // tag lets two sets of hooks be told apart in one call list.
    std::function<float()> get() { return [this] { return depth; }; }
    std::function<void()> begin (std::string tag = "begin") { return [this, tag] { calls.push_back (tag); }; }
    std::function<void (float)> set (std::string tag = "set")
    {
        // Depth is written with three decimals, so 0.5 is logged as "set 0.500".
        return [this, tag] (float d) { calls.push_back (tag + " " + juce::String (d, 3).toStdString()); };
    }
    std::function<void()> end (std::string tag = "end") { return [this, tag] { calls.push_back (tag); }; }
};

juce::StringArray sixteenNames()
{
    // Sixteen names for sources 1 to 16, which the knob's submenu shows with ids 101 to 116.
    juce::StringArray names;
    for (int i = 1; i <= 16; ++i)
        names.add ("Source " + juce::String (i));
    return names;
}

juce::MouseEvent eventAt (juce::Component& target, float x)
{
    // A left-button event at (x, 12), the vertical centre of a 24 px high row, with a click count
    // of 1.
    return makeMouseEvent (target, { { x, 12.0f }, juce::ModifierKeys::leftButtonModifier, { x, 12.0f }, {}, 1, false });
}
} // namespace

using ModulationHooks = KitTest;

TEST_F (ModulationHooks, DragDescriptionsNameSourcesByIndexOrExactId)
{
    struct Case
    {
        juce::var description;
        int knob;  // highest source 16
        int scrub; // highest source 7
    };
    // An int or int64 is taken as the source index unchanged, even 0, 17 or -2. A string must
    // equal a known id exactly, with no change of case and no trailing space, and an id above the
    // given highest gives 0, as filterEnv (8) does against the scrub field's 7. Doubles, bools,
    // numeric strings, empty strings and void give 0.
    const Case cases[] = {
        { 9, 9, 9 }, // an integer is the index itself, accepted or not
        { 1, 1, 1 },
        { 16, 16, 16 },
        { 0, 0, 0 },
        { 17, 17, 17 },
        { -2, -2, -2 },
        { juce::var (juce::int64 (5)), 5, 5 },
        { "velocity", 1, 1 },
        { "dcw2Env", 7, 7 },
        { "filterEnv", 8, 0 }, // beyond the scrub field's ids
        { "ampEnv", 9, 0 },
        { "macro4", 16, 0 },
        { "AmpEnv", 0, 0 }, // wrong case
        { "ampenv", 0, 0 },
        { "ampEnv ", 0, 0 },
        { "9", 0, 0 },
        { "", 0, 0 },
        { juce::var(), 0, 0 },
        { 9.0, 0, 0 },
        { true, 0, 0 },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (modulation::sourceFromDescription (c.description, modulation::highestKnobSource), c.knob)
            << c.description.toString();
        EXPECT_EQ (modulation::sourceFromDescription (c.description, modulation::highestScrubFieldSource), c.scrub)
            << c.description.toString();
    }

    // A source is accepted only from 1 up to the given highest, so 8 passes for a knob (16) but
    // not for the scrub field (7).
    for (const auto& [source, knob, scrub] : { std::tuple { 0, false, false }, std::tuple { 1, true, true },
                                               std::tuple { 7, true, true }, std::tuple { 8, true, false },
                                               std::tuple { 16, true, false }, std::tuple { 17, false, false } })
    {
        EXPECT_EQ (modulation::isAcceptedSource (source, modulation::highestKnobSource), knob) << source;
        EXPECT_EQ (modulation::isAcceptedSource (source, modulation::highestScrubFieldSource), scrub) << source;
    }
}

TEST_F (ModulationHooks, KnobsAcceptDropsOfSourcesOneToSixteenOnlyWhenDropsAreOn)
{
    Knob knob (KnobSize::medium, false, false);
    juce::Component source;
    const auto details = [&] (juce::var description)
    { return juce::DragAndDropTarget::SourceDetails (description, &source, {}); };

    // Drops are refused until setAcceptsModulationDrops (true), even for a valid id.
    EXPECT_FALSE (knob.isInterestedInDragSource (details ("ampEnv")));
    knob.setAcceptsModulationDrops (true);
    EXPECT_TRUE (knob.isInterestedInDragSource (details ("ampEnv")));
    // Once drops are on, ids and integer indexes from 1 to 16 are accepted, while a wrong-case id,
    // 17 and 0 are refused.
    EXPECT_TRUE (knob.isInterestedInDragSource (details (9)));
    EXPECT_TRUE (knob.isInterestedInDragSource (details (16)));
    EXPECT_FALSE (knob.isInterestedInDragSource (details ("AmpEnv")));
    EXPECT_FALSE (knob.isInterestedInDragSource (details (17)));
    EXPECT_FALSE (knob.isInterestedInDragSource (details (0)));
}

TEST_F (ModulationHooks, FullyWiredModulatedKnobMenuInOrder)
{
    Knob knob (KnobSize::medium, false, false);
    DepthLog log;
    // Every hook is wired and the knob is marked modulated, so the menu shows all of its items.
    knob.setModulationSourceMenu (sixteenNames(), [] (int) {});
    knob.setModulationSummary ([] { return juce::String ("LFO 1 +35%"); }, [] {});
    knob.setModulationDepthAccess (log.get(), log.begin(), log.set(), log.end());
    knob.setOnToggleMidiLearn ([] {});
    knob.setOnRevealInMatrix ([] {});
    knob.setModulated (true);

    // The summary header, depth row (id 300), source submenu and Remove modulation (8) come first,
    // then MIDI learn (2), the four value items (3 to 6) and Reveal in matrix (7), with separators
    // between the groups.
    const std::vector<std::string> expected {
        "# LFO 1 +35%", "[row 300]", "---", "> Modulate from", "8 Remove modulation", "---",
        "2 MIDI learn", "3 Reset to default", "4 Copy value", "5 Paste value", "6 Enter value...",
        "---", "7 Reveal in matrix",
    };
    const auto menu = knob.buildContextMenu();
    EXPECT_EQ (describe (menu), expected);

    const auto* sub = findItem (menu, [] (const auto& i) { return i.subMenu != nullptr; });
    ASSERT_NE (sub, nullptr);
    const auto sources = describe (*sub->subMenu);
    ASSERT_EQ (sources.size(), 16u);
    // Submenu entries take ids of 100 plus the source number, so source 1 is 101 and source 16 is
    // 116.
    EXPECT_EQ (sources.front(), "101 Source 1");
    EXPECT_EQ (sources.back(), "116 Source 16");

    // While learning is pending, item 2 keeps its id but reads "Cancel MIDI learn" instead of
    // "MIDI learn".
    knob.setMidiLearnPending (true);
    const auto pending = describe (knob.buildContextMenu());
    EXPECT_NE (std::find (pending.begin(), pending.end(), "2 Cancel MIDI learn"), pending.end());
    EXPECT_EQ (std::find (pending.begin(), pending.end(), "2 MIDI learn"), pending.end());
}

TEST_F (ModulationHooks, MenuItemsFollowTheHooksThatAreSet)
{
    struct Case
    {
        const char* name;
        // Puts onto a fresh knob only the hooks that the case is about.
        std::function<void (Knob&)> wire;
        std::vector<std::string> expected;
    };

    const std::vector<std::string> plain { "3 Reset to default", "4 Copy value", "5 Paste value", "6 Enter value..." };
    // Builds an expected menu as before, then the four plain items, then after.
    const auto with = [&plain] (std::vector<std::string> before, std::vector<std::string> after = {})
    {
        before.insert (before.end(), plain.begin(), plain.end());
        before.insert (before.end(), after.begin(), after.end());
        return before;
    };

    // In these cases, the submenu needs both names and a chooser, and the header and the separator
    // after the modulation group appear only for a non-empty summary. Remove modulation appears
    // only when setModulationSummary gets a second callback, the depth row needs a get hook, and
    // an extender's items follow everything else after a separator.
    const Case cases[] = {
        { "no hooks", [] (Knob&) {}, plain },
        { "names without a chooser", [] (Knob& k) { k.setModulationSourceMenu (sixteenNames(), nullptr); }, plain },
        { "chooser without names", [] (Knob& k) { k.setModulationSourceMenu ({}, [] (int) {}); }, plain },
        { "not modulated: only the submenu",
          [] (Knob& k)
          {
              k.setModulationSourceMenu (sixteenNames(), [] (int) {});
              k.setModulationSummary ([] { return juce::String(); }, [] {});
          },
          with ({ "> Modulate from" }) },
        { "summary without depth access",
          [] (Knob& k)
          {
              k.setModulationSourceMenu (sixteenNames(), [] (int) {});
              k.setModulationSummary ([] { return juce::String ("Key"); }, nullptr);
          },
          with ({ "# Key", "> Modulate from", "---" }) },
        { "depth row needs both get and set",
          [] (Knob& k)
          {
              k.setModulationSourceMenu (sixteenNames(), [] (int) {});
              k.setModulationSummary ([] { return juce::String ("Key"); }, [] {});
              k.setModulationDepthAccess (nullptr, [] {}, [] (float) {}, [] {});
          },
          with ({ "# Key", "> Modulate from", "8 Remove modulation", "---" }) },
        { "extender after a separator",
          [] (Knob& k)
          {
              k.setOnRevealInMatrix ([] {});
              k.setContextMenuExtender ([] (juce::PopupMenu& m) { m.addItem (900, "Learn more"); });
          },
          with ({}, { "---", "7 Reveal in matrix", "---", "900 Learn more" }) },
    };

    for (const auto& c : cases)
    {
        Knob knob (KnobSize::medium, false, false);
        c.wire (knob);
        EXPECT_EQ (describe (knob.buildContextMenu()), c.expected) << c.name;
    }
}

TEST_F (ModulationHooks, DepthRowCarriesColourDepthAndCopiesOfTheHooks)
{
    Knob knob (KnobSize::medium, false, true);
    DepthLog log;
    // 1.7 lies above the row's range, so the row shows 1.0.
    log.depth = 1.7f; // shown clamped
    knob.setModulationSourceMenu (sixteenNames(), [] (int) {});
    knob.setModulationSummary ([] { return juce::String ("Key"); }, [] {});
    knob.setModulationDepthAccess (log.get(), log.begin ("old begin"), log.set ("old set"), log.end ("old end"));

    const auto menu = knob.buildContextMenu();
    // The row is read from the menu just built, with its depth and colour fixed when that menu was
    // made.
    auto* row = depthRowOf (menu);
    ASSERT_NE (row, nullptr);
    EXPECT_EQ (row->getDepth(), 1.0f);
    // Without a colour provider, the row falls back to white.
    EXPECT_EQ (row->getColour(), juce::Colours::white); // no colour provider

    // Replacing the knob's hooks while the menu is open leaves the row alone.
    knob.setModulationDepthAccess (log.get(), log.begin ("new begin"), log.set ("new set"), log.end ("new end"));
    // Gives the row its 200 by 24 size so track() reports known geometry before the events.
    row->setBounds (0, 0, 200, 24);
    // Halfway from the centre to the right end of the track maps to +0.5.
    const auto halfway = row->track().centreX + row->track().half / 2.0f;
    row->mouseDown (eventAt (*row, halfway));
    row->mouseUp (eventAt (*row, halfway));
    // The row calls the hooks it was built with: the press begins and sets 0.5, the release only
    // ends, and the new hooks are never called.
    EXPECT_EQ (log.calls, (std::vector<std::string> { "old begin", "old set 0.500", "old end" }));

    // The provider is read when a menu is built, so only the next menu's row takes the new colour.
    knob.setModulationColourProvider ([] { return juce::Colour (0xff20c0a0); });
    const auto colouredMenu = knob.buildContextMenu();
    auto* coloured = depthRowOf (colouredMenu);
    ASSERT_NE (coloured, nullptr);
    EXPECT_EQ (coloured->getColour(), juce::Colour (0xff20c0a0));
}

TEST_F (ModulationHooks, DepthRowLabelsRoundToWholePercentages)
{
    // Depth times 100 is rounded to a whole number and signed. -0.004 gives -0.4, which rounds to
    // 0 and shows "+0%", -0.006 rounds to "-1%", and 0.125 gives 12.5, which rounds up to "+13%".
    const std::pair<float, const char*> cases[] = {
        { 0.35f, "+35%" }, { 0.0f, "+0%" }, { -0.2f, "-20%" }, { -0.004f, "+0%" },
        { -0.006f, "-1%" }, { 1.0f, "+100%" }, { -1.0f, "-100%" }, { 0.125f, "+13%" },
    };
    for (const auto& [depth, label] : cases)
        EXPECT_EQ (DepthSliderItem::labelFor (depth), label) << depth;
}

TEST_F (ModulationHooks, DepthRowMapsItsTrackToMinusOneToOne)
{
    DepthLog log;
    // A depth of -3 is clamped to -1, and transparent black is replaced by white, as the checks
    // below show.
    DepthSliderItem row (juce::Colours::transparentBlack, -3.0f, log.begin(), log.set(), log.end());
    EXPECT_EQ (row.getWidth(), 200);
    EXPECT_EQ (row.getHeight(), 24);
    EXPECT_EQ (row.getDepth(), -1.0f);
    EXPECT_EQ (row.getColour(), juce::Colours::white);
    // A release on the row closes the menu even when the press that opened
    // the menu happened elsewhere.
    EXPECT_TRUE (row.isTriggeredAutomatically());

    // The track runs from 8 px in to 8 px short of the label, which keeps
    // the row's right end for the widest percentage.
    const auto track = row.track();
    const auto label = row.labelArea();
    EXPECT_FLOAT_EQ (track.left, 8.0f);
    EXPECT_FLOAT_EQ (track.half, track.width / 2.0f);
    EXPECT_FLOAT_EQ (track.centreX, track.left + track.half);
    EXPECT_FLOAT_EQ (track.centreY, 12.0f);
    EXPECT_FLOAT_EQ (label.getX(), track.left + track.width + 8.0f);
    // The label ends 8 px short of the 200 px row, mirroring the track's 8 px left inset.
    EXPECT_FLOAT_EQ (label.getRight(), 192.0f);
    // The label area is wide enough for "-100%" in fontFor (6), the widest label the -1 to 1 range
    // produces.
    EXPECT_GE (label.getWidth(), fontFor (6).getStringWidthFloat ("-100%"));
    EXPECT_GT (track.width, 120.0f);

    // Press, drag (beyond the track, clamped), release: one begin and one end.
    row.mouseDown (eventAt (row, track.centreX));
    // Pressing at the track's centre begins the drag and sets 0.
    EXPECT_TRUE (row.isDragging());
    row.mouseDrag (eventAt (row, track.centreX - track.half / 2.0f));
    // x 400 lies past the right end, so the depth clamps to 1.0, and the release after it logs end
    // but no further set.
    row.mouseDrag (eventAt (row, 400.0f));
    row.mouseUp (eventAt (row, 400.0f));
    EXPECT_FALSE (row.isDragging());
    EXPECT_EQ (log.calls, (std::vector<std::string> { "begin", "set 0.000", "set -0.500", "set 1.000", "end" }));

    // A release without a press on the row ends no drag.
    log.calls.clear();
    row.mouseUp (eventAt (row, 10.0f));
    EXPECT_TRUE (log.calls.empty());

    // A row too narrow for a track still maps without dividing by zero.
    row.setSize (10, 24);
    // x 20 lies right of the whole 10 px row, so the depth clamps to 1.
    row.setDepthFromX (20.0f);
    EXPECT_EQ (row.getDepth(), 1.0f);
}

TEST_F (ModulationHooks, DepthRowPaintsTrackFillThumbAndLabel)
{
    // Null hooks are accepted for a row that is only painted.
    DepthSliderItem row (juce::Colour (0xff3080ff), -0.5f, nullptr, nullptr, nullptr);
    // The track and the label take the text colour of the menu the row is in
    // (a light menu would lose them in white).
    const juce::Colour ink (0xff0a1210);
    row.setColour (juce::PopupMenu::textColourId, ink);
    RecordingContext context;
    juce::Graphics g (context);
    row.paint (g);

    const auto fills = context.fills();
    ASSERT_GE (fills.size(), 4u);
    // Fills come in paint order: track, centre mark, depth fill and thumb.
    EXPECT_EQ (fills[0].colour(), ink.withAlpha (0.18f));                               // track
    EXPECT_EQ (fills[1].colour(), ink.withAlpha (0.35f));                               // centre mark
    EXPECT_EQ (fills[2].colour(), juce::Colour (0xff3080ff).withAlpha (0.85f));         // fill
    const auto track = row.track();
    // Depth -0.5 puts the thumb half of half the track left of centre, so the fill runs from there
    // to the centre.
    const auto thumbX = track.centreX - track.half / 2.0f;
    EXPECT_FLOAT_EQ (fills[2].bounds().getX(), thumbX);                                 // from the thumb ...
    EXPECT_FLOAT_EQ (fills[2].bounds().getRight(), track.centreX);                      // ... to the centre
    EXPECT_EQ (fills[3].colour(), juce::Colour (0xff3080ff));                           // thumb
    EXPECT_FLOAT_EQ (fills[3].bounds().getCentreX(), thumbX);
    EXPECT_FLOAT_EQ (fills[3].bounds().getCentreY(), 12.0f);
    // The thumb is 10 px across, centred on thumbX and on the row's vertical centre.
    EXPECT_EQ (fills[3].bounds().getWidth(), 10.0f);

    const auto glyphs = context.glyphs();
    EXPECT_EQ (glyphs.size(), 4u); // "-50%"
    // Every glyph of the label uses the menu's text colour.
    for (const auto& glyph : glyphs)
        EXPECT_EQ (glyph.colour(), ink);

    // At either end the thumb stays clear of the label's area.
    for (const auto depth : { 1.0f, -1.0f })
    {
        DepthSliderItem end (juce::Colour (0xff3080ff), depth, nullptr, nullptr, nullptr);
        // The thumb's right edge, 5 px past its centre, must lie left of the label both at depth 1
        // and at -1.
        EXPECT_LT (end.track().centreX + end.track().half * depth + 5.0f, end.labelArea().getX()) << depth;
    }
}

TEST_F (ModulationHooks, TooltipsJoinTheBaseAndTheModulationHint)
{
    struct Case
    {
        const char* name;
        juce::String base;
        juce::String summary;
        bool modulated;
        bool routing;
        juce::String expected;
    };
    // When modulated with a non-empty summary, the tooltip adds a line of summary plus a hint,
    // with no newline when there is no base. Routing mode replaces that line with its own text
    // even when not modulated, and in every other case only the base shows.
    const Case cases[] = {
        { "plain", "Cutoff", {}, false, false, "Cutoff" },
        { "modulated", "Cutoff", "LFO 1 +20%", true, false, "Cutoff\nLFO 1 +20%  -  Cmd-drag to adjust, right-click for slots" },
        { "modulated without base", {}, "LFO 1 +20%", true, false, "LFO 1 +20%  -  Cmd-drag to adjust, right-click for slots" },
        { "summary but not modulated", "Cutoff", "LFO 1 +20%", false, false, "Cutoff" },
        { "modulated, empty summary", "Cutoff", {}, true, false, "Cutoff" },
        { "routing wins", "Cutoff", "LFO 1 +20%", true, true, "Cutoff\nRouting mode - drag to set depth, Esc to exit" },
        { "routing without base", {}, {}, false, true, "Routing mode - drag to set depth, Esc to exit" },
    };

    for (const auto& c : cases)
    {
        Knob knob (KnobSize::medium, false, false);
        knob.setTooltip (c.base);
        knob.setModulationSummary ([summary = c.summary] { return summary; }, nullptr);
        knob.setModulated (c.modulated);
        if (c.routing)
            knob.enterRoutingMode (3, juce::Colours::orange, nullptr, nullptr, [] (float) {}, nullptr);
        // Leaving routing mode and clearing modulation restores the plain base tooltip.
        EXPECT_EQ (knob.getTooltip(), c.expected) << c.name;

        knob.exitRoutingMode();
        knob.setModulated (false);
        EXPECT_EQ (knob.getTooltip(), c.base) << c.name;
    }

    // The summary is read when the tooltip is rebuilt, not continuously.
    juce::String summary = "A";
    Knob knob (KnobSize::medium, false, true);
    // The tooltip built here reads "A", and changing summary afterwards leaves it unchanged until
    // setTooltip rebuilds it and reads "B".
    knob.setModulationSummary ([&summary] { return summary; }, nullptr);
    summary = "B";
    EXPECT_TRUE (knob.getTooltip().startsWith ("A"));
    knob.setTooltip ({});
    EXPECT_TRUE (knob.getTooltip().startsWith ("B"));
}

} // namespace skelda::widgets::test
