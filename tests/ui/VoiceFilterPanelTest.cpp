/*
 * Tests the voice filter card and its response strip against the live processor supplied by the
 * routing fixture. VoiceFilterPanelTest builds the card on the processor's parameters and checks
 * its layout at 328×216, the value read-outs and inline entry, the model dropdown's labels, the
 * unit text, modulation drop targets and bypass dimming. FilterResponseStripTest drives a
 * standalone strip through setUnits, settle and refresh, then inspects the built paths, the
 * recorded paint operations and the axis labels. A last fixture builds the strip on a tree that
 * has none of its parameters and checks that it still draws.
 */
#include "support/RoutingFixture.h"

#include "kit/Typography.h"
#include "kit/support/PixelProbes.h"
#include "kit/support/RecordingContext.h"
#include "ui/editor/Palette.h"
#include "ui/pages/VoiceFilterPanel.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace velmora::test
{
namespace
{
using ui::widgets::FilterResponseStrip;
using ui::widgets::VoiceFilterPanel;

class VoiceFilterPanelTest : public RoutingFixture
{
protected:
    // Each call replaces any earlier card with a new one built on the current parameter values. It
    // then sizes the card and settles, so that layout and pending parameter updates have run
    // before anything is checked.
    VoiceFilterPanel& openCard (int width = 328, int height = 216)
    {
        card = std::make_unique<VoiceFilterPanel> (processor.parameters, processor);
        card->setSize (width, height);
        settle();
        return *card;
    }

    std::unique_ptr<VoiceFilterPanel> card;
};

TEST_F (VoiceFilterPanelTest, LayoutOfTheSoundPageCard)
{
    auto& panel = openCard();
    // With a 16-pixel inset, the strip spans x 16 to 184. The knob column starts 20 pixels further
    // on, at 204, and is 104 wide, ending at 308, which is 328 minus 20.
    EXPECT_EQ (panel.getResponseStrip().getBounds(), juce::Rectangle<int> (16, 48, 168, 120));
    EXPECT_EQ (panel.getEnvelopeField().getBounds(), juce::Rectangle<int> (16, 176, 168, 24));
    EXPECT_EQ (panel.getCutoffKnob().getBounds(), juce::Rectangle<int> (204, 48, 104, 86));
    EXPECT_EQ (panel.getResonanceKnob().getBounds(), juce::Rectangle<int> (234, 134, 44, 74));
    EXPECT_EQ (panel.cutoffBounds(), panel.getCutoffKnob().getBounds());

    // The header: title from the left inset, the dropdown at the right, clear of the enable chip.
    const auto title = panel.getTitle().getBounds();
    const auto choice = panel.getModelDropdown().getBounds();
    EXPECT_EQ (title.getX(), 16);
    EXPECT_EQ (title.getY(), 8);
    EXPECT_EQ (choice.getY(), 12);
    // The dropdown's right edge sits the side inset plus headerRightInset in from the card's right
    // edge, which leaves room for the enable chip.
    EXPECT_EQ (choice.getRight(), 328 - 16 - panel.headerRightInset());
    // The title ends exactly 8 pixels before the dropdown begins.
    EXPECT_EQ (title.getRight() + 8, choice.getX());
}

TEST_F (VoiceFilterPanelTest, BothKnobsShowTheirValuesAndCutoffsTypedEntryOpensInSight)
{
    auto& panel = openCard();
    auto& cutoff = panel.getCutoffKnob();
    auto& reso = panel.getResonanceKnob();
    // valueHeight is the height of value font 6, rounded up: the fewest rows a read-out or the
    // typed-entry box may show.
    const auto valueHeight = (int) std::ceil (skelda::widgets::fontFor (6).getHeight());
    for (auto* knob : { &cutoff, &reso })
    {
        SCOPED_TRACE (knob->getLabel());
        skelda::widgets::test::snapshot (*knob); // paints, and so places the read-out
        const auto readOut = knob->getValueTextBounds().reduced (4, 2); // the value band
        ASSERT_FALSE (readOut.isEmpty());
        EXPECT_GE (readOut.getHeight(), valueHeight);
        EXPECT_TRUE (knob->getLocalBounds().contains (readOut)) << readOut.toString();
    }
    // The two knobs must not overlap anywhere in the card.
    EXPECT_TRUE (cutoff.getBounds().getIntersection (reso.getBounds()).isEmpty());

    // Typed entry opens over the read-out, whole, and RESO does not cover it.
    cutoff.beginInlineEdit();
    auto* entry = cutoff.getInlineEditor();
    ASSERT_NE (entry, nullptr);
    // Only the part of the editor that falls inside the cutoff knob counts as seen.
    const auto seen = entry->getBounds().getIntersection (cutoff.getLocalBounds());
    EXPECT_GE (seen.getHeight(), valueHeight);
    // The seen area is converted into the card's coordinates, so it can be compared with RESO's
    // bounds, which are also in the card's coordinates.
    EXPECT_TRUE (panel.getLocalArea (&cutoff, seen).getIntersection (reso.getBounds()).isEmpty());
}

TEST_F (VoiceFilterPanelTest, ACardNoTallerThanItsHeaderPlacesOnlyTheHeader)
{
    auto& panel = openCard();
    // The controls' bounds are recorded at full size; shrinking the card to header height or less
    // must leave them where they were and re-place only the header.
    const std::vector<juce::Component*> controls { &panel.getResponseStrip(), &panel.getCutoffKnob(),
                                                   &panel.getResonanceKnob(), &panel.getEnvelopeField() };
    std::vector<juce::Rectangle<int>> placed;
    for (auto* control : controls)
        placed.push_back (control->getBounds());

    // The strip's top is at 48 at full size, so neither height leaves any room below the header.
    for (const auto height : { 48, 30 })
    {
        panel.setSize (200, height);
        EXPECT_EQ (panel.getModelDropdown().getRight(), 200 - 16 - panel.headerRightInset()) << height;
        EXPECT_EQ (panel.getTitle().getX(), 16) << height;
        for (size_t i = 0; i < controls.size(); ++i)
            EXPECT_EQ (controls[i]->getBounds(), placed[i]) << height << " control " << i;
    }
}

TEST_F (VoiceFilterPanelTest, ThePhaseModelReadsAllPassWhileItsChoiceStaysPhase)
{
    // dynamic_cast yields null unless filterModel is a choice parameter; the ASSERT stops the test
    // before that null is used.
    auto* model = dynamic_cast<juce::AudioParameterChoice*> (processor.parameters.getParameter ("filterModel"));
    ASSERT_NE (model, nullptr);

    // A project reopened with the model set: the card is built on it.
    setUnits ("filterModel", 3.0f);
    auto& panel = openCard();
    auto& combo = panel.getModelDropdown().getComboBox();
    ASSERT_EQ (combo.getNumItems(), 4);
    EXPECT_EQ (combo.getItemText (0), "LADDER");
    EXPECT_EQ (combo.getItemText (3), "ALL-PASS");
    EXPECT_EQ (combo.getText(), "ALL-PASS");
    // The parameter's own text for index 3 is "phase", while the dropdown shows its own label for
    // that index, so the stored choice and the display differ on purpose.
    EXPECT_EQ (model->choices[3], "phase");
    EXPECT_EQ (model->getCurrentValueAsText(), "phase");

    // And after changes made while it is open.
    for (const auto& [index, text] : { std::pair { 0.0f, "LADDER" }, std::pair { 3.0f, "ALL-PASS" } })
    {
        setUnits ("filterModel", index);
        // settle lets the parameter listener deliver the change to the combo box before its text
        // is read.
        settle();
        EXPECT_EQ (combo.getText(), text);
    }
}

TEST_F (VoiceFilterPanelTest, ControlsShowTheirUnitsAndTakeModulation)
{
    // Values are given in the parameters' own units: 2500 reads as "2.5 kHz" and 0.35 as "35%".
    setUnits ("filterCutoff", 2500.0f);
    setUnits ("filterReso", 0.35f);
    setUnits ("filterEnvAmount", -6.5f);
    auto& panel = openCard();
    EXPECT_EQ (panel.getCutoffKnob().getValueText(), "2.5 kHz");
    EXPECT_EQ (panel.getResonanceKnob().getValueText(), "35%");
    // The envelope moves the cutoff in semitones, and the field says so as the host does.
    auto& envelope = panel.getEnvelopeField();
    auto* amountParameter = processor.parameters.getParameter ("filterEnvAmount");
    EXPECT_EQ (envelope.getValueText(), "-6.5 st");
    for (const auto& [amount, text] : { std::pair { 24.0f, "+24.0 st" }, std::pair { 0.0f, "0.0 st" },
                                        std::pair { -48.0f, "-48.0 st" } })
    {
        setUnits ("filterEnvAmount", amount);
        settle();
        EXPECT_EQ (envelope.getValueText(), text);
        // The field's text must match the text the parameter itself reports. Positive amounts get
        // a plus, zero gets none, and one decimal is always shown.
        EXPECT_EQ (amountParameter->getCurrentValueAsText(), text);
    }

    // This is a drag description carrying "lfo1" with no source component; the two knobs and the
    // envelope field must all accept it as a modulation source.
    const juce::DragAndDropTarget::SourceDetails lfo { "lfo1", nullptr, {} };
    EXPECT_TRUE (panel.getCutoffKnob().isInterestedInDragSource (lfo));
    EXPECT_TRUE (panel.getResonanceKnob().isInterestedInDragSource (lfo));
    EXPECT_TRUE (panel.getEnvelopeField().isInterestedInDragSource (lfo));
}

TEST_F (VoiceFilterPanelTest, SwitchingTheFilterOffDimsEveryControlAndShowsOff)
{
    setUnits ("filterEnabled", 1.0f);
    auto& panel = openCard();
    ASSERT_TRUE (panel.isSectionEnabled());

    setUnits ("filterEnabled", 0.0f);
    // The switch-off goes through the parameter, so pumpUntil waits for the update to reach the
    // card before its alpha is read.
    ASSERT_TRUE (pumpUntil ([&] { return ! panel.isSectionEnabled(); }));
    // Alpha is kept in 8 bits.
    for (juce::Component* control : { (juce::Component*) &panel.getResponseStrip(), (juce::Component*) &panel.getModelDropdown(),
                                      (juce::Component*) &panel.getCutoffKnob(), (juce::Component*) &panel.getResonanceKnob(),
                                      (juce::Component*) &panel.getEnvelopeField() })
        EXPECT_NEAR (control->getAlpha(), skelda::widgets::BypassablePanel::bypassedAlpha, 0.005f);

    // Clicking the enable chip must write 1 back to the parameter and re-enable the card, which
    // restores full alpha.
    panel.getEnableChip()->triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return units ("filterEnabled") == 1.0f && panel.isSectionEnabled(); }));
    EXPECT_FLOAT_EQ (panel.getCutoffKnob().getAlpha(), 1.0f);
}

