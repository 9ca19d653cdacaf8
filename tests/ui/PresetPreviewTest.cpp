// Auditioning a preset from the browser: the note it plays, when it lets go,
// and that the sound from before always comes back.

#include "support/BrowserFixture.h"

#include <atomic>
#include <thread>

namespace velmora::test
{
namespace
{
using ui::views::PresetPreviewController;
using ui::views::previewNoteForTags;

TEST (PresetPreviewNote, TheFirstTagNamingARegisterChoosesTheNote)
{
    struct Case { juce::StringArray tags; int note; };
    const Case cases[] {
        { { "Reese Bass" }, 36 },
        { { "SUB" }, 36 },
        { { "Ambient" }, 48 },
        { {}, 48 },
        { { "Ambient", "Pluck", "Bass" }, 60 }, // Ambient decides nothing; Pluck comes first
        { { "bells" }, 60 },
        { { "Texture" }, 48 },
        { { "Lead", "Sub" }, 60 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (previewNoteForTags (c.tags), c.note) << c.tags.joinIntoString (",");
}

class PresetPreviewTest : public BrowserTest
{
protected:
    PresetPreviewTest()
    {
        processor.prepareToPlay (48000.0, 256);
        entry = *catalogue.findByXml ("acid_lead_303.xml"); // tagged lead: note 60
        // A value the preset does not have, so the restore is visible.
        processor.parameters.getParameter ("filterCutoff")->setValueNotifyingHost (0.123f);
        before = units ("filterCutoff");
    }

    juce::MemoryBlock stateBytes()
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return block;
    }

    // Work of the user's own in every part of the sound a project keeps:
    // the name, the parameters, a macro's name, the pattern, the modified flag.
    void makeUserWork()
    {
        processor.setPresetNameAndSource ("Mine", "user:/somewhere/Mine.xml");
        processor.setMacroName (1, "WOBBLE");
        processor.setSeqStep (5, 40, false, true, 0.9f);
        processor.parameters.getParameter ("drive")->setValueNotifyingHost (0.7f);
        ASSERT_TRUE (processor.presetDirty.load());
    }

    bool noteHeld (int note)
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);
        return (processor.heldNoteMask[(size_t) note / 64].load() >> (note % 64)) & 1u;
    }

