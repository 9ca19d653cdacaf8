/*
 * Tests the editor header: how the tempo chip's label, enabled state, text and tooltip follow the
 * sync switch and a host tempo, how text typed on the chip reaches the parameter, when the chip
 * repaints, how tempo and master gain are formatted and clamped, the preset name with its modified
 * marker, the meter track on each theme, child layout, button callbacks and the brand painting.
 * The fixture owns a header built on the fixture's processor and changes parameters in real units.
 * A fake play head feeds chosen tempos into real audio blocks; audio is prepared on the first such
 * block and released in the destructor only if it was started. Most tests call refreshBpm
 * themselves, while others pump the message loop until the editor's timer or a parameter listener
 * updates the chip.
 */
#include "support/EditorFixture.h"

#include "kit/support/MouseEvents.h"
#include "kit/support/PixelProbes.h"
#include "kit/support/RepaintCounter.h"
#include "support/TextContrast.h"
#include "ui/editor/BuiltInThemes.h"
#include "ui/editor/Header.h"
#include "ui/editor/Palette.h"

#include <limits>
#include <optional>

namespace velmora::test
{
namespace
{
using skelda::widgets::test::boundsOfPixels;
using skelda::widgets::test::hasAlphaAtLeast;
using skelda::widgets::test::paintToImage;

class HeaderTest : public EditorTest
{
protected:
    // 32 px is the header's row height; the 1336 width is the one the child offsets in
    // ChildrenSitAtTheirOffsetsInARowOf32 are measured against.
    HeaderTest() { header.setBounds (0, 0, 1336, 32); }

    // Takes a value in the parameter's own units, maps it to 0..1 through the parameter's range
    // and sets it with host notification, so listeners such as the header's chips hear the change.
    // The result of getParameter is not checked, so the id must name an existing parameter.
    void setUnits (const juce::String& id, float value)
    {
        auto* parameter = processor.parameters.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    // The sync switch is set in real units: 1 for on, 0 for off.
    void setSync (bool on) { setUnits ("lfo1Sync", on ? 1.0f : 0.0f); }

    // Runs one audio block under a host that reports this tempo (none when
    // empty) and returns the tempo the block published.
    std::optional<double> processWithHostTempo (std::optional<double> bpm)
    {
        // Prepared once, at 48 kHz with 64-sample blocks to match audioBuffer. The play head is
        // attached before the first block so processBlock can read the tempo from it.
        if (! audioStarted)
        {
            processor.prepareToPlay (48000.0, 64);
            processor.setPlayHead (&hostHead);
            audioStarted = true;
        }
        // Each call replaces the tempo; an empty optional makes the play head report a position
        // with no BPM at all.
        hostHead.bpm = bpm;
        // The block runs on silence, so audio left from an earlier call has no effect.
        audioBuffer.clear();
        juce::MidiBuffer midi;
        processor.processBlock (audioBuffer, midi);
        return processor.getHostTempo();
    }

    // Tears down only what processWithHostTempo set up. The play head is detached before hostHead,
    // a member, is destroyed after this body.
    ~HeaderTest() override
    {
        if (! audioStarted)
            return;
        processor.setPlayHead (nullptr);
        processor.releaseResources();
    }

    ui::Header header { processor };

private:
    // A play head whose position carries only a BPM, and only when one is set.
    struct HostTempoHead : juce::AudioPlayHead
    {
        std::optional<double> bpm;
        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo info;
            if (bpm)
                info.setBpm (*bpm);
            return info;
        }
    };

