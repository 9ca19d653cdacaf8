#include "support/ProcessorFixture.h"
#include "ProcessorTestHelpers.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using velmora::test::ProcessorTest;

// A learned controller plays the parameter; it never edits it. Whatever order
// the controller's moves, the reports to the host, the parameter tree's
// flushes and the state saves come in: the undo history holds only the
// user's edits, a saved state holds only values the controller sent, and the
// newest controller value is the one that plays.
namespace
{
constexpr int learnedController = 30;

// Runs an action once, from inside the report, when the report first tells
// the parameter's own listeners (as a host's automation lane hears it).
struct WhileTheParameterIsTold final : juce::AudioProcessorParameter::Listener
{
    void parameterValueChanged (int, float) override
    {
        if (auto run = std::exchange (action, nullptr))
            run();
    }
    void parameterGestureChanged (int, bool) override {}
    std::function<void()> action;
};

// Runs an action once, from inside the report, when the report writes the
// parameter's value into the tree's state.
struct WhileTheStateIsWritten final : juce::ValueTree::Listener
{
    void valueTreePropertyChanged (juce::ValueTree& child, const juce::Identifier& property) override
    {
        if (property.toString() == "value" && child.getProperty ("id").toString() == "filterReso")
            if (auto run = std::exchange (action, nullptr))
                run();
    }
    std::function<void()> action;
};

class LearnedMoves : public ProcessorTest
{
protected:
    // filterReso learned to a controller, then one knob edit of the cutoff:
    // the only step the undo history should ever hold.
    void SetUp() override
    {
        ProcessorTest::SetUp();
        begin();
    }

    void TearDown() override
    {
        end();
        ProcessorTest::TearDown();
    }

    // A fresh processor, set up as above.
    void restart()
    {
        TearDown();
        SetUp();
    }

    void begin()
    {
        sentSoFar.clear();
        ASSERT_GE (processor->beginMidiLearn ("filterReso"), 0);
        move (0);
        processor->timerCallback();
        processor->parameters.copyState();
        processor->undoManager.clearUndoHistory();

        cutoffBefore = rawValue ("filterCutoff");
        editWithKnob ("filterCutoff", 3000.0f);
        ASSERT_TRUE (processor->undoManager.canUndo());

        reso().addListener (&toldHook);
        processor->parameters.state.addListener (&writtenHook);
    }

    void end()
    {
        processor->parameters.state.removeListener (&writtenHook);
        reso().removeListener (&toldHook);
    }

    juce::RangedAudioParameter& reso() { return *processor->parameters.getParameter ("filterReso"); }

    // What the raw value holds once the controller has sent a value.
    float sent (int value) { return reso().convertFrom0to1 ((float) value / 127.0f); }

    void move (int value)
    {
        processMidi ({ cc (learnedController, value) });
        newest = value;
        sentSoFar.push_back (sent (value));
    }

    bool wasSent (float raw) const { return std::find (sentSoFar.begin(), sentSoFar.end(), raw) != sentSoFar.end(); }

    float cutoffBefore = 0.0f;
    int newest = 0;
    std::vector<float> sentSoFar;
    WhileTheParameterIsTold toldHook;
    WhileTheStateIsWritten writtenHook;
};

// One step of an interleaving: a controller move in an audio block, a block
// without one, the processor's report tick, the tree's flush (as its own
// timer or any state copy runs it), a state save; or a report during which
// another step runs at one of its two inner points.
struct Step
{
    enum Kind { move, block, report, flush, save, reportTellingParameterDuring, reportWritingStateDuring };
    Kind kind;
    int value = 0;
    std::vector<Step> during {};
};

Step moveTo (int value) { return { Step::move, value }; }
Step block() { return { Step::block }; }
Step report() { return { Step::report }; }
Step flush() { return { Step::flush }; }
Step save() { return { Step::save }; }
Step reportWhileTelling (Step inner) { return { Step::reportTellingParameterDuring, 0, { std::move (inner) } }; }
Step reportWhileWriting (Step inner) { return { Step::reportWritingStateDuring, 0, { std::move (inner) } }; }
} // namespace

