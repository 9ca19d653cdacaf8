// On a display without OpenGL (an X server without GLX: a virtual or remote
// display, X forwarding): the editor and the standalone application paint in
// software instead of crashing in the framework's render thread.

#include "support/EditorFixture.h"
#include "support/XServerProbes.h"

#include <gtest/gtest.h>

namespace velmora::test
{
namespace
{

using NoGlxProbeTest = skelda::widgets::test::KitTest;

TEST_F (NoGlxProbeTest, FindsNoContextAndLeavesTheErrorHandlerAsItWas)
{
    const auto probe = runOpenGLProbeKeepingErrorHandler();
    EXPECT_FALSE (probe.contextCreated);
    EXPECT_TRUE (probe.renderer.isEmpty());
    EXPECT_FALSE (ui::openGLSpeedsUpPainting());
}

using NoGlxEditorTest = ShownOpenGLEditorTest;

TEST_F (NoGlxEditorTest, OpensAndPaintsInSoftware)
{
    // Long enough for the framework's render thread to have started and
    // crashed, had a context been attached: a crash that must NOT come, so a
    // fixed time on purpose. The wait for the painted window comes after it.
    pump (1000);
    expectWindowShowsSoftwarePainting();
}

// Ends the application however the test leaves.
struct RunningApplication
{
    ~RunningApplication()
    {
        if (process.isRunning())
            process.kill();
    }

    juce::ChildProcess process;
};

TEST (StandaloneWithoutGlx, KeepsRunningAndShowsItsWindow)
{
    const PrivateHome home; // the application inherits it
    RunningApplication app;
    ASSERT_TRUE (app.process.start (juce::StringArray { VELMORA_STANDALONE_FILE }, 0));

    // The editor draws hundreds of colours (text, icons, gradients); a window
    // that nothing paints stays one colour.
    constexpr int paintedColours = 64;
    int colours = 0;
    const auto deadline = juce::Time::getMillisecondCounter() + 20000;
    while (app.process.isRunning() && juce::Time::getMillisecondCounter() < deadline)
    {
        if (const auto window = findTopLevelXWindow ("Velmora"); window != 0)
            if ((colours = countDistinctColours (captureXWindow (window))) >= paintedColours)
                break;
        juce::Thread::sleep (200);
    }
    EXPECT_GE (colours, paintedColours) << "the application's window never showed its painting";

    juce::Thread::sleep (1000); // an end that must NOT come: a fixed time on purpose
    EXPECT_TRUE (app.process.isRunning()) << "the application has ended";
}

} // namespace
} // namespace velmora::test
