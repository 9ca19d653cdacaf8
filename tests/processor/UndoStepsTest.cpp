#include "support/ProcessorFixture.h"

#include <initializer_list>
#include <thread>
#include <vector>

using velmora::test::ProcessorTest;

// Undo as a musician expects it: each edit gesture is one step, an editor
// action that sets several parameters is one step, and nothing a host or a
// controller does without a gesture ever becomes one. Run with the message
// loop turning, so the parameter tree's flush timer and the recorder's own
// messages come in between, as in a running plug-in.
namespace
{
struct SoundValues
{
    float cutoff, reso, drive;
    bool operator== (const SoundValues&) const = default;
};

std::ostream& operator<< (std::ostream& out, const SoundValues& v)
{
    return out << "{cutoff " << v.cutoff << ", reso " << v.reso << ", drive " << v.drive << "}";
}

class UndoSteps : public ProcessorTest
{
protected:
    void SetUp() override
    {
        ProcessorTest::SetUp();
        settle();
    }

    // Lets the pending messages run, then flushes the tree as its own timer
    // would at its latest (half a second apart when idle).
    void settle()
    {
        turn();
        processor->parameters.copyState();
    }
    static void turn() { ASSERT_TRUE (velmora::test::pumpPostedMessages()) << "the message loop never turned"; }

    juce::RangedAudioParameter& parameter (const juce::String& id) { return *processor->parameters.getParameter (id); }
    float raw (const juce::String& id) { return processor->parameters.getRawParameterValue (id)->load(); }
    velmora::UndoRecorder& history() { return processor->getUndoRecorder(); }

    // An edit as the product's own controls make it: a gesture on the
    // parameter, moves inside it, the loop turning in between.
    void edit (const juce::String& id, std::initializer_list<float> values)
    {
        auto& p = parameter (id);
        p.beginChangeGesture();
        for (const float v : values)
        {
            p.setValueNotifyingHost (p.convertTo0to1 (v));
            turn();
        }
        p.endChangeGesture();
        turn();
    }

    // A host's automation as the VST3 wrapper delivers it: no gesture.
    void automate (const juce::String& id, float value)
    {
        auto& p = parameter (id);
        p.setValueNotifyingHost (p.convertTo0to1 (value));
    }

    SoundValues now() { return { raw ("filterCutoff"), raw ("filterReso"), raw ("drive") }; }
};
} // namespace

TEST_F (UndoSteps, EachGestureIsOneStepUndoneInReverseAndRedoneExactly)
{
    history().clearHistory();
    std::vector<SoundValues> seen { now() };

    // The cutoff's range is skewed: the values must come back to the float.
    edit ("filterCutoff", { 900.0f, 1234.5f });
    settle();
    seen.push_back (now());
    edit ("filterReso", { 0.3f, 0.61f });
    settle();
    seen.push_back (now());
    edit ("filterCutoff", { 87.3f });
    settle();
    seen.push_back (now());

    for (int step = 3; step > 0; --step)
    {
        ASSERT_TRUE (history().canUndo()) << "step " << step;
        ASSERT_TRUE (history().undo());
        settle();
        EXPECT_EQ (now(), seen[(size_t) step - 1]) << "after undoing step " << step;
    }
    EXPECT_FALSE (history().canUndo());

    for (int step = 1; step <= 3; ++step)
    {
        ASSERT_TRUE (history().redo());
        settle();
        EXPECT_EQ (now(), seen[(size_t) step]) << "after redoing step " << step;
    }
    EXPECT_FALSE (history().canRedo());
}

TEST_F (UndoSteps, AutomationNeverBecomesAStepNorJoinsOne)
{
    history().clearHistory();
    for (int i = 0; i < 40; ++i)
    {
        automate ("filterCutoff", 200.0f + 100.0f * (float) i);
        automate ("drive", (float) (i % 24));
        turn();
    }
    settle();
    EXPECT_FALSE (history().canUndo()) << "40 automation moves without a gesture";

    // A knob edit, then automation of the same and another parameter: undo
    // takes back the edit and only the edit.
    const auto before = now();
    edit ("filterCutoff", { 5000.0f });
    const float edited = raw ("filterCutoff");
    for (int i = 0; i < 10; ++i)
    {
        automate ("filterCutoff", 700.0f + 10.0f * (float) i);
        automate ("drive", 3.0f + (float) i);
        turn();
    }
    settle();
    const float automatedDrive = raw ("drive");

    ASSERT_TRUE (history().undo());
    settle();
    EXPECT_EQ (raw ("filterCutoff"), before.cutoff);
    EXPECT_EQ (raw ("drive"), automatedDrive) << "automation is not taken back";
    EXPECT_FALSE (history().canUndo());

    ASSERT_TRUE (history().redo());
    settle();
    EXPECT_EQ (raw ("filterCutoff"), edited);
}

TEST_F (UndoSteps, AnActionAndOverlappingGesturesMakeOneStep)
{
    history().clearHistory();
    const auto before = now();

    // Overlapping gestures, as a curve point that moves two times at once.
    auto& cutoff = parameter ("filterCutoff");
    auto& reso = parameter ("filterReso");
    cutoff.beginChangeGesture();
    reso.beginChangeGesture();
    cutoff.setValueNotifyingHost (0.2f);
    turn();
    reso.setValueNotifyingHost (0.7f);
    cutoff.endChangeGesture();
    turn();
    reso.setValueNotifyingHost (0.8f);
    reso.endChangeGesture();
    settle();
    const auto overlapped = now();

    // One action, several gestures, one nested action inside: one step.
    {
        const auto step = history().beginAction ("Three at once");
        edit ("drive", { 12.0f });
        {
            const auto inner = history().beginAction ("inner");
            edit ("filterReso", { 0.1f });
        }
        settle();
        edit ("filterCutoff", { 4000.0f });
    }
    settle();
    EXPECT_EQ (processor->undoManager.getUndoDescription(), "Three at once");

    ASSERT_TRUE (history().undo());
    settle();
    EXPECT_EQ (now(), overlapped);
    ASSERT_TRUE (history().undo());
    settle();
    EXPECT_EQ (now(), before);
    EXPECT_FALSE (history().canUndo());
}

TEST_F (UndoSteps, AGestureThatChangesNothingLeavesNoStep)
{
    history().clearHistory();
    edit ("filterCutoff", { raw ("filterCutoff") });
    auto& drive = parameter ("drive");
    drive.beginChangeGesture();
    drive.endChangeGesture();
    {
        const auto step = history().beginAction ("nothing");
    }
    settle();
    EXPECT_FALSE (history().canUndo());
}

TEST_F (UndoSteps, ALoadOnAHostThreadClearsTheHistoryBeforeTheEditorUsesItAgain)
{
    juce::MemoryBlock state;
    processor->getStateInformation (state);

    edit ("filterCutoff", { 3000.0f });
    ASSERT_TRUE (history().canUndo());

    std::thread host ([&] { processor->setStateInformation (state.getData(), (int) state.getSize()); });
    host.join();

    // No message has run yet: the clear waits for the message thread, and
    // the editor's first question serves it.
    EXPECT_FALSE (history().canUndo());
    EXPECT_FALSE (history().undo());

    edit ("filterReso", { 0.4f });
    EXPECT_TRUE (history().canUndo()) << "the history records again after the load";
}