//==============================================================================
class FilterResponseStripTest : public RoutingFixture
{
protected:
    FilterResponseStripTest()
    {
        // Every strip test starts at 580×96 with a 1000 Hz cutoff, no resonance, no envelope
        // amount and model 0; the refresh builds the curves once, so each test begins with built
        // paths.
        strip.setSize (580, 96);
        setUnits ("filterCutoff", 1000.0f);
        setUnits ("filterReso", 0.0f);
        setUnits ("filterEnvAmount", 0.0f);
        setUnits ("filterModel", 0.0f);
        settle();
        strip.refresh();
    }

    // The level of every point of a path, in dB.
    std::vector<double> levels (const juce::Path& path) const
    {
        std::vector<double> result;
        // The path iterator leaves each element's end point in x1 and y1, and decibelsForY maps
        // that row back to a level.
        for (juce::Path::Iterator it (path); it.next();)
            result.push_back (strip.decibelsForY (it.y1));
        return result;
    }

    std::vector<juce::Point<float>> points (const juce::Path& path) const
    {
        std::vector<juce::Point<float>> result;
        for (juce::Path::Iterator it (path); it.next();)
            result.emplace_back (it.x1, it.y1);
        return result;
    }

    // Two curves are the same only if they have equal point counts and each pair of points lies
    // within 0.05 pixels. Empty paths never match, so a curve that was not drawn makes the check
    // fail.
    bool sameCurve (const juce::Path& a, const juce::Path& b) const
    {
        const auto pa = points (a), pb = points (b);
        if (pa.size() != pb.size() || pa.empty())
            return false;
        for (size_t i = 0; i < pa.size(); ++i)
            if (pa[i].getDistanceFrom (pb[i]) > 0.05f)
                return false;
        return true;
    }

