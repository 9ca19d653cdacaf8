// The built VST3 hosted with its editor open on a display, driven by real X
// input as a user drives it: a project saved while the preset browser
// auditions a preset holds the user's sound, and reopens as it; the host's
// program list shows the preset the editor's arrows load.

#include "../HostedState.h"
#include "support/EditorFixture.h"
#include "support/MessageLoop.h"
#include "support/XServerProbes.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

namespace
{
// Where the editor, at its first scale (1368 x 904), shows what the test clicks.
const juce::Point<int> kBrowseButton { 736, 31 };
const juce::Point<int> kSecondResult { 550, 264 }; // "init shape", below the current "init clean"
const juce::Point<int> kPreviewButton { 965, 238 };
const juce::Point<int> kNextArrow { 656, 31 };

class Vst3PreviewDisplayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        display = XOpenDisplay (nullptr);
        ASSERT_NE (display, nullptr);

        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile (found, VELMORA_VST3_BUNDLE);
        ASSERT_FALSE (found.isEmpty());
        juce::String error;
        instance = format.createInstanceFromDescription (*found.getFirst(), 48000.0, 256, error);
        ASSERT_NE (instance, nullptr) << error;
        instance->enableAllBuses();
        instance->setPlayConfigDetails (0, 2, 48000.0, 256);
        instance->prepareToPlay (48000.0, 256);
    }

    void TearDown() override
    {
        editor.reset();
        if (instance != nullptr)
            instance->releaseResources();
        instance.reset();
        if (display != nullptr)
            XCloseDisplay (display);
    }

    static void pump (int milliseconds) { juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds); }

    void openEditor()
    {
        editor.reset (instance->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        editor->setTopLeftPosition (40, 40);
        editor->addToDesktop (0);
        editor->setVisible (true);
        // Drawn, and no longer changing: two pictures a turn of the loop apart agree.
        juce::Image last;
        const auto drawn = velmora::test::pumpMessagesUntil ([&]
        {
            auto now = shownEditor();
            const auto same = last.isValid() && velmora::test::countDistinctColours (now) > 50 && sameImage (now, last);
            last = now;
            return same;
        });
        ASSERT_TRUE (drawn) << "the editor's window never finished drawing itself";
    }

    juce::Image shownEditor() const
    {
        return velmora::test::captureXWindow ((unsigned long) (juce::pointer_sized_uint) editor->getWindowHandle());
    }

    // Whether two pictures of the window agree but for a few pixels (a
    // meter or a caret that moves on its own).
    static bool sameImage (const juce::Image& a, const juce::Image& b)
    {
        if (a.getBounds() != b.getBounds())
            return false;
        int differing = 0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    ++differing;
        return differing <= a.getWidth() * a.getHeight() / 500;
    }

    // A click on a control of the editor, and the wait until the window
    // shows what it did.
    void click (juce::Point<int> inEditor)
    {
        const auto before = shownEditor();
        const auto at = editor->localPointToGlobal (inEditor);
        XTestFakeMotionEvent (display, -1, at.x, at.y, 0);
        XTestFakeButtonEvent (display, 1, True, 0);
        XTestFakeButtonEvent (display, 1, False, 0);
        XFlush (display);
        // The pace of a hand before it moves on, part of the input. A click
        // read into Xlib's queue by a round trip waits for the next event on
        // the socket: a move away brings it.
        pump (150);
        XTestFakeMotionEvent (display, -1, at.x + 1, at.y + 1, 0);
        XFlush (display);
        EXPECT_TRUE (velmora::test::pumpMessagesUntil ([&] { return ! sameImage (shownEditor(), before); }))
            << "the click at " << inEditor.toString() << " never showed";
    }

    juce::MemoryBlock saveOnHostThread() { return velmora::test::saveOnHostThread (*instance); }

    float peakOfBlocks (int blocks)
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        float peak = 0.0f;
        for (int i = 0; i < blocks; ++i)
        {
            buffer.clear();
            instance->processBlock (buffer, midi);
            peak = juce::jmax (peak, buffer.getMagnitude (0, buffer.getNumSamples()));
        }
        return peak;
    }

    juce::String playingPreset() { return velmora::test::playingPreset (*instance); }

    // The editor's scale and the browser's favourites come from the settings file.
    velmora::test::PrivateHome home;
    juce::ScopedJuceInitialiser_GUI gui;
    juce::VST3PluginFormat format;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    Display* display = nullptr;
};
} // namespace

TEST_F (Vst3PreviewDisplayTest, AProjectSavedDuringAPreviewReopensAsTheUsersSound)
{
    // The user's own edit: the cutoff down, as a knob or the host's automation moves it.
    auto* cutoff = instance->getParameters()[0];
    for (auto* parameter : instance->getParameters())
        if (parameter->getName (64) == "cutoff")
            cutoff = parameter;
    ASSERT_EQ (cutoff->getName (64), "cutoff");
    cutoff->setValueNotifyingHost (0.3f);
    ASSERT_TRUE (velmora::test::pumpPostedMessages()) << "the message loop never turned";

    openEditor();
    click (kBrowseButton);
    click (kSecondResult);
    const auto user = saveOnHostThread();
    ASSERT_EQ (peakOfBlocks (20), 0.0f) << "nothing plays before the preview";

    click (kPreviewButton);
    ASSERT_GT (peakOfBlocks (20), 0.0f) << "the preview plays its note";
    const auto duringPreview = saveOnHostThread();
    EXPECT_TRUE (duringPreview == user) << "the project holds the auditioned sound";

    editor.reset(); // the host closes the project
    std::unique_ptr<juce::AudioPluginInstance> reopened;
    {
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile (found, VELMORA_VST3_BUNDLE);
        juce::String error;
        reopened = format.createInstanceFromDescription (*found.getFirst(), 48000.0, 256, error);
        ASSERT_NE (reopened, nullptr) << error;
    }
    reopened->setStateInformation (duringPreview.getData(), (int) duringPreview.getSize());
    ASSERT_TRUE (velmora::test::pumpPostedMessages()) << "the message loop never turned";
    juce::MemoryBlock resaved;
    reopened->getStateInformation (resaved);
    EXPECT_TRUE (resaved == user) << "the reopened project is not the user's sound";
}

// The editor's next arrow loads the next factory preset, and the host's
// program list follows; the program the host then chooses, the first, loads
// although the host had chosen it before.
TEST_F (Vst3PreviewDisplayTest, TheHostsProgramFollowsTheEditorsArrowAndTheHostsChoiceLoads)
{
    ASSERT_EQ (instance->getCurrentProgram(), 0);
    openEditor();
    click (kNextArrow);
    ASSERT_TRUE (velmora::test::pumpMessagesUntil ([&] { return playingPreset() == "init shape"; })) << playingPreset();
    EXPECT_TRUE (velmora::test::pumpMessagesUntil ([&] { return instance->getCurrentProgram() == 1; }))
        << "the host's list shows program " << instance->getCurrentProgram();

    instance->setCurrentProgram (0);
    EXPECT_TRUE (velmora::test::pumpMessagesUntil ([&] { return playingPreset() == "init clean"; })) << playingPreset();
}
