#include "kit/DelayedCall.h"
#include "kit/support/KitFixture.h"

#include <memory>
#include <string>
#include <vector>

namespace skelda::widgets::test
{
class DelayedCallTest : public KitTest
{
protected:
    std::vector<std::string> calls;

    std::function<void()> record (std::string name)
    {
        return [this, name] { calls.push_back (name); };
    }
};

// A call runs once; a call may start the next, as a toast's display time
// leads to its fade.
TEST_F (DelayedCallTest, RunsOnceAndMayStartTheNext)
{
    DelayedCall call;
    call.start (10, [&]
    {
        calls.push_back ("first");
        call.start (10, record ("second"));
    });
    EXPECT_TRUE (call.isPending());
    ASSERT_TRUE (pumpUntil ([&] { return calls.size() == 2; }));
    EXPECT_EQ (calls, (std::vector<std::string> { "first", "second" }));
    EXPECT_FALSE (call.isPending());
}

// A new start replaces the waiting call, and a cancelled or destroyed one
// never runs. A longer delay started after them shows their time has passed:
// timers due sooner fire first.
TEST_F (DelayedCallTest, AReplacedCancelledOrDestroyedCallNeverRuns)
{
    DelayedCall replaced, cancelled;
    auto destroyed = std::make_unique<DelayedCall>();
    replaced.start (10, record ("replaced"));
    replaced.start (20, record ("replacement"));
    cancelled.start (10, record ("cancelled"));
    cancelled.cancel();
    EXPECT_FALSE (cancelled.isPending());
    destroyed->start (10, record ("destroyed"));
    destroyed.reset();

    DelayedCall later;
    later.start (80, record ("later"));
    ASSERT_TRUE (pumpUntil ([&] { return ! later.isPending(); }));
    EXPECT_EQ (calls, (std::vector<std::string> { "replacement", "later" }));
}

} // namespace skelda::widgets::test