    // Builds a response path straight from the given settings, without touching the parameters;
    // phase mix and notch default to full.
    juce::Path build (float cutoff, float resonance, int model, float mix = 1.0f, float notch = 1.0f) const
    {
        juce::Path path;
        strip.buildResponsePath (path, cutoff, resonance, model, mix, notch);
        return path;
    }

    // Paints the strip and counts the outline operations in the envelope colour (the mod-ring
    // accent at 0.45 alpha); zero means the envelope curve was not stroked.
    int envelopeStrokes()
    {
        skelda::widgets::test::RecordingContext context;
        juce::Graphics g (context);
        strip.paint (g);
        const auto colour = ui::Palette::colour (ui::PaletteToken::accentModRing).withAlpha (0.45f);
        return (int) context.matching ([&] (const auto& op) { return op.isOutline() && op.colour() == colour; }).size();
    }

    // The strip is built before the fixture's constructor body runs, from the processor that
    // RoutingFixture already holds.
    FilterResponseStrip strip { processor.parameters };
};

TEST_F (FilterResponseStripTest, ThePhaseModelIsFlatAtZeroDecibelsWithoutMixOrNotch)
{
    // For model 3, setting either mix or notch to zero gives a flat 0 dB line, whatever the cutoff
    // and resonance.
    for (const auto& [mix, notch] : { std::pair { 0.0f, 1.0f }, std::pair { 1.0f, 0.0f }, std::pair { 0.0f, 0.0f } })
        for (const auto level : levels (build (800.0f, 0.9f, 3, mix, notch)))
            ASSERT_NEAR (level, 0.0, 1e-3) << mix << " " << notch;

    // With both, three notches: at half, once and twice the cutoff.
    for (const auto multiple : { 0.5, 1.0, 2.0 })
        EXPECT_LT (FilterResponseStrip::responseGain (800.0 * multiple, 800.0, 0.5, 3, 1.0, 1.0), 0.5) << multiple;
    // At 20 Hz, far below the lowest notch at 400 Hz, the gain is unity.
    EXPECT_NEAR (FilterResponseStrip::responseGain (20.0, 800.0, 0.5, 3, 1.0, 1.0), 1.0, 1e-3);
}