    HostTempoHead hostHead;
    // Two channels of 64 samples, the same block size that prepareToPlay is given.
    juce::AudioBuffer<float> audioBuffer { 2, 64 };
    // Guards the one-time preparation and tells the destructor whether anything needs releasing.
    bool audioStarted = false;
};

// Walks the chip through unsynced, synced with no host tempo, synced with a host tempo, and synced
// with a NaN host tempo. Only a usable host tempo makes the chip read-only.
TEST_F (HeaderTest, TempoChipFollowsSyncAndTheHostTempo)
{
    setUnits ("lfoSyncBpm", 98.5f);
    auto& chip = header.getBpmChip();

    setSync (false);
    header.refreshBpm();
    EXPECT_EQ (chip.getLabel(), "BPM");
    EXPECT_TRUE (chip.isEnabled());
    EXPECT_EQ (chip.getValueText(), "98.5");

    setSync (true);
    header.refreshBpm();
    EXPECT_EQ (chip.getLabel(), "SYNC");
    EXPECT_TRUE (chip.isEnabled()) << "no host tempo: the chip's own value is the tempo, and set here";
    EXPECT_EQ (chip.getValueText(), "98.5");
    EXPECT_EQ (chip.getTooltip(), "Sets the tempo while the host gives none. Click to edit.");

    // Publishes the tempo directly, without running an audio block.
    processor.publishHostTempo (128.5);
    header.refreshBpm();
    EXPECT_FALSE (chip.isEnabled());
    // 128.5 is shown as 129: from 100 up the chip shows whole BPM, below 100 one decimal, as 98.5
    // shows.
    EXPECT_EQ (chip.getValueText(), "129") << "whole BPM from 100 up";
    EXPECT_EQ (chip.getTooltip(), "Host tempo (read-only while sync is active)");

    processor.publishHostTempo (std::numeric_limits<double>::quiet_NaN());
    header.refreshBpm();
    EXPECT_TRUE (chip.isEnabled()) << "a nonsense host tempo counts as none";
    EXPECT_EQ (chip.getValueText(), "98.5");

    setSync (false);
    header.refreshBpm();
    EXPECT_EQ (chip.getLabel(), "BPM");
    EXPECT_EQ (chip.getTooltip(), "Internal tempo used for LFO sync. Click to edit.");
}

// Synced with no host tempo (the standalone, a host that reports none), the
// synced LFO, the arpeggiator and the pattern run at the chip's value: typing
// one sets it, and the chip shows it in its own format.
TEST_F (HeaderTest, TheSyncedChipWithoutAHostTempoSetsTheTempo)
{
    setUnits ("lfoSyncBpm", 98.5f);
    setSync (true);
    header.refreshBpm();
    auto& chip = header.getBpmChip();

    // A double-click at the chip's centre opens its inline text entry.
    skelda::widgets::test::SyntheticMouse (chip).doubleClick (chip.getLocalBounds().getCentre().toFloat());
    ASSERT_TRUE (chip.isEditing());
    chip.getEditor()->setText ("132");
    chip.getEditor()->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    // Return is handled asynchronously, so the message loop is pumped until the entry closes.
    ASSERT_TRUE (pumpUntil ([&] { return ! chip.isEditing(); })) << "Return never closed the tempo entry"; // the framework posts Return

    // The typed 132 lands on the tempo parameter in BPM.
    EXPECT_FLOAT_EQ (processor.parameters.getRawParameterValue ("lfoSyncBpm")->load(), 132.0f);
    header.refreshBpm();
    EXPECT_EQ (chip.getValueText(), "132");
    EXPECT_EQ (chip.getLabel(), "SYNC");
}

// The host tempo changes without a parameter change: the editor's timer is
// what notices it appear and go.
TEST_F (HeaderTest, TheEditorsTimerFollowsAHostTempoThatComesAndGoes)
{
    setUnits ("lfoSyncBpm", 98.5f);
    setSync (true);
    // No refreshBpm here: the editor's own timer has to bring the chip up to date.
    auto& chip = openEditor().getHeader().getBpmChip();
    EXPECT_TRUE (pumpUntil ([&] { return chip.getLabel() == "SYNC" && chip.isEnabled(); }));

    processor.publishHostTempo (128.5);
    EXPECT_TRUE (pumpUntil ([&] { return ! chip.isEnabled() && chip.getValueText() == "129"; }));

    // A host tempo of 0 counts as none, so the chip goes back to the parameter's 98.5 and becomes
    // editable again.
    processor.publishHostTempo (0.0);
    EXPECT_TRUE (pumpUntil ([&] { return chip.isEnabled() && chip.getValueText() == "98.5"; }));
}

// The editor's timer refreshes the chip 20 times a second: only a change of
// what it shows may repaint it.
TEST_F (HeaderTest, TheTempoChipRepaintsOnlyWhenItsTextOrStateChanges)
{
    // JUCE ignores repaint requests on a hidden component, so the header is shown first for the
    // counter to see any.
    header.setVisible (true);
    auto& chip = header.getBpmChip();
    setUnits ("lfoSyncBpm", 120.0f);
    setSync (true);
    processor.publishHostTempo (120.0);
    header.refreshBpm();
    // The counter is installed after the first refresh, so the starting state (synced, host 120,
    // showing "120") is not counted.
    auto& repaints = skelda::widgets::test::installRepaintCounter (chip);

    struct Step
    {
        const char* what;
        std::function<void()> change;
        bool repaints;
    };
    // The steps run in order, each starting from the state the previous one left. 120.02 still
    // formats as "120", so it must not repaint; 121 reads "121" and must. Once sync is off the
    // chip shows the parameter's 120, so a moving host tempo changes nothing on screen.
    const Step steps[] {
        { "nothing changed", [] {}, false },
        { "a host tempo that reads the same", [this] { processor.publishHostTempo (120.02); }, false },
        { "a host tempo that reads differently", [this] { processor.publishHostTempo (121.0); }, true },
        { "the same again", [] {}, false },
        { "the host tempo goes", [this] { processor.publishHostTempo (0.0); }, true },
        { "still none", [] {}, false },
        { "the host tempo comes back", [this] { processor.publishHostTempo (121.0); }, true },
        { "sync off", [this] { setSync (false); }, true },
        { "still off, host tempo moving", [this] { processor.publishHostTempo (140.0); }, false },
    };
    for (const auto& step : steps)
    {
        // Reset before each step so the count covers only this step's change and refresh.
        repaints.reset();
        step.change();
        header.refreshBpm();
        EXPECT_EQ (repaints.count() > 0, step.repaints) << step.what;
    }
    // After sync was turned off the chip shows the parameter's 120, not the host's 140.
    EXPECT_EQ (chip.getValueText(), "120");
}

// The play head is only valid inside processBlock, so the block publishes the
// tempo it saw for the header to read.
TEST_F (HeaderTest, AudioBlocksPublishOnlyASensibleHostTempo)
{
    // Only a finite, positive tempo is published: an absent tempo, 0 and infinity all give no host
    // tempo.
    EXPECT_EQ (processWithHostTempo (132.0), std::optional<double> (132.0));
    EXPECT_EQ (processWithHostTempo (std::nullopt), std::nullopt);
    EXPECT_EQ (processWithHostTempo (0.0), std::nullopt);
    EXPECT_EQ (processWithHostTempo (std::numeric_limits<double>::infinity()), std::nullopt);
}

// Synced, the chip shows the tempo the engine plays at: the host's, held to
// the engine's ceiling, or the parameter's when the host gives none it can use.
TEST_F (HeaderTest, TheSyncedChipShowsTheEnginesTempo)
{
    setUnits ("lfoSyncBpm", 98.5f);
    setSync (true);

    constexpr auto inf = std::numeric_limits<double>::infinity();
    struct Case { std::optional<double> hostBpm; const char* shown; };
    // Each case runs a real audio block. Tempos above 999 are held at "999". 5.0 shows "5.0" (one
    // decimal below 100). Negative, NaN, infinite or tiny values leave the parameter's 98.5;
    // 1e-300 and denorm_min become zero as a float.
    const Case cases[] {
        { 128.5, "129" },
        { 5.0, "5.0" },
        { 999.0, "999" },
        { 5000.0, "999" },
        { 1.0e12, "999" },
        { 1.0e300, "999" },
        { std::numeric_limits<double>::max(), "999" },
        { std::nullopt, "98.5" },
        { 0.0, "98.5" },
        { -120.0, "98.5" },
        { -1.0e300, "98.5" },
        { std::numeric_limits<double>::quiet_NaN(), "98.5" },
        { inf, "98.5" },
        { -inf, "98.5" },
        { 1.0e-300, "98.5" }, // zero as a float: no tempo for the engine either
        { std::numeric_limits<double>::denorm_min(), "98.5" },
    };
    for (const auto& c : cases)
    {
        // Names the host tempo being tried, or "none", in any failure message.
        SCOPED_TRACE (c.hostBpm ? juce::String (*c.hostBpm) : juce::String ("none"));
        processWithHostTempo (c.hostBpm);
        header.refreshBpm();

        const auto& chip = header.getBpmChip();
        EXPECT_EQ (chip.getValueText(), juce::String (c.shown));
        // The chip's text must equal the formatted tempo the engine actually plays at, so display
        // and playback cannot drift apart.
        EXPECT_EQ (chip.getValueText(), ui::Header::formatTempo (processor.getEngine().getBpm()));
    }
}

TEST_F (HeaderTest, SyncChangesReachTheChipWithoutAnExplicitRefresh)
{
    setSync (true);
    // Only the sync parameter changes and refreshBpm is never called, so the header must react to
    // the parameter on its own.
    EXPECT_TRUE (pumpUntil ([this] { return header.getBpmChip().getLabel() == "SYNC"; }));
}

TEST_F (HeaderTest, TempoAndMasterTexts)
{
    struct Case { double value; const char* text; };
    // 99.94 rounds to one decimal, "99.9"; 99.96 rounds up to 100 and is then shown whole, "100",
    // rather than "100.0".
    for (const auto& c : { Case { 99.5, "99.5" }, Case { 99.94, "99.9" }, Case { 99.96, "100" }, Case { 100.0, "100" },
                           Case { 120.0, "120" }, Case { 122.037, "122" }, Case { 128.5, "129" }, Case { 40.0, "40.0" },
                           Case { 240.0, "240" } })
        EXPECT_EQ (ui::Header::formatTempo (c.value), c.text) << c.value;

    // Master gain uses whole dB at -59.4 and -60 ("-59 dB", "-60 dB") and one decimal at -6 and
    // above ("-6.0 dB", "0.0 dB", "3.0 dB").
    for (const auto& c : { Case { -60.0, "-60 dB" }, Case { -59.4, "-59 dB" }, Case { -6.0, "-6.0 dB" },
                           Case { 0.0, "0.0 dB" }, Case { 3.0, "3.0 dB" } })
        EXPECT_EQ (ui::Header::formatMasterGain (c.value), c.text) << c.value;

    // The master chip follows the parameter without an explicit refresh.
    setUnits ("outputGain", -6.0f);
    EXPECT_EQ (header.getMasterChip().getValueText(), "-6.0 dB");
}

// The master's minimum, -60 dB, still plays (only -90 dB would silence it):
// the chip shows the level that plays, as a host does, and the words for
// silence typed on it still reach the minimum.
TEST_F (HeaderTest, MasterChipShowsTheLevelThatPlaysAtItsMinimum)
{
    auto& chip = header.getMasterChip();
    auto* master = processor.parameters.getParameter ("outputGain");
    // -59.9 shows "-60 dB". Each text must also equal the parameter's own value text, so the chip
    // and a host show the same level.
    for (const auto& [dB, text] : { std::pair { -60.0f, "-60 dB" }, std::pair { -59.9f, "-60 dB" },
                                    std::pair { -59.4f, "-59 dB" } })
    {
        setUnits ("outputGain", dB);
        EXPECT_EQ (chip.getValueText(), juce::String (text)) << dB;
        EXPECT_EQ (chip.getValueText(), master->getCurrentValueAsText()) << dB;
    }

    // Each typed entry for silence must set the minimum, -60 dB.
    for (const auto* typed : { "OFF", "-inf", "\xe2\x88\x92\xe2\x88\x9e", "-inf dB" })
    {
        // Starts each entry from -6 dB, so reaching -60 can only come from the commit.
        setUnits ("outputGain", -6.0f);
        chip.commitText (juce::String::fromUTF8 (typed));
        // Reads the parameter back in dB through its range.
        EXPECT_EQ (master->convertFrom0to1 (master->getValue()), -60.0f) << typed;
        EXPECT_EQ (chip.getValueText(), "-60 dB") << typed;
    }
}

// The name reaches the navigator plain, and the navigator draws the marker
// after it as the header shows it, also when a long name is shortened.
TEST_F (HeaderTest, ThePresetNameShowsItsMarkerBesideItEvenWhenShortened)
{
    const juce::String longName ("Sub Floor With A Name Far Too Long For The Name Plate Of The Header Bar");
    struct Row
    {
        juce::String name;
        bool modified;
        // Compared with spaces removed, so the layout's word spacing does not affect the check.
        juce::String inkStart, inkEnd; // spaces left out
    };
    // The short name reads in full, with "*" after it when modified. The long name must start with
    // its beginning and end in "...*": the marker stays visible after the name is shortened.
    const Row rows[] {
        { "init clean", false, "initclean", "initclean" },
        { "init clean", true, "initclean*", "initclean*" },
        { longName, true, "SubFloor", "...*" },
    };
    auto& navigator = header.getPresetNavigator();
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name + (row.modified ? " (modified)" : ""));
        header.setPresetName (row.name, row.modified);
        EXPECT_EQ (navigator.getPresetName(), row.name);

