/*
 * Exercises AsyncParamListener, AsyncChangeListener and apvts::populateChoiceMenu against the
 * shared parameter fixture. Parameter changes are made on a short-lived thread that is joined at
 * once. The message loop is then pumped until the expected callbacks land, and a fixed settle
 * follows so that any extra or late delivery would still show. Heard records each ID and whether
 * every call came on the message thread. The tests check coalescing, ordering, teardown from
 * inside callbacks and allocation on the setting thread. The choice-menu tests read the built
 * items back with a MenuItemIterator and fire their actions directly.
 */
#include "kit/AsyncListeners.h"
#include "kit/support/KitFixture.h"
#include "support/AudioThreadAllocations.h"

#include <thread>

namespace skelda::widgets::test
{
namespace
{
// What a listener heard: the ID, and whether it came on the message thread.
struct Heard
{
    // Each entry is the recorder's tag followed by the parameter ID, in the order the callbacks
    // ran.
    std::vector<std::string> ids;
    // Starts true and can only turn false, so a single off-thread call marks the whole test.
    bool allOnMessageThread = true;

    // The returned lambda captures this, so the Heard must outlive every listener it is given to;
    // each test declares it before the listener, which destroys it after the listener.
    std::function<void (const juce::String&)> recorder (const std::string& tag = {})
    {
        return [this, tag] (const juce::String& id)
        {
            allOnMessageThread = allOnMessageThread && juce::MessageManager::existsAndIsCurrentThread();
            ids.push_back (tag + id.toStdString());
        };
    }
};

class AsyncListenerTest : public ParameterKitTest
{
protected:
    // Sets normalised values from another thread, as host automation does.
    void setOnOtherThread (std::vector<std::pair<const char*, float>> changes)
    {
        // The join makes the call blocking: when it returns, every setValueNotifyingHost has
        // finished, so any callback seen afterwards came through a later delivery and not from
        // this thread.
        std::thread ([this, changes] {
            for (const auto& [id, value] : changes)
                processor.parameter (id).setValueNotifyingHost (value);
        }).join();
    }

    // Several polls of the shared timer, for the checks that a second or a
    // wrong delivery does NOT come: a fixed time on purpose (on a busy
    // machine such a check may pass without proof).
    static void settle() { pump (6 * DirtyFlagNotifier::pollIntervalMs); }

