// The animated and listening parts of the Sound page's cards work only while
// their page is on screen: needs a window.

#include "SoundCardFixture.h"

#include "support/HeldNote.h"
#include "ui/pages/EnvelopesPanel.h"
#include "ui/pages/LfoCard.h"

namespace velmora::test
{
namespace
{
using namespace ui::widgets;

// Pages are switched the way the workspace host does it: setVisible on the
// page, which its children never hear about.
class SoundCardsDisplayTest : public SoundCardTest
{
protected:
    void SetUp() override
    {
        window.setSize (1400, 800);
        window.addChildComponent (page); // the editor opened on another page
        page.setBounds (window.getLocalBounds());
        page.addAndMakeVisible (lfo);
        page.addAndMakeVisible (envelopes);
        lfo.setBounds (672, 224, 440, 216);
        envelopes.setBounds (0, 448, 1336, 328);
        window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        window.setVisible (true);
        ASSERT_TRUE (pumpUntil ([this] { return window.isShowing(); }));
    }

    void TearDown() override { window.removeFromDesktop(); }

    float phase() { return lfo.getPreview().getPreviewPhase(); }

    bool previewMoves()
    {
        const auto start = phase();
        return pumpUntil ([&] { return phase() != start; });
    }

    bool previewStays()
    {
        const auto start = phase();
        pump (200); // a move that must NOT come: a fixed time on purpose
        return phase() == start;
    }

    // A held note played through the processor leaves the engine's output
    // level up until the next block; a reset takes it back to silence.
    void sound (bool on)
    {
        if (! on)
        {
            processor.getEngine().reset();
            return;
        }
        playHeldNote (processor, 48, 4);
        ASSERT_GT (processor.getEngine().outputLevelDb(), -60.0f);
    }

    juce::Component window, page;
    LfoCard lfo { tree, processor };
    EnvelopesPanel envelopes { tree, processor };
};

TEST_F (SoundCardsDisplayTest, PreviewAnimatesOnlyWhileItsPageIsShownAndTheSynthSounds)
{
    sound (true);
    EXPECT_TRUE (previewStays()) << "hidden from the start";
    EXPECT_FALSE (lfo.getPreview().isTimerRunning()) << "no ticks while hidden";

    page.setVisible (true);
    EXPECT_TRUE (previewMoves()) << "a page opened later still animates";

    page.setVisible (false);
    EXPECT_TRUE (previewStays()) << "the phase keeps its value while hidden";

    page.setVisible (true);
    EXPECT_TRUE (previewMoves()) << "and animates again when shown";

    sound (false);
    EXPECT_TRUE (previewStays()) << "a silent synth holds it still";
    sound (true);
    EXPECT_TRUE (previewMoves()) << "and a note sets it going again";
    processor.releaseResources();
}

TEST_F (SoundCardsDisplayTest, CurvesReadTheirParametersOnlyWhileShown)
{
    auto& row = envelopes.getAmpCard().getRow();
    pump (200); // a read that must NOT come while hidden: a fixed time on purpose
    EXPECT_EQ (row.getCachedValues()[0], -1.0f) << "nothing read while hidden";

    page.setVisible (true);
    ASSERT_TRUE (pumpUntil ([&] { return row.getCachedValues()[0] >= 0.0f; }));

    page.setVisible (false);
    parameter ("ampAttack").setValueNotifyingHost (0.8f);
    pump (200); // a read that must NOT come while hidden: a fixed time on purpose
    EXPECT_NE (row.getCachedValues()[0], 0.8f);

    page.setVisible (true);
    EXPECT_TRUE (pumpUntil ([&] { return std::abs (row.getCachedValues()[0] - 0.8f) < 1e-4f; }))
        << "a change made while hidden shows as soon as the page is back";
}

} // namespace
} // namespace velmora::test