TEST_F (FilterResponseStripTest, LowPassModelsShareTheShapeAndDifferOnlyInTheBump)
{
    // At zero resonance, models 0, 1 and 2 trace identical points; they differ only in the
    // resonant bump.
    const auto ladder = points (build (1500.0f, 0.0f, 0));
    ASSERT_EQ (ladder.size(), (size_t) FilterResponseStrip::curvePoints);
    EXPECT_EQ (points (build (1500.0f, 0.0f, 1)), ladder);
    EXPECT_EQ (points (build (1500.0f, 0.0f, 2)), ladder);

    // At the cutoff the eighth-order skirt gives 1/sqrt 2; the bump adds resonance x gain.
    struct Row
    {
        int model;
        double gain;
    };
    // The bump gains are 4, 5 and 3.25 for models 0, 1 and 2. Unknown models (9 and -1) take model
    // 0's gain of 4. For example, model 1 at resonance 0.5 gives 0.7071 + 0.5 × 5 = 3.2071.
    for (const auto& row : { Row { 0, 4.0 }, Row { 1, 5.0 }, Row { 2, 3.25 }, Row { 9, 4.0 }, Row { -1, 4.0 } })
        EXPECT_NEAR (FilterResponseStrip::responseGain (1500.0, 1500.0, 0.5, row.model, 1.0, 1.0),
                     1.0 / std::sqrt (2.0) + 0.5 * row.gain, 1e-9)
            << row.model;

    // Far above the cutoff it falls by 48 dB per octave; the plot floors at -36 dB.
    EXPECT_NEAR (20.0 * std::log10 (FilterResponseStrip::responseGain (6000.0, 1500.0, 0.0, 0, 1.0, 1.0)), -48.2, 0.1);
    // At 6000 Hz, four times the cutoff, the gain is about -48.2 dB. The plotted path clamps at
    // -36 dB at its high end and starts at 0 dB at its low end.
    EXPECT_NEAR (levels (build (1500.0f, 0.0f, 0)).back(), -36.0, 1e-3);
    EXPECT_NEAR (levels (build (1500.0f, 0.0f, 0)).front(), 0.0, 1e-3);
}