TEST_F (LearnedMoves, NoInterleavingOfMovesReportsFlushesAndSavesEditsTheParameter)
{
    struct Row { const char* what; std::vector<Step> steps; };
    const std::vector<Row> rows = {
        { "a move after a report, then a flush", { moveTo (10), report(), moveTo (90), flush() } },
        { "a move after a report, then a save", { moveTo (10), report(), moveTo (90), save() } },
        { "a sweep with reports, flushes and saves between its moves",
          { moveTo (10), report(), moveTo (40), flush(), moveTo (70), report(), save(), moveTo (100), flush(),
            report(), moveTo (127), save(), flush(), report(), save() } },
        { "a save while a report tells the parameter",
          { moveTo (10), report(), moveTo (90), reportWhileTelling (save()), flush() } },
        { "a flush while a report tells the parameter",
          { moveTo (10), report(), moveTo (90), reportWhileTelling (flush()), moveTo (30), flush(), save() } },
        { "a move while a report tells the parameter",
          { moveTo (10), report(), moveTo (90), reportWhileTelling (moveTo (120)), flush(), save() } },
        { "a move while a report writes the state",
          { moveTo (10), report(), moveTo (90), reportWhileWriting (moveTo (120)), flush(), save() } },
        { "a move while a report writes the state, then a block and a report",
          { moveTo (10), report(), moveTo (90), reportWhileWriting (moveTo (120)), block(), report(), flush() } },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        restart();

        std::function<void (const Step&)> run = [&] (const Step& step)
        {
            switch (step.kind)
            {
                case Step::move: move (step.value); break;
                case Step::block: process(); break;
                case Step::report: processor->timerCallback(); break;
                case Step::flush: processor->parameters.copyState(); break;
                case Step::save:
                {
                    const float saved = savedParameterValue ("filterReso");
                    EXPECT_TRUE (wasSent (saved)) << "a save held " << saved;
                    EXPECT_EQ (saved, rawValue ("filterReso")) << "a save holds what plays";
                    break;
                }
                case Step::reportTellingParameterDuring:
                case Step::reportWritingStateDuring:
                {
                    bool ran = false;
                    auto& hook = step.kind == Step::reportTellingParameterDuring ? toldHook.action : writtenHook.action;
                    hook = [&] { ran = true; run (step.during.front()); };
                    processor->timerCallback();
                    toldHook.action = nullptr;
                    writtenHook.action = nullptr;
                    ASSERT_TRUE (ran) << "the report reached the inner step";
                    break;
                }
            }
        };
        for (const auto& step : row.steps)
            run (step);

        process(); // a controller's move is never more than one block late
        EXPECT_EQ (rawValue ("filterReso"), sent (newest)) << "the newest controller value plays";

        ASSERT_TRUE (processor->undoManager.undo());
        EXPECT_EQ (rawValue ("filterCutoff"), cutoffBefore) << "the knob's edit is undone";
        EXPECT_EQ (rawValue ("filterReso"), sent (newest)) << "the controller's moves are not";
        EXPECT_FALSE (processor->undoManager.canUndo()) << "the knob's edit was the only step";

        processor->timerCallback();
        EXPECT_EQ (savedParameterValue ("filterReso"), sent (newest));
    }
}