    presets::PresetEntry entry;
    float before = 0.0f;
};

TEST_F (PresetPreviewTest, PlaysReleasesAfter900MsAndRestoresAfter1700Ms)
{
    PresetPreviewController preview (processor);
    int changes = 0;
    preview.onStateChanged = [&] { ++changes; };
    preview.setEntry (&entry);

    const auto started = juce::Time::getMillisecondCounterHiRes();
    preview.start();
    ASSERT_EQ (preview.getState(), ui::views::PreviewState::playing);
    EXPECT_NEAR (units ("filterCutoff"), 900.0f, 0.5f) << "the preset is loaded for the audition";
    EXPECT_TRUE (noteHeld (60));

    double releasedAt = -1.0, restoredAt = -1.0;
    while (restoredAt < 0.0 && juce::Time::getMillisecondCounterHiRes() - started < 1700.0 + waitMilliseconds)
    {
        pump (5);
        const auto now = juce::Time::getMillisecondCounterHiRes() - started;
        if (releasedAt < 0.0 && ! noteHeld (60))
            releasedAt = now;
        if (! preview.isRunning())
            restoredAt = now;
    }

    ASSERT_GE (restoredAt, 0.0) << "the audition never ended";
    EXPECT_GE (releasedAt, 900.0);
    EXPECT_GE (restoredAt, 1700.0);
    EXPECT_LT (restoredAt, 2500.0);
    EXPECT_FLOAT_EQ (units ("filterCutoff"), before);
    EXPECT_EQ (preview.getState(), ui::views::PreviewState::ready);
    EXPECT_EQ (changes, 1);
}

// An audition is not an edit: the user's state and undo history, redo
// included, are there again when it ends; a real load still starts afresh.
TEST_F (PresetPreviewTest, StopBringsBackTheExactStateAndUndoHistory)
{
    const auto set = [this] (const char* id, float normalised)
    {
        auto* parameter = processor.parameters.getParameter (id);
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (normalised);
        parameter->endChangeGesture();
    };

    processor.undoManager.clearUndoHistory();
    processor.setPresetNameAndSource ("Mine", "user:/somewhere/Mine.xml");
    processor.setMacroName (1, "WOBBLE");
    processor.setSeqStep (5, 40, false, true, 0.9f);
    set ("filterReso", 0.2f);
    set ("drive", 0.7f);
    processor.setMacroValue (2, 0.4f, 0);
    processor.setMacroValue (2, 0.4f, 2);
    set ("osc1Level", 0.3f);
    ASSERT_TRUE (processor.undoManager.undo()); // the level step waits to be redone
    ASSERT_TRUE (processor.presetDirty.load());

    const auto before = stateBytes();
    const auto reso = units ("filterReso"), drive = units ("drive"), level = units ("osc1Level");
    const auto storedUnits = processor.undoManager.getNumberOfUnitsTakenUpByStoredCommands();

    PresetPreviewController preview (processor);
    preview.setEntry (&entry);
    preview.start();
    ASSERT_TRUE (preview.isRunning());
    EXPECT_NEAR (units ("filterCutoff"), 900.0f, 0.5f) << "the preset plays";
    EXPECT_EQ (processor.getMacroName (1), "RESO");
    EXPECT_EQ (processor.getSeqStepNote (5), -1);
    EXPECT_TRUE (processor.presetDirty.load()) << "the audition is not the user's preset";
    preview.stop();

    EXPECT_EQ (stateBytes(), before);
    EXPECT_EQ (processor.getMacroName (1), "WOBBLE");
    EXPECT_EQ (processor.getSeqStepNote (5), 40);
    noteHeld (0); // one block takes the macro values back from their parameters
    EXPECT_FLOAT_EQ (processor.getMacroValue (2), 0.4f);

    auto& history = processor.undoManager;
    EXPECT_EQ (history.getNumberOfUnitsTakenUpByStoredCommands(), storedUnits);
    ASSERT_TRUE (history.redo());
    EXPECT_NE (units ("osc1Level"), level);
    ASSERT_TRUE (history.undo());
    EXPECT_EQ (units ("osc1Level"), level);
    ASSERT_TRUE (history.undo()); // the macro value
    ASSERT_TRUE (history.undo());
    EXPECT_NE (units ("drive"), drive) << "the drive step is undone";
    EXPECT_EQ (units ("filterReso"), reso);

    // Loading for real clears the history as it always has.
    openBrowser();
    body().getResults().setSelectedIndex (resultIndexOf ("Acid Lead"));
    body().loadPresetAt (body().getSelectedResult());
    ASSERT_TRUE (pending != nullptr);
    pending();
    EXPECT_FALSE (history.canUndo());
    EXPECT_FALSE (history.canRedo());
}

// The standalone saves when its window closes, before the editor and its
// preview are gone; a host saves a project on a thread of its own whenever
// it likes. Either way the project holds the user's sound, not the audition.
TEST_F (PresetPreviewTest, ASaveDuringAPreviewHoldsTheUsersSoundAndReopensAsIt)
{
    makeUserWork();
    const auto user = stateBytes();

    auto preview = std::make_unique<PresetPreviewController> (processor);
    preview->setEntry (&entry);
    preview->start();
    ASSERT_NEAR (units ("filterCutoff"), 900.0f, 0.5f) << "the preset plays";
    ASSERT_EQ (processor.getMacroName (1), "RESO");

    EXPECT_EQ (stateBytes(), user) << "saved on the message thread";
    juce::MemoryBlock saved;
    std::thread host ([&] { processor.getStateInformation (saved); });
    host.join();
    EXPECT_EQ (saved, user) << "saved on a host's thread";

    preview.reset(); // the window closes after the save
    VelmoraAudioProcessor reopened;
    reopened.setStateInformation (saved.getData(), (int) saved.getSize());
    EXPECT_FLOAT_EQ (reopened.parameters.getRawParameterValue ("filterCutoff")->load(), before);
    EXPECT_FLOAT_EQ (reopened.parameters.getRawParameterValue ("drive")->load(), units ("drive"));
    EXPECT_EQ (reopened.getMacroName (1), "WOBBLE");
    EXPECT_EQ (reopened.getSeqStepNote (5), 40);
    EXPECT_EQ (reopened.getPresetName(), "Mine");
    EXPECT_TRUE (reopened.presetDirty.load());
}

// Previews start and end on the message thread while a host saves over and
// over on its own: no save catches an audition half-applied or half-undone.
TEST_F (PresetPreviewTest, SavesOnAHostThreadWhilePreviewsComeAndGoAllHoldTheUsersSound)
{
    makeUserWork();
    const auto user = stateBytes();

    std::atomic<bool> running { true };
    std::atomic<int> saves { 0 }, others { 0 };
    std::thread host ([&]
    {
        juce::MemoryBlock saved;
        while (running)
        {
            saved.reset();
            processor.getStateInformation (saved);
            if (saved != user)
                ++others;
            ++saves;
        }
    });

    PresetPreviewController preview (processor);
    const auto* reese = catalogue.findByXml ("init_reese.xml");
    for (int i = 0; i < 2000 && (i < 40 || saves.load() < 40); ++i)
    {
        preview.setEntry (i % 2 == 0 ? &entry : reese);
        preview.start();
        if (i % 3 == 2)
            preview.stop();
    }
    preview.stop();
    running = false;
    host.join();

    EXPECT_EQ (others.load(), 0) << "of " << saves.load() << " saves";
    EXPECT_EQ (stateBytes(), user);
}

// A project, a program or a preset loaded while a preview plays is the new
// state: the preview's end takes nothing back over it.
TEST_F (PresetPreviewTest, ALoadDuringAPreviewStandsAfterThePreviewEnds)
{
    makeUserWork();
    const auto user = stateBytes();

    juce::MemoryBlock project;
    {
        VelmoraAudioProcessor other;
        other.parameters.getParameter ("filterCutoff")->setValueNotifyingHost (0.456f);
        other.setPresetNameAndSource ("Project", {});
        other.getStateInformation (project);
    }
    const auto preset = presets::loadFactoryPresetXml ("init_sub.xml");
    ASSERT_NE (preset, nullptr);

    const auto onHostThread = [] (std::function<void()> call)
    {
        std::thread host (std::move (call));
        host.join();
    };
    struct Case
    {
        const char* what;
        std::function<void()> load;
    };
    const Case cases[] {
        { "a project loaded on a host's thread",
          [&] { onHostThread ([&] { processor.setStateInformation (project.getData(), (int) project.getSize()); }); } },
        { "a program chosen on a host's thread", [&] { onHostThread ([&] { processor.setCurrentProgram (3); }); } },
        { "a preset loaded by the editor", [&] { processor.loadPresetXml (*preset, false); } },
    };

    for (const auto& c : cases)
    {
        processor.setStateInformation (user.getData(), (int) user.getSize());
        PresetPreviewController preview (processor);
        preview.setEntry (&entry);
        preview.start();
        ASSERT_TRUE (preview.isRunning()) << c.what;

        c.load();
        const auto loaded = stateBytes();
        const auto cutoff = units ("filterCutoff");
        const auto name = processor.getPresetName();
        ASSERT_NE (loaded, user) << c.what;

        preview.stop();
        EXPECT_EQ (stateBytes(), loaded) << c.what;
        EXPECT_FLOAT_EQ (units ("filterCutoff"), cutoff) << c.what;
        EXPECT_EQ (processor.getPresetName(), name) << c.what;
        EXPECT_FALSE (processor.presetDirty.load()) << c.what;
    }
}

// The panel's own audition tells of a load as well; only a load from
// elsewhere ends the preview, as soon as its message arrives.
TEST_F (PresetPreviewTest, TheBrowserLeavesPlayingPreviewWhenAStateIsLoaded)
{
    const auto user = stateBytes();
    ui::views::DetailPanel panel (processor);
    panel.setEntry (&entry, "LEADS", false, false);
    panel.getPreviewButton().onClick();
    settle(); // the audition's own load message has arrived, and must not end it
    ASSERT_EQ (panel.getPreviewButton().getState(), ui::views::PreviewState::playing);
    ASSERT_TRUE (panel.getPreview().isRunning());

    std::thread host ([&] { processor.setStateInformation (user.getData(), (int) user.getSize()); });
    host.join();
    processor.parameters.getParameter ("filterReso")->setValueNotifyingHost (0.9f); // the host plays on

    EXPECT_TRUE (pumpUntil ([&] { return ! panel.getPreview().isRunning(); }));
    EXPECT_EQ (panel.getPreviewButton().getState(), ui::views::PreviewState::ready);
    EXPECT_EQ (panel.getPreview().getState(), ui::views::PreviewState::ready);
    EXPECT_FLOAT_EQ (units ("filterCutoff"), before);
    EXPECT_NEAR (units ("filterReso"), 0.9f, 1.0e-6f) << "nothing was put back over the load";
}

TEST_F (PresetPreviewTest, ClosingThePanelMidPreviewRestoresAndReleases)
{
    auto panel = std::make_unique<ui::views::DetailPanel> (processor);
    panel->setEntry (&entry, "LEADS", false, false);
    panel->getPreviewButton().onClick();
    ASSERT_TRUE (noteHeld (60));
    ASSERT_NE (units ("filterCutoff"), before);

    panel.reset();
    EXPECT_FLOAT_EQ (units ("filterCutoff"), before);
    EXPECT_FALSE (noteHeld (60));
}

TEST_F (PresetPreviewTest, TheBrowserEndsAPreviewBeforeLoadingAndWhenItCloses)
{
    // The user's sound is modified; the guard must ask about it, not about the audition.
    ASSERT_TRUE (processor.presetDirty.load());
    auto& browser = openBrowser();
    bool dirtyWhenAsked = false;
    browser.onRequestReplacement = [&] (std::function<void()>) { dirtyWhenAsked = processor.presetDirty.load(); ++requests; };

    const auto startPreview = [&]
    {
        body().getResults().setSelectedIndex (resultIndexOf ("Acid Lead"));
        body().getDetailPanel().getPreviewButton().onClick();
        ASSERT_TRUE (body().getDetailPanel().getPreview().isRunning());
    };

    startPreview();
    body().loadPresetAt (body().getSelectedResult());
    EXPECT_EQ (requests, 1);
    EXPECT_TRUE (dirtyWhenAsked) << "the guard must see the modified sound, not the audition";
    EXPECT_FALSE (body().getDetailPanel().getPreview().isRunning());

    browser.setVisible (true);
    startPreview();
    browser.setVisible (false);
    EXPECT_FALSE (body().getDetailPanel().getPreview().isRunning());
    EXPECT_FLOAT_EQ (units ("filterCutoff"), before);
}

TEST_F (PresetPreviewTest, AnUnavailableEntryNeverStarts)
{
    PresetPreviewController preview (processor);
    const auto* missing = catalogue.findByXml ("missing_file.xml");
    presets::PresetEntry unreadable; // claims to be there, but no document reads
    unreadable.xml = "vanished.xml";
    for (const auto* candidate : std::initializer_list<const presets::PresetEntry*> { nullptr, missing, &unreadable })
    {
        preview.setEntry (candidate);
        preview.start();
        EXPECT_FALSE (preview.isRunning());
        EXPECT_EQ (preview.getState(), ui::views::PreviewState::unavailable);
    }
    EXPECT_FLOAT_EQ (units ("filterCutoff"), before);
}

} // namespace
} // namespace velmora::test
