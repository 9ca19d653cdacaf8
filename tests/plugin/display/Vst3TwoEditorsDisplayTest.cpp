// Two instances of the built VST3 with their editors open in the framework's
// own VST3 host, which hands every plug-in the one run loop it has (as
// Qtractor does): when one editor closes, the other goes on drawing and
// taking real input.

#include "support/EditorFixture.h"
#include "support/MessageLoop.h"
#include "support/XServerProbes.h"

#include "kit/support/OtherXClient.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

namespace
{
// The page tabs of the footer, in an editor at its first scale (1368 x 904).
const juce::Point<int> kEffectsTab { 178, 872 };
constexpr int kEffectsPage = 3;

// The share of pixels that differ between two pictures of one size.
double differingShare (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds() || a.getBounds().isEmpty())
        return 1.0;
    int differing = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                ++differing;
    return (double) differing / (double) (a.getWidth() * a.getHeight());
}

class Vst3TwoEditorsDisplayTest : public ::testing::Test
{
protected:
    struct Hosted
    {
        std::unique_ptr<juce::AudioPluginInstance> instance;
        std::unique_ptr<juce::AudioProcessorEditor> editor;
    };

    void SetUp() override
    {
        ASSERT_TRUE (input.isOpen()) << "needs a display with the XTest extension";
        for (auto* hosted : { &first, &second })
        {
            juce::OwnedArray<juce::PluginDescription> found;
            format.findAllTypesForFile (found, VELMORA_VST3_BUNDLE);
            ASSERT_FALSE (found.isEmpty());
            juce::String error;
            hosted->instance = format.createInstanceFromDescription (*found.getFirst(), 48000.0, 256, error);
            ASSERT_NE (hosted->instance, nullptr) << error;
        }
    }

    void TearDown() override
    {
        for (auto* hosted : { &first, &second })
        {
            hosted->editor.reset();
            hosted->instance.reset();
        }
    }

    static void pump (int milliseconds) { juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds); }

    static void open (Hosted& hosted, juce::Point<int> topLeft)
    {
        hosted.editor.reset (hosted.instance->createEditorIfNeeded());
        ASSERT_NE (hosted.editor, nullptr);
        hosted.editor->setTopLeftPosition (topLeft);
        hosted.editor->addToDesktop (0);
        hosted.editor->setVisible (true);
    }

    // What the editor's window shows once it has drawn itself and stopped
    // changing: two pictures a turn of the loop apart agree.
    static juce::Image settledImage (const Hosted& hosted)
    {
        juce::Image last;
        const auto settled = velmora::test::pumpMessagesUntil ([&]
        {
            auto now = shown (hosted);
            const auto same = last.isValid() && velmora::test::countDistinctColours (now) > 50 && differingShare (now, last) < 0.001;
            last = now;
            return same;
        });
        EXPECT_TRUE (settled) << "the editor's window never finished drawing itself";
        return last;
    }

    // What the editor's window shows on the display, the plug-in's own
    // window inside it included.
    static juce::Image shown (const Hosted& hosted)
    {
        return velmora::test::captureXWindow ((unsigned long) (juce::pointer_sized_uint) hosted.editor->getWindowHandle());
    }

    void click (const Hosted& hosted, juce::Point<int> inEditor)
    {
        const auto at = hosted.editor->localPointToGlobal (inEditor);
        input.movePointerTo (at);
        input.pressButton (1);
        input.releaseButton (1);
        input.sync();
        // The pace of a hand before it moves on, part of the input. A click
        // read into Xlib's queue by a round trip waits for the next event on
        // the socket: a move away brings it. The caller waits for what the
        // click does.
        pump (150);
        input.movePointerTo (at + juce::Point<int> { 1, 1 });
        input.sync();
    }

    // The page the instance's editor shows, as its saved state records it:
    // the host keeps the component's state, base64-encoded, in one of its own.
    static int pageInState (juce::AudioPluginInstance& instance)
    {
        juce::MemoryBlock hostState, componentState;
        instance.getStateInformation (hostState);
        const auto host = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
        const auto* component = host != nullptr ? host->getChildByName ("IComponent") : nullptr;
        if (component == nullptr || ! componentState.fromBase64Encoding (component->getAllSubText()))
            return -1;
        const auto xml = juce::AudioProcessor::getXmlFromBinary (componentState.getData(), (int) componentState.getSize());
        const auto* ui = xml != nullptr ? xml->getChildByName ("UISTATE") : nullptr;
        return ui != nullptr ? ui->getIntAttribute ("activeView", -1) : -1;
    }

    // The editors' scale comes from the settings file.
    velmora::test::PrivateHome home;
    juce::ScopedJuceInitialiser_GUI gui;
    skelda::widgets::test::OtherXClient input;
    juce::VST3PluginFormat format;
    Hosted first, second;
};
} // namespace

TEST_F (Vst3TwoEditorsDisplayTest, TheOtherEditorDrawsAndTakesClicksAfterOneCloses)
{
    open (second, { 40, 40 });
    const auto alone = settledImage (second);
    ASSERT_GT (velmora::test::countDistinctColours (alone), 50) << "the editor draws itself";

    // The first editor over most of the second's lower right part.
    open (first, { 440, 260 });
    ASSERT_TRUE (velmora::test::pumpMessagesUntil ([&] { return differingShare (shown (second), alone) > 0.1; }))
        << "the first editor covers the second";

    first.editor.reset();
    // The part the closed editor covered shows the second editor again,
    // not what the closed one left there.
    EXPECT_TRUE (velmora::test::pumpMessagesUntil ([&] { return differingShare (shown (second), alone) < 0.01; }))
        << "the second editor never showed itself again whole";

    ASSERT_EQ (pageInState (*second.instance), 0);
    const auto beforeClick = shown (second);
    click (second, kEffectsTab);
    EXPECT_TRUE (velmora::test::pumpMessagesUntil ([&] { return pageInState (*second.instance) == kEffectsPage; }))
        << "the click reached the editor";
    EXPECT_TRUE (velmora::test::pumpMessagesUntil ([&] { return differingShare (shown (second), beforeClick) > 0.1; }))
        << "the editor shows the page it turned to";
}