        juce::String ink;
        juce::Rectangle<float> nameBox, positionBox;
        // Every text run painted in the header, with the component that drew it and its box. For
        // the navigator, a run containing "/" is the position readout and all other runs form the
        // name.
        for (const auto& run : measureTextRuns (header))
        {
            if (run.owner != &navigator)
                continue;
            if (run.text.contains ("/"))
            {
                positionBox = run.box;
                continue;
            }
            ink << run.text;
            // The name's box grows to the union of all its runs, marker included.
            nameBox = nameBox.isEmpty() ? run.box : nameBox.getUnion (run.box);
        }
        ink = ink.removeCharacters (" ");
        EXPECT_TRUE (ink.startsWith (row.inkStart)) << ink;
        EXPECT_TRUE (ink.endsWith (row.inkEnd)) << ink;
        // The whole name, marker included, must end left of the position readout.
        EXPECT_LT (nameBox.getRight(), positionBox.getX());
    }
}

TEST_F (HeaderTest, PositionAndMeterAreKeptInRange)
{
    // An empty list still shows position 1 of 1.
    header.setPresetPosition (0, 0);
    EXPECT_EQ (header.getPresetNavigator().getPositionNumber(), 1);
    EXPECT_EQ (header.getPresetNavigator().getCount(), 1);
    header.setPresetPosition (3, 12);
    EXPECT_EQ (header.getPresetNavigator().getPositionNumber(), 3);
    EXPECT_EQ (header.getPresetNavigator().getCount(), 12);

    // The meter's target is clamped to -120 dB below and to the meter's maximum above.
    header.setOutputLevel (-200.0f);
    EXPECT_FLOAT_EQ (header.getMeter().getTarget(), -120.0f);
    header.setOutputLevel (20.0f);
    EXPECT_FLOAT_EQ (header.getMeter().getTarget(), skelda::widgets::PeakLevelMeter::maximumDb);
}