TEST_F (FilterResponseStripTest, TheEnvelopeCurveSitsAtTheShiftedCutoffAndShowsOnlyWithAnAmount)
{
    struct Row
    {
        float cutoff, amount, envelopeCutoff;
        int strokes;
    };
    // The envelope cutoff is the cutoff × 2^(amount / 12). So 12 st doubles 1000 to 2000, -48 st
    // gives 1000 / 16 = 62.5, and -0.05 st gives 997.12. Shifts past the plot are clamped: 12.5 Hz
    // is held at 20 Hz, and 60000 Hz at 20000. The 0.005 row is still built at 1000.29 Hz but is
    // not stroked.
    const Row rows[] {
        { 1000.0f, 0.0f, 1000.0f, 0 },
        { 1000.0f, 0.005f, 1000.29f, 0 }, // below the threshold: not drawn
        { 1000.0f, -0.05f, 997.12f, 1 },
        { 1000.0f, 12.0f, 2000.0f, 1 },    // an octave up
        { 1000.0f, -48.0f, 62.5f, 1 },     // four octaves down
        { 200.0f, -48.0f, 20.0f, 1 },      // 12.5 Hz held at the plot's edge
        { 15000.0f, 24.0f, 20000.0f, 1 },
    };
    for (const auto& row : rows)
    {
        setUnits ("filterCutoff", row.cutoff);
        setUnits ("filterEnvAmount", row.amount);
        // refresh rebuilds both paths from the values that were just set.
        strip.refresh();
        EXPECT_TRUE (sameCurve (strip.getEnvelopePath(), build (row.envelopeCutoff, 0.0f, 0)))
            << row.cutoff << " " << row.amount;
        EXPECT_TRUE (sameCurve (strip.getResponsePath(), build (row.cutoff, 0.0f, 0))) << row.cutoff;
        EXPECT_EQ (envelopeStrokes(), row.strokes) << row.amount;
    }

    // With the envelope curve hidden, nothing is stroked, even though the last row left a 24 st
    // amount set.
    strip.setShowEnvelopeCurve (false);
    EXPECT_EQ (envelopeStrokes(), 0);
}

TEST_F (FilterResponseStripTest, OnlyCurveShapingChangesRebuildButEveryWatchedChangeRepaints)
{
    juce::Component parent;
    parent.setSize (600, 120);
    parent.addAndMakeVisible (strip);
    // The strip is parented and visible so that its repaint requests register with the counter.
    auto& repaints = skelda::widgets::test::installRepaintCounter (strip);

    struct Row
    {
        const char* id;
        float value;
        bool rebuilds;
    };
    // The envelope's attack, sustain and release only repaint; resonance, phase mix and model each
    // rebuild the curves exactly once per change.
    const Row rows[] {
        { "filterAttack", 0.5f, false }, { "filterSustain", 0.3f, false }, { "filterRelease", 1.2f, false },
        { "filterReso", 0.6f, true },    { "phaseMix", 0.2f, true },       { "filterModel", 2.0f, true },
    };
    for (const auto& row : rows)
    {
        const auto builds = strip.getCurveBuildCount();
        repaints.reset();
        setUnits (row.id, row.value);
        settle(); // the listener's delivery
        EXPECT_EQ (strip.getCurveBuildCount() - builds, row.rebuilds ? 1 : 0) << row.id;
        EXPECT_GT (repaints.count(), 0) << row.id;
    }

    const auto builds = strip.getCurveBuildCount();
    repaints.reset();
    // A refresh with no parameter change neither rebuilds the curves nor repaints.
    strip.refresh(); // nothing moved
    EXPECT_EQ (strip.getCurveBuildCount(), builds);
    EXPECT_EQ (repaints.count(), 0);
    // The strip is detached because it outlives this local parent.
    parent.removeChildComponent (&strip);
}