    // Waits for an expected delivery (a loaded machine can hold the timer
    // back well beyond a few polls), then settles so that a second, wrong
    // delivery would still show.
    static void settleUntil (const std::function<bool()>& delivered)
    {
        // EXPECT rather than ASSERT, so the settle and the test's own checks still run and report
        // what did arrive.
        EXPECT_TRUE (pumpUntil (delivered)) << "the expected delivery never came";
        settle();
    }
};

struct CountingComponent : juce::Component
{
    int calls = 0;
};
} // namespace

TEST_F (AsyncListenerTest, ChangesFromAnotherThreadArriveOnTheMessageThreadInIdOrder)
{
    Heard heard;
    // The listener's IDs are given as amount, cutoff, mode; the expectations below compare against
    // that order.
    AsyncParamListener listener (tree, { ids::amount, ids::cutoff, ids::mode }, heard.recorder());

    // Mode is set before amount, yet amount is expected first: within one delivery the order
    // follows the IDs, not the order the changes were made.
    setOnOtherThread ({ { ids::mode, 1.0f }, { ids::amount, 0.8f } });
    // No pump has run yet, so an entry here could only have been added on the setting thread.
    EXPECT_TRUE (heard.ids.empty()) << "nothing may run on the setting thread";
    settleUntil ([&] { return heard.ids.size() >= 2; });
    EXPECT_EQ (heard.ids, (std::vector<std::string> { ids::amount, ids::mode }));

    // With a delivery between them, two changes arrive in the order made.
    heard.ids.clear();
    // Each change is waited for before the next is made, so the two land in separate deliveries
    // and keep the order they were made in.
    setOnOtherThread ({ { ids::mode, 0.0f } });
    settleUntil ([&] { return heard.ids.size() >= 1; });
    setOnOtherThread ({ { ids::amount, 0.1f } });
    settleUntil ([&] { return heard.ids.size() >= 2; });
    EXPECT_EQ (heard.ids, (std::vector<std::string> { ids::mode, ids::amount }));
    EXPECT_TRUE (heard.allOnMessageThread);
}

TEST_F (AsyncListenerTest, ChangesBetweenTwoDeliveriesGiveOneCallbackThatSeesTheLastValue)
{
    std::vector<float> seen;
    auto& amount = processor.parameter (ids::amount);
    // This callback takes no ID and reads the value when it runs, so it sees the value current at
    // delivery, not the value that raised the flag.
    AsyncParamListener listener (tree, { ids::amount }, [&] { seen.push_back (amount.getValue()); });

    // Three writes before any pump set one flag; the single delivery then reads 0.9, the last
    // value written.
    setOnOtherThread ({ { ids::amount, 0.1f }, { ids::amount, 0.5f }, { ids::amount, 0.9f } });
    settleUntil ([&] { return ! seen.empty(); });
    EXPECT_EQ (seen, (std::vector<float> { 0.9f }));

    // A second settle: if the flag were not cleared after delivery, a second callback would push
    // size to 2.
    settle();
    EXPECT_EQ (seen.size(), 1u) << "a flag is delivered once";
}

// A writer that sets the raw value before it tells the parameter (a learned
// controller does) leaves the tree nothing to compare: the listener must hear
// it all the same, once per change, on whichever thread told the parameter.
TEST_F (AsyncListenerTest, AChangeWrittenToTheRawValueBeforeTheParameterIsToldIsHeard)
{
    struct Case { const char* what; const char* id; float normalised; bool otherThread; };
    const Case cases[] = {
        { "float, message thread", ids::cutoff, 0.8f, false },
        { "float, another thread", ids::cutoff, 0.3f, true },
        { "choice, another thread", ids::mode, 1.0f, true },
        { "switch, message thread", ids::power, 1.0f, false },
    };

    for (const auto& c : cases)
    {
        Heard heard;
        AsyncParamListener listener (tree, { ids::cutoff, ids::mode, ids::power }, heard.recorder());
        auto& parameter = processor.parameter (c.id);

        // An ordinary change first: the tree treats its first one specially.
        parameter.setValueNotifyingHost (1.0f - c.normalised);
        settleUntil ([&] { return ! heard.ids.empty(); });
        heard.ids.clear();

        // Three steps in this order: set the parameter without notifying, store the denormalised
        // value into the tree's raw atomic, and only then notify the parameter's listeners with
        // that same value.
        auto tellRawFirst = [&]
        {
            parameter.setValue (c.normalised);
            tree.getRawParameterValue (c.id)->store (parameter.convertFrom0to1 (parameter.getValue()));
            parameter.sendValueChangedMessageToListeners (parameter.getValue());
        };
        if (c.otherThread)
            std::thread (tellRawFirst).join();
        else
            tellRawFirst();

        settleUntil ([&] { return ! heard.ids.empty(); });
        // Exactly one entry, because the priming change was cleared from ids before this write.
        EXPECT_EQ (heard.ids, std::vector<std::string> { c.id }) << c.what;
        EXPECT_TRUE (heard.allOnMessageThread) << c.what;
    }
}

TEST_F (AsyncListenerTest, ListenersAreCalledInTheOrderTheyWereMade)
{
    Heard heard;
    // first is made before second and listens to mode; second listens to amount.
    AsyncParamListener first (tree, { ids::mode }, heard.recorder ("first:"));
    AsyncParamListener second (tree, { ids::amount }, heard.recorder ("second:"));

    // Amount changes before mode, yet first:mode is expected first: creation order of the
    // listeners wins over the order of the changes.
    setOnOtherThread ({ { ids::amount, 0.7f }, { ids::mode, 1.0f } });
    settleUntil ([&] { return heard.ids.size() >= 2; });
    EXPECT_EQ (heard.ids, (std::vector<std::string> { "first:mode", "second:amount" }));
}

TEST_F (AsyncListenerTest, NothingIsDeliveredAfterTheListenerOrItsComponentIsGone)
{
    Heard heard;
    // The StringArray is spelled out because make_unique forwards its arguments and a braced list
    // cannot be forwarded.
    auto listener = std::make_unique<AsyncParamListener> (tree, juce::StringArray { ids::amount }, heard.recorder());
    auto probe = std::make_unique<CountingComponent>();
    // This callback receives the component itself; probe is destroyed before any delivery, so the
    // callback must never run.
    auto guarded = AsyncParamListener::forComponent (tree, { ids::amount }, *probe, [] (CountingComponent& p) { ++p.calls; });
    int withIdCalls = 0;
    CountingComponent other;
    auto withId = AsyncParamListener::forComponentWithParameterId (tree, { ids::amount }, other,
                                                                   [&] (CountingComponent&, const juce::String& id)
                                                                   {
                                                                       EXPECT_EQ (id, ids::amount);
                                                                       ++withIdCalls;
                                                                   });

    // The change is made while all three listeners exist, then the plain listener and probe's
    // component are destroyed before any pump, so their pending deliveries must be dropped.
    setOnOtherThread ({ { ids::amount, 0.6f } });
    listener.reset();
    probe.reset();
    // Waits on withIdCalls because its listener is the only one expected to fire.
    settleUntil ([&] { return withIdCalls >= 1; });

    EXPECT_TRUE (heard.ids.empty());
    EXPECT_EQ (withIdCalls, 1) << "the listener whose component lives still hears";
}

TEST_F (AsyncListenerTest, ACallbackMayDestroyItsOwnAndLaterListeners)
{
    // One delivery run: the first callback destroys itself and the listener
    // made after it; the third must still be called, the second never.
    std::unique_ptr<AsyncParamListener> first, second, third;
    std::vector<std::string> calls;
    // first listens to both amount and mode; both change, but once it has destroyed itself it must
    // not be called again for mode.
    first = std::make_unique<AsyncParamListener> (tree, juce::StringArray { ids::amount, ids::mode },
                                                  [&] (const juce::String& id)
                                                  {
                                                      calls.push_back ("first:" + id.toStdString());
                                                      second.reset();
                                                      first.reset();
                                                  });
    second = std::make_unique<AsyncParamListener> (tree, juce::StringArray { ids::amount },
                                                   [&] (const juce::String&) { calls.push_back ("second"); });
    third = std::make_unique<AsyncParamListener> (tree, juce::StringArray { ids::amount },
                                                  [&] (const juce::String&) { calls.push_back ("third"); });

    setOnOtherThread ({ { ids::amount, 0.3f }, { ids::mode, 1.0f } });
    settleUntil ([&] { return calls.size() >= 2; });
    // first is called once, for amount; second was destroyed inside that call before its turn;
    // third still runs.
    EXPECT_EQ (calls, (std::vector<std::string> { "first:amount", "third" }));
}

TEST_F (AsyncListenerTest, TheLastListenerMayDestroyItselfInItsCallback)
{
    int calls = 0;
    std::unique_ptr<AsyncParamListener> only;
    // The sole listener, subscribed to two changed IDs, destroys itself on its first call.
    only = std::make_unique<AsyncParamListener> (tree, juce::StringArray { ids::amount, ids::mode },
                                                 [&] (const juce::String&)
                                                 {
                                                     ++calls;
                                                     only.reset();
                                                 });
    setOnOtherThread ({ { ids::amount, 0.3f }, { ids::mode, 1.0f } });
    settleUntil ([&] { return calls >= 1; });
    // One call despite two changed IDs: the second ID is not delivered to the destroyed listener.
    EXPECT_EQ (calls, 1);

    // Listening starts again with a new listener after the shared poll ended.
    Heard heard;
    // A new listener made after the last one was destroyed must start polling again.
    AsyncParamListener next (tree, { ids::amount }, heard.recorder());
    setOnOtherThread ({ { ids::amount, 0.9f } });
    settleUntil ([&] { return ! heard.ids.empty(); });
    EXPECT_EQ (heard.ids, std::vector<std::string> { ids::amount });
}

TEST_F (AsyncListenerTest, AChangeOnTheSettingThreadAllocatesNothing)
{
    AsyncParamListener listener (tree, { ids::amount, ids::cutoff }, [] (const juce::String&) {});
    auto& cutoff = processor.parameter (ids::cutoff);

    // Starts at -1 so the check fails if the thread never reached the assignment, rather than
    // passing on a default 0.
    long allocations = -1;
    std::thread ([&] {
        cutoff.setValueNotifyingHost (0.2f); // the framework's first-call set-up, if any
        velmora::test::ScopedAllocationCounter counter;
        // Values run 0, 0.02 up to 0.98, each different from the one before and from the 0.2 set
        // above, so every call is a real change.
        for (int i = 0; i < 50; ++i)
            cutoff.setValueNotifyingHost (static_cast<float> (i) / 50.0f);
        // Read inside the thread, while the counter still exists.
        allocations = counter.allocations();
    }).join();

    EXPECT_EQ (allocations, 0);
}

TEST_F (AsyncListenerTest, ChangeListenerCallsWhileItsComponentLives)
{
    juce::ChangeBroadcaster broadcaster;
    int plain = 0;
    // The checks below run straight after sendSynchronousChangeMessage with no pump, so the
    // callbacks are expected to run synchronously within it.
    AsyncChangeListener listener (broadcaster, [&] { ++plain; });
    auto probe = std::make_unique<CountingComponent>();
    // raw is read only while probe still owns the component.
    auto* raw = probe.get();
    auto guarded = AsyncChangeListener::forComponent (broadcaster, *probe, [] (CountingComponent& p) { ++p.calls; });

    broadcaster.sendSynchronousChangeMessage();
    EXPECT_EQ (plain, 1);
    EXPECT_EQ (raw->calls, 1);

    // After the component is gone, the plain listener still counts and the guarded one must not
    // touch the freed component.
    probe.reset();
    broadcaster.sendSynchronousChangeMessage();
    EXPECT_EQ (plain, 2);

    AsyncChangeListener empty (broadcaster, {});
    broadcaster.sendSynchronousChangeMessage(); // an empty callback is skipped
    EXPECT_EQ (plain, 3);
}

//==============================================================================
namespace
{
// Copies the menu's items in order, so index i is the i-th item shown.
std::vector<juce::PopupMenu::Item> itemsOf (const juce::PopupMenu& menu)
{
    std::vector<juce::PopupMenu::Item> items;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        items.push_back (it.getItem());
    return items;
}
} // namespace

class ChoiceMenuTest : public ParameterKitTest
{
};

TEST_F (ChoiceMenuTest, ItemsNameEveryChoiceAndTickTheCurrentOne)
{
    auto& mode = processor.parameter (ids::mode);
    // Index 2 is the third choice, which is why only item 2 is expected to be ticked below.
    mode.setValueNotifyingHost (mode.convertTo0to1 (2.0f));

    struct Case
    {
        const char* what;
        const char* parameterId;
        juce::StringArray labels;
        std::vector<std::string> texts;
    };
    // A label list whose size differs from the choice count, a parameter that is not a choice, and
    // an unknown ID each leave the menu empty.
    const Case cases[] = {
        { "own choice texts", ids::mode, {}, { "saw", "square", "pulse", "sine" } },
        { "given labels", ids::mode, { "Saw", "Square", "Pulse", "Sine" }, { "Saw", "Square", "Pulse", "Sine" } },
        { "labels too few", ids::mode, { "Saw", "Square" }, {} },
        { "labels too many", ids::mode, { "a", "b", "c", "d", "e" }, {} },
        { "not a choice", ids::amount, {}, {} },
        { "missing", "nope", {}, {} },
        { "one choice", ids::single, {}, { "only" } },
    };

    for (const auto& c : cases)
    {
        juce::PopupMenu menu;
        apvts::populateChoiceMenu (menu, tree, c.parameterId, c.labels);
        const auto items = itemsOf (menu);
        std::vector<std::string> texts;
        for (const auto& item : items)
            texts.push_back (item.text.toStdString());
        EXPECT_EQ (texts, c.texts) << c.what;

        // The tick check runs only for the two four-item mode cases; the others have no items or
        // no index 2.
        if (c.parameterId == juce::String (ids::mode) && items.size() == 4)
        {
            for (size_t i = 0; i < items.size(); ++i)
                EXPECT_EQ (items[i].isTicked, i == 2) << c.what << " item " << i;
        }
    }
}

TEST_F (ChoiceMenuTest, ChoosingAnItemWritesItsIndexInOneGesture)
{
    auto& mode = processor.parameter (ids::mode);
    GestureCounter gestures (mode);
    juce::PopupMenu menu;
    apvts::populateChoiceMenu (menu, tree, ids::mode, {});
    const auto items = itemsOf (menu);
    ASSERT_EQ (items.size(), 4u);

    // With four choices, index 3 normalises to 3/3 = 1.0 and index 1 to 1/3.
    items[3].action();
    EXPECT_FLOAT_EQ (mode.getValue(), 1.0f);
    items[1].action();
    EXPECT_NEAR (mode.getValue(), 1.0f / 3.0f, 1e-6f);
    // Each of the two actions wraps its write in its own begin/end gesture.
    EXPECT_EQ (gestures.begins, 2);
    EXPECT_TRUE (gestures.balanced());
    EXPECT_EQ (gestures.changesOutsideGesture, 0);

    gestures.reset();
    // Choosing the item that is already current sends neither a gesture nor a value.
    items[1].action(); // already current
    EXPECT_EQ (gestures.begins, 0);
    EXPECT_TRUE (gestures.values.empty());
}

TEST_F (ChoiceMenuTest, AOneChoiceParameterIgnoresItsItem)
{
    auto& single = processor.parameter (ids::single);
    GestureCounter gestures (single);
    juce::PopupMenu menu;
    apvts::populateChoiceMenu (menu, tree, ids::single, {});
    const auto items = itemsOf (menu);
    ASSERT_EQ (items.size(), 1u);
    // The only item is ticked, and choosing it changes nothing.
    EXPECT_TRUE (items[0].isTicked);
    items[0].action();
    EXPECT_EQ (gestures.begins, 0);
    EXPECT_TRUE (gestures.values.empty());
}

} // namespace skelda::widgets::test