// The output meter at rest in the editor, on every built-in theme: its track
// stands apart from the background towards the text colour (a lighter well on
// dark themes, a darker one on light themes) and a hairline closes it.
using HeaderMeterThemeTest = EditorTest;

TEST_F (HeaderMeterThemeTest, TheMeterAtRestShowsATrackOnEveryTheme)
{
    using skelda::widgets::test::meanColour;
    using skelda::widgets::test::pixelAt;

    auto& editor = openEditor();
    auto& meter = editor.getHeader().getMeter();
    // Stopping the timer keeps the meter at rest while themes change; a shown level at or below
    // the minimum means the track is empty.
    meter.stopTimer();
    ASSERT_LE (meter.getShown(), skelda::widgets::PeakLevelMeter::minimumDb);

    for (const auto& theme : ui::kBuiltInThemes)
        for (const char* mode : { "dark", "light" })
        {
            SCOPED_TRACE (juce::String (theme.id) + " " + mode);
            editor.getSettingsPanel().onThemeChosen (theme.id);
            editor.getSettingsPanel().onAppearanceModeChosen (mode);

            // The meter with 4 px of the background to its left.
            const auto area = editor.getLocalArea (&meter, meter.getLocalBounds()).withTrimmedLeft (-4);
            const auto image = editor.createComponentSnapshot (area, true, 1.0f);
            const auto middle = image.getHeight() / 2;
            const auto background = pixelAt (image, 1, middle).getPerceivedBrightness();
            // The mean over the interior, 7 px in from the left and 4 px in from the top and
            // bottom, avoids the hairline.
            const auto inside = meanColour (image, { 7, 4, 10, image.getHeight() - 8 }).getPerceivedBrightness();
            const auto edge = pixelAt (image, 4, middle).getPerceivedBrightness();
            // +1 when the text is brighter than the background (dark themes), so the inside must
            // be lighter; -1 on light themes, so it must be darker.
            const auto towardsText = ui::Palette::colour (ui::PaletteToken::textPrimary).getPerceivedBrightness() > background
                                         ? 1.0f
                                         : -1.0f;

            EXPECT_GT ((inside - background) * towardsText, 0.02f) << "the track's inside reads against the background";
            EXPECT_GT (std::abs (edge - inside), 0.02f) << "a hairline closes the track";
        }
}