TEST_F (FilterResponseStripTest, ResizingClearsTheCurvesAndTheNextRefreshRebuildsThem)
{
    ASSERT_FALSE (strip.getResponsePath().isEmpty());
    strip.setSize (400, 80);
    // A resize discards both paths, and nothing is drawn until the next refresh.
    EXPECT_TRUE (strip.getResponsePath().isEmpty());
    EXPECT_TRUE (strip.getEnvelopePath().isEmpty());
    // Under the badge's band, above the labels' room.
    EXPECT_EQ (strip.getPlotArea(), juce::Rectangle<int> (8, 22, 384, 34));

    strip.refresh();
    EXPECT_FALSE (strip.getResponsePath().isEmpty());
    // The rebuilt path spans the plot's full width, from x 8 to 392.
    EXPECT_FLOAT_EQ (strip.getResponsePath().getBounds().getX(), 8.0f);
    EXPECT_FLOAT_EQ (strip.getResponsePath().getBounds().getRight(), 392.0f);

    // Too short for the labels' room; too small to plot at all.
    strip.setSize (400, 60);
    // At 60 pixels tall there is no room left for the labels, so the plot fills y 8 to 52 inside
    // the 8-pixel insets.
    EXPECT_EQ (strip.getPlotArea(), juce::Rectangle<int> (8, 8, 384, 44));
    // At 12 pixels wide the 8-pixel side insets leave no plot at all, so the refresh builds no
    // path.
    strip.setSize (12, 60);
    strip.refresh();
    EXPECT_TRUE (strip.getResponsePath().isEmpty());
}

TEST_F (FilterResponseStripTest, NoCurveRunsThroughThePreviewBadgeAtFullResonance)
{
    const auto range = [this] (const char* id) { return processor.parameters.getParameter (id)->getNormalisableRange(); };
    // This is the worst case for the badge: maximum resonance with full phase mix and notch, which
    // gives the tallest peaks.
    setUnits ("filterReso", range ("filterReso").end);
    setUnits ("phaseMix", 1.0f);
    setUnits ("phaseNotch", 1.0f);
    const auto envelope = range ("filterEnvAmount");
    const auto badgeFill = ui::Palette::colour (ui::PaletteToken::bgGround).withAlpha (0.54f);
    const auto responseColour = ui::Palette::colour (ui::PaletteToken::sourceFilterEnv);
    const auto envelopeColour = ui::Palette::colour (ui::PaletteToken::accentModRing).withAlpha (0.45f);

    // The card's strip and a wide one; the peak across the range, and the
    // envelope's curve pushed to both ends.
    for (const auto& size : { juce::Point<int> { 168, 120 }, juce::Point<int> { 580, 96 } })
        for (int model = 0; model < 4; ++model)
            for (const auto cutoff : { 20.0f, 40.0f, 80.0f, 160.0f, 400.0f, 2000.0f, 20000.0f })
                for (const auto amount : { envelope.start, envelope.end })
                {
                    SCOPED_TRACE (juce::String (size.x) + " model " + juce::String (model) + " cutoff "
                                  + juce::String (cutoff) + " envelope " + juce::String (amount));
                    // Every combination of size, model, cutoff and extreme envelope amount is
                    // painted and checked afresh.
                    strip.setSize (size.x, size.y);
                    setUnits ("filterModel", (float) model);
                    setUnits ("filterCutoff", cutoff);
                    setUnits ("filterEnvAmount", amount);
                    strip.refresh();

                    skelda::widgets::test::RecordingContext context;
                    {
                        juce::Graphics g (context);
                        strip.paint (g);
                    }
                    // The badge is found by its fill colour, and each paint must contain exactly
                    // one such fill.
                    const auto badges = context.matching ([&] (const auto& op) { return op.isFill() && op.colour() == badgeFill; });
                    ASSERT_EQ (badges.size(), 1u);
                    const auto badge = badges.front().bounds();
                    const auto curves = context.matching ([&] (const auto& op)
                                                          { return op.isFill() && (op.colour() == responseColour || op.colour() == envelopeColour); });
                    // One recorded fill must be found in each curve's colour, the response and the
                    // envelope.
                    ASSERT_EQ (curves.size(), 2u) << "both curves drawn";

                    // No point of the badge lies under a curve's stroke.
                    for (const auto& curve : curves)
                    {
                        // Curves whose bounds miss the badge cannot cover it and are skipped.
                        if (! curve.bounds().intersects (badge))
                            continue;
                        // The badge is sampled on a one-pixel grid, edges included, and no sample
                        // may lie inside the curve's filled stroke.
                        for (float y = badge.getY(); y <= badge.getBottom(); y += 1.0f)
                            for (float x = badge.getX(); x <= badge.getRight(); x += 1.0f)
                                ASSERT_FALSE (curve.path.contains (x, y))
                                    << juce::Point<float> (x, y).toString() << " of the badge " << badge.toString();
                    }
                }
}