// The same promises with real threads: an audio thread sweeps the controller
// block after block, the message loop runs the processor's report timer and
// the tree's flush timer, and a host thread saves the state over and over.
TEST_F (LearnedMoves, ASweepPlayedWhileTheHostSavesLeavesNoEditAndOnlySentValues)
{
    constexpr int sweepBlock = 64;
    std::array<float, 128> sentValue {};
    for (int v = 0; v < 128; ++v)
        sentValue[(size_t) v] = sent (v);
    auto controllerValueOf = [&] (float raw)
    {
        const auto found = std::find (sentValue.begin(), sentValue.end(), raw);
        return found == sentValue.end() ? -1 : (int) (found - sentValue.begin());
    };

    std::atomic<bool> sweeping { true };
    std::atomic<int> lastSent { 0 };
    std::atomic<int> strangeRawValues { 0 }, olderValuesPlayed { 0 }, blocks { 0 };
    std::atomic<int> saves { 0 }, strangeSaves { 0 };

    auto& playing = *processor->parameters.getRawParameterValue ("filterReso");
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, sweepBlock);
        juce::MidiBuffer midi;
        midi.ensureSize (64);

        // Where in the sweep each controller value was last sent: the raw value
        // a block starts with may trail the newest move, never go back behind
        // one it has already played.
        std::array<std::int64_t, 128> sentAt {};
        sentAt.fill (-1);
        std::int64_t position = 0, playedAt = -1;
        sentAt[0] = position;

        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (1500);
        for (int value = 1; std::chrono::steady_clock::now() < end; value = (value + 1) % 128)
        {
            const int now = controllerValueOf (playing.load());
            if (now < 0)
                ++strangeRawValues;
            else if (sentAt[(size_t) now] < playedAt)
                ++olderValuesPlayed;
            else
                playedAt = sentAt[(size_t) now];

            midi.clear();
            midi.addEvent (cc (learnedController, value), sweepBlock / 2);
            buffer.clear();
            processor->processBlock (buffer, midi);
            sentAt[(size_t) value] = ++position;
            lastSent = value;
            ++blocks;
        }
        sweeping = false;
    });

    std::thread host ([&]
    {
        while (sweeping)
        {
            const float saved = savedParameterValue ("filterReso");
            if (controllerValueOf (saved) < 0)
                ++strangeSaves;
            ++saves;
        }
    });

    struct ReportCounter final : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++reports; }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        std::atomic<int> reports { 0 };
    } hostLane;
    processor->addListener (&hostLane);

    while (sweeping)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    audio.join();
    host.join();
    processor->removeListener (&hostLane);

    ASSERT_GT (hostLane.reports.load(), 3) << "the report timer ran during the sweep";
    ASSERT_GT (saves.load(), 3) << "the host saved during the sweep";
    EXPECT_EQ (strangeSaves.load(), 0) << "of " << saves.load() << " saves";
    EXPECT_EQ (strangeRawValues.load(), 0) << "of " << blocks.load() << " blocks";
    EXPECT_EQ (olderValuesPlayed.load(), 0) << "of " << blocks.load() << " blocks";

    process();
    const float newest = sent (lastSent.load());
    EXPECT_EQ (rawValue ("filterReso"), newest);

    ASSERT_TRUE (processor->undoManager.undo());
    EXPECT_EQ (rawValue ("filterCutoff"), cutoffBefore) << "the knob's edit is undone";
    EXPECT_EQ (rawValue ("filterReso"), newest) << "the sweep is not";
    EXPECT_FALSE (processor->undoManager.canUndo()) << "the knob's edit was the only step";
}

// Skewed ranges, choices and switches: the raw value a controller gives must
// be one that reporting it leaves alone, for every parameter and value, or
// the report writes it and the tree's next flush records an edit.
TEST_F (LearnedMoves, EveryParameterTakesEveryControllerValueWithoutAnEdit)
{
    processor->undoManager.clearUndoHistory();
    juce::AudioBuffer<float> buffer (2, 1);
    juce::MidiBuffer midi;
    auto play = [&] (int value)
    {
        midi.clear();
        midi.addEvent (cc (40, value), 0);
        processor->processBlock (buffer, midi);
    };

    juce::StringArray moved, edited;
    for (auto* each : processor->getParameters())
    {
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (each);
        ASSERT_NE (parameter, nullptr);
        const auto id = parameter->getParameterID();
        ASSERT_GE (processor->beginMidiLearn (id), 0) << id;
        auto& raw = *processor->parameters.getRawParameterValue (id);

        // A flush after a move shows any write that an earlier report left
        // behind; the last move, back to 0, shows the last report's.
        for (int value = 0; value <= 128; ++value)
        {
            play (value % 128);
            if (value % 16 == 0 && value > 0)
                processor->parameters.copyState();
            const float played = raw.load();
            processor->timerCallback();
            if (raw.load() != played)
                moved.addIfNotAlreadyThere (id + " at " + juce::String (value % 128));
        }
        if (processor->undoManager.canUndo())
            edited.add (id);
        processor->undoManager.clearUndoHistory();
    }
    EXPECT_TRUE (moved.isEmpty()) << "the report moved " << moved.joinIntoString (", ");
    EXPECT_TRUE (edited.isEmpty()) << "an edit was recorded for " << edited.joinIntoString (", ");
}