TEST_F (HeaderTest, ChildrenSitAtTheirOffsetsInARowOf32)
{
    // At 48 px tall the 32 px children sit centred, at y 8.
    header.setBounds (0, 0, 1336, 48);
    struct Case { juce::Component& child; int x, width; };
    // Items are separated by 8 px gaps: the navigator ends at 776 and compare starts at 784,
    // compare ends at 888 and manage starts at 896, and so on up to the meter at 1320. The gap
    // from 48 to 224 is left for the brand.
    for (const auto& c : { Case { header.getMenuButton(), 0, 48 }, Case { header.getPresetNavigator(), 224, 552 },
                           Case { header.getCompareButton(), 784, 104 }, Case { header.getManageButton(), 896, 104 },
                           Case { header.getBpmChip(), 1008, 104 }, Case { header.getMasterChip(), 1120, 192 },
                           Case { header.getMeter(), 1320, 16 } })
        EXPECT_EQ (c.child.getBounds(), juce::Rectangle<int> (c.x, 8, c.width, 32)) << c.child.getName();
}

TEST_F (HeaderTest, ButtonsCallTheirCallbacksWithThemselves)
{
    juce::StringArray calls;
    juce::Component* anchor = nullptr;
    header.onMenu = [&] { calls.add ("menu"); };
    header.onCompare = [&] (juce::Component& c) { calls.add ("compare"); anchor = &c; };
    header.getMenuButton().triggerClick();
    header.getCompareButton().triggerClick();
    header.getManageButton().triggerClick(); // no callback installed: nothing happens
    // Lets any callback posted by the clicks run before the checks.
    settle();
    EXPECT_EQ (calls.joinIntoString (","), "menu,compare");
    // onCompare receives the compare button itself, so a caller can anchor a popup to it.
    EXPECT_EQ (anchor, &header.getCompareButton());
    EXPECT_EQ (header.getMenuButton().getTitle(), "Workflow & settings");
}

TEST_F (HeaderTest, PaintsNoBackgroundOnlyTheBrand)
{
    // Children are hidden so only the header's own paint reaches the image.
    for (auto* child : header.getChildren())
        child->setVisible (false);
    const auto image = paintToImage (1336, 32, [this] (juce::Graphics& g) { header.paint (g); });
    // Everything painted must lie between 56 and 216, inside the gap between the menu button and
    // the navigator, so no background is filled.
    const auto painted = boundsOfPixels (image, hasAlphaAtLeast (0.01f));
    EXPECT_FALSE (painted.isEmpty());
    EXPECT_GE (painted.getX(), 56);
    EXPECT_LE (painted.getRight(), 216);
}

} // namespace
} // namespace velmora::test