TEST_F (FilterResponseStripTest, ScaleLabelsNeitherCollideNorSitOnTheirLines)
{
    // The Sound page's strip, and wider and narrower ones.
    for (const auto width : { 168, 240, 580, 100 })
    {
        SCOPED_TRACE (width);
        strip.setSize (width, 120);
        // Each label carries its text, its box and whether it marks a frequency or a level.
        const auto labels = strip.axisLabels();

        // Every pair of labels is checked for overlap.
        for (size_t i = 0; i < labels.size(); ++i)
            for (size_t j = i + 1; j < labels.size(); ++j)
                EXPECT_FALSE (labels[i].box.intersects (labels[j].box)) << labels[i].text << " / " << labels[j].text;

        // The plot's ends are always labelled.
        const auto has = [&] (const char* text)
        { return std::any_of (labels.begin(), labels.end(), [&] (const auto& l) { return l.text == text; }); };
        EXPECT_TRUE (has ("20"));
        EXPECT_TRUE (has ("20k"));
        // The intermediate decade labels are only required at the widest size; narrower strips may
        // drop them so that labels do not collide.
        if (width >= 580)
        {
            for (const auto* text : { "100", "1k", "10k" })
                EXPECT_TRUE (has (text)) << text;
        }

        // A level label keeps clear of its grid line and stays in the plot.
        for (const auto& label : labels)
        {
            // Frequency labels are skipped; the text of a level label parses as its decibel value.
            if (label.frequency)
                continue;
            const auto decibels = label.text.getDoubleValue();
            // This is the pixel row of the label's grid line, which must fall outside the rows
            // covered by the label's box.
            const auto lineRow = (int) std::floor (strip.yForDecibels (decibels));
            EXPECT_TRUE (lineRow < label.box.getY() || lineRow >= label.box.getBottom()) << label.text;
            EXPECT_TRUE (strip.getPlotArea().contains (label.box)) << label.text;
        }
    }
}

} // namespace
} // namespace velmora::test

namespace velmora::test
{
namespace
{
// The tree from ParameterKitTest has none of the parameters the strip reads.
class FilterResponseStripWithoutParametersTest : public skelda::widgets::test::ParameterKitTest
{
};

// Every missing parameter reads 0: a 1 Hz cutoff, so the whole plot lies far
// above it, at the floor.
TEST_F (FilterResponseStripWithoutParametersTest, DrawsWithZeroForEveryMissingParameter)
{
    ui::widgets::FilterResponseStrip strip (tree);
    strip.setSize (300, 96);
    strip.refresh();
    ASSERT_FALSE (strip.getResponsePath().isEmpty());
    // The path's top edge lies at the -36 dB row, so the whole curve sits on the floor.
    EXPECT_NEAR (strip.getResponsePath().getBounds().getY(), strip.yForDecibels (-36.0), 1e-3);
    // A full paint into a snapshot must succeed and give a non-null image.
    EXPECT_FALSE (skelda::widgets::test::snapshot (strip).isNull());
}

} // namespace
} // namespace velmora::test
