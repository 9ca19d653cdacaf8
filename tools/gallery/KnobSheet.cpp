// The knob in each size and every state: idle, hovered, dragged, focused,
// disabled, bipolar and compact; modulated with its arc, overlays and source
// dots, during a depth drag, as a drop candidate and drop target, flashing,
// waiting for MIDI learn and in routing mode. Mouse and focus states cannot
// be reached without a display, so those cells paint a real knob's state
// with the flag set; pulsing states are shown at the top of their pulse.
#include "tools/gallery/Gallery.h"

#include "kit/DepthSliderItem.h"
#include "kit/Knob.h"
#include "kit/SurfacePainter.h"
#include "kit/Theme.h"

#include <memory>

namespace velmora::gallery
{
namespace
{
namespace sw = skelda::widgets;
using Knob = sw::Knob;
using Tweak = std::function<void (sw::KnobPaintState&)>;

// One table row per knob size; large passes nullptr as its formatter.
struct SizeRow
{
    sw::KnobSize size;
    const char* caption;
    const char* label;
    std::function<juce::String (double)> formatter;
};

// Each formatter gets the shared value 0.62: small and hero read 62%, and medium gives 0.02 ×
// 1000^0.62 ≈ 0.02 × 72.4, shown as 1.45 kHz.
const SizeRow sizes[] = {
    { sw::KnobSize::small, "small", "Drive", [] (double v) { return juce::String (juce::roundToInt (v * 100)) + "%"; } },
    { sw::KnobSize::medium, "medium", "Cutoff", [] (double v) { return juce::String (0.02 * std::pow (1000.0, v), 2) + " kHz"; } },
    { sw::KnobSize::large, "large", "Resonance", nullptr },
    { sw::KnobSize::hero, "hero", "Morph", [] (double v) { return juce::String (juce::roundToInt (v * 100)) + "%"; } },
};

std::shared_ptr<Knob> makeKnob (const SizeRow& row, bool bipolar = false)
{
    // Shared because the painter from knobCell copies the pointer and keeps the knob alive until
    // the sheet renders; the knob is never added to the stage and is only painted through
    // paintState.
    auto knob = std::make_shared<Knob> (row.size, bipolar, false);
    knob->setLabel (row.label);
    knob->setValueFormatter (row.formatter);
    knob->setValue (0.62, juce::dontSendNotification);
    return knob;
}

// The pulse at its brightest: a quarter of a cycle.
void toPulsePeak (Knob& knob)
{
    // Runs 30 / 4 + 1 = 8 ticks by hand, since integer division gives 7, then stops the timer so
    // nothing moves the pulse afterwards.
    for (int i = 0; i < 30 / 4 + 1; ++i)
        knob.timerCallback();
    knob.stopTimer();
}

void wireModulation (Knob& knob, float depth)
{
    // Fixed callbacks: the summary labels the captured depth, the depth getter returns it, the
    // other callbacks are no-ops, and the colour is lfoColour; the knob is then marked modulated
    // with a live value of 0.74.
    knob.setModulationSummary ([depth] { return "LFO 1 " + sw::DepthSliderItem::labelFor (depth); }, [] {});
    knob.setModulationDepthAccess ([depth] { return depth; }, [] {}, [] (float) {}, [] {});
    knob.setModulationColourProvider ([] { return lfoColour; });
    knob.setModulated (true);
    knob.setLiveModulation (0.74);
}

void wireOverlaysAndDots (Knob& knob)
{
    // Builds on a 0.2 modulation, adds four overlays and four source dots in the four source
    // colours, then moves the live value to 0.55.
    wireModulation (knob, 0.2f);
    knob.setModulationOverlayProvider ([]
    {
        return std::vector<Knob::ModulationOverlay> { { lfoColour, 0.2f, 0.0f, false },
                                                      { envColour, -0.35f, 0.0f, false },
                                                      { macroColour, 0.3f, 0.0f, true },
                                                      { keyColour, 0.5f, 1.0f, false } };
    });
    knob.setSourceDotProvider ([]
    {
        return std::vector<Knob::SourceDot> { { 5, lfoColour }, { 9, envColour }, { 13, macroColour }, { 2, keyColour } };
    });
    knob.setLiveModulation (0.55);
}

// A cell that paints the knob as it is now, with a state flag forced where
// only a real mouse or focus could set it.
Sheet::Painter knobCell (std::shared_ptr<Knob> knob, Tweak tweak = {})
{
    // The paint state is read when the cell paints, not when the painter is made, so all setup
    // done on the knob shows; the tweak then forces the flags.
    return [knob, tweak] (juce::Graphics& g, juce::Rectangle<float> body, juce::Component& cell)
    {
        auto state = knob->paintState();
        if (tweak)
            tweak (state);
        // The knob keeps its own size, centred in the body.
        const auto area = juce::Rectangle<int> (knob->getWidth(), knob->getHeight())
                              .withCentre (body.getCentre().roundToInt());
        // Clipped to the knob's own bounds, as the component would be.
        juce::Graphics::ScopedSaveState save (g);
        g.reduceClipRegion (area);
        // The cell is passed as the component, so lighting follows the cell's place on the stage.
        sw::paintKnob (g, cell, area, state);
    };
}

// A factory per column, called once per size row, so each cell gets its own knob.
struct KnobColumn
{
    const char* caption;
    std::function<Sheet::Painter (const SizeRow&)> cell;
};

void buildKnobSheet (Sheet& sheet)
{
    const KnobColumn basics[] = {
        { "idle", [] (const SizeRow& r) { return knobCell (makeKnob (r)); } },
        { "hovered", [] (const SizeRow& r) { return knobCell (makeKnob (r), [] (auto& s) { s.hot = true; }); } },
        { "dragging", [] (const SizeRow& r) { return knobCell (makeKnob (r), [] (auto& s) { s.hot = s.pressed = true; }); } },
        { "focused", [] (const SizeRow& r) { return knobCell (makeKnob (r), [] (auto& s) { s.focused = true; }); } },
        { "disabled", [] (const SizeRow& r)
          {
              auto knob = makeKnob (r);
              knob->setEnabled (false);
              return knobCell (knob);
          } },
        { "bipolar, below centre", [] (const SizeRow& r)
          {
              // 0.3 is below the bipolar centre; the "above centre" column keeps makeKnob's 0.62.
              auto knob = makeKnob (r, true);
              knob->setValue (0.3, juce::dontSendNotification);
              return knobCell (knob);
          } },
        { "bipolar, above centre", [] (const SizeRow& r) { return knobCell (makeKnob (r, true)); } },
        { "compact caption", [] (const SizeRow& r)
          {
              auto knob = makeKnob (r);
              knob->setCompactLabel (true);
              return knobCell (knob);
          } },
        { "at the minimum", [] (const SizeRow& r)
          {
              auto knob = makeKnob (r);
              knob->setValue (0.0, juce::dontSendNotification);
              return knobCell (knob);
          } },
        { "at the maximum", [] (const SizeRow& r)
          {
              auto knob = makeKnob (r);
              knob->setValue (1.0, juce::dontSendNotification);
              return knobCell (knob);
          } },
    };

    const KnobColumn modulation[] = {
        { "modulated", [] (const SizeRow& r)
          {
              auto knob = makeKnob (r);
              wireModulation (*knob, 0.25f);
              return knobCell (knob);
          } },
        { "negative depth", [] (const SizeRow& r)
          {
              auto knob = makeKnob (r);
              wireModulation (*knob, -0.4f);
              return knobCell (knob);
          } },
        { "overlays and dots", [] (const SizeRow& r)
          {
              auto knob = makeKnob (r);
              wireOverlaysAndDots (*knob);
              return knobCell (knob);
          } },
        { "depth drag", [] (const SizeRow& r)
          {
              auto knob = makeKnob (r);
              wireModulation (*knob, 0.25f);
              // Depth drag adds depthDragActive on top of hot and pressed.
              return knobCell (knob, [] (auto& s) { s.depthDragActive = s.hot = s.pressed = true; });
          } },
        { "drop candidate", [] (const SizeRow& r)
          {
              auto knob = makeKnob (r);
              knob->setAcceptsModulationDrops (true);
              knob->setDragHighlight (true, envColour);
              return knobCell (knob);
          } },
        { "drop hover", [] (const SizeRow& r)
          {
              auto knob = makeKnob (r);
              knob->setAcceptsModulationDrops (true);
              knob->setDragHighlight (true, envColour);
              // Enters with an "ampEnv" description, no source component and a default position;
              // no exit follows, so the knob keeps its drop-hover state.
              knob->itemDragEnter ({ juce::var ("ampEnv"), nullptr, {} });
              return knobCell (knob);
          } },
        { "assigned flash", [] (const SizeRow& r)
          {
              auto knob = makeKnob (r);
              wireModulation (*knob, 0.25f);
              // The flash is started first, so toPulsePeak's ticks move that pulse.
              knob->flashModulationAssigned();
              toPulsePeak (*knob);
              return knobCell (knob);
          } },
    };

    const KnobColumn learnAndRouting[] = {
        { "learn pending", [] (const SizeRow& r)
          {
              auto knob = makeKnob (r);
              knob->setMidiLearnPending (true);
              toPulsePeak (*knob);
              return knobCell (knob);
          } },
        { "learn, at the minimum", [] (const SizeRow& r)
          {
              auto knob = makeKnob (r);
              knob->setValue (0.0, juce::dontSendNotification);
              knob->setMidiLearnPending (true);
              toPulsePeak (*knob);
              return knobCell (knob);
          } },
        { "learn, bipolar centre", [] (const SizeRow& r)
          {
              auto knob = makeKnob (r, true);
              knob->setValue (0.5, juce::dontSendNotification);
              knob->setMidiLearnPending (true);
              toPulsePeak (*knob);
              return knobCell (knob);
          } },
        { "routing mode", [] (const SizeRow& r)
          {
              auto knob = makeKnob (r);
              knob->enterRoutingMode (9, envColour, [] { return 0.3f; }, [] {}, [] (float) {}, [] {});
              toPulsePeak (*knob);
              return knobCell (knob);
          } },
        { "routing, modulated", [] (const SizeRow& r)
          {
              auto knob = makeKnob (r);
              wireModulation (*knob, 0.3f);
              knob->enterRoutingMode (5, lfoColour, [] { return 0.3f; }, [] {}, [] (float) {}, [] {});
              toPulsePeak (*knob);
              return knobCell (knob);
          } },
    };

    // A generic lambda, so it takes each column array. Captions come from the columns in order,
    // and each size row builds fresh cells, 64 px caption and 114 × 138 cells; ten columns end at
    // 1268, inside the right margin at 1344.
    const auto table = [&sheet] (const juce::String& heading, const auto& columns)
    {
        juce::StringArray captions;
        for (const auto& column : columns)
            captions.add (column.caption);
        sheet.table (heading, captions, 64, 114, 138);
        for (const auto& row : sizes)
        {
            std::vector<Sheet::Painter> cells;
            for (const auto& column : columns)
                cells.push_back (column.cell (row));
            sheet.row (row.caption, cells);
        }
    };

    table ("Sizes and states", basics);
    table ("Modulation and drops", modulation);
    table ("MIDI learn and routing", learnAndRouting);

    // Live knobs: their own paint, and typed entry open over the read-out.
    sheet.section ("Live knobs and typed entry", 120, 138);
    // Unlike the table knobs, these are real stage children, owned by their cells and painted by
    // their own paint.
    for (const auto& row : sizes)
    {
        auto& knob = sheet.widget (row.caption, std::make_unique<Knob> (row.size, false, false));
        knob.setLabel (row.label);
        knob.setValueFormatter (row.formatter);
        knob.setValue (0.62, juce::dontSendNotification);
    }
    auto& editing = sheet.widget ("typed entry", std::make_unique<Knob> (sw::KnobSize::medium, false, false));
    editing.setLabel ("Cutoff");
    editing.setValueFormatter (sizes[1].formatter);
    editing.setValue (0.62, juce::dontSendNotification);
    // The snapshot image is discarded; only the paint it runs matters.
    editing.createComponentSnapshot (editing.getLocalBounds()); // the read-out area is known after a paint
    // The typed entry stays open, so render shows it over the knob.
    editing.beginInlineEdit();

    sheet.section ("Context-menu depth row", 220, 32);
    // Structured bindings over a list of tuples give each item's caption, colour and depth;
    // transparentBlack stands for no colour.
    for (const auto& [caption, colour, depth] : { std::tuple { "-50%", lfoColour, -0.5f },
                                                  std::tuple { "+0%", envColour, 0.0f },
                                                  std::tuple { "+35%, no colour", juce::Colours::transparentBlack, 0.35f },
                                                  std::tuple { "+100%", macroColour, 1.0f } })
    {
        // Shared and captured by the painter, so the item outlives this loop.
        const auto row = std::make_shared<sw::DepthSliderItem> (colour, depth, nullptr, nullptr, nullptr);
        sheet.painter (caption, [row] (juce::Graphics& g, juce::Rectangle<float> body, juce::Component&)
                       {
                           // On the popup's fill, as inside a shown menu.
                           const auto& theme = sw::currentTheme();
                           // Fills the popup surface with 6 px corners behind the item.
                           g.setColour (theme.colour (theme.surface (sw::SurfaceRole::surfacePopup).fill));
                           g.fillRoundedRectangle (body, 6.0f);
                           // Centred at the item's own size; setOrigin lets its paint, written in
                           // its own coordinates, land in that area, with no clip set.
                           const auto area = juce::Rectangle<int> (row->getWidth(), row->getHeight())
                                                 .withCentre (body.getCentre().roundToInt());
                           juce::Graphics::ScopedSaveState save (g);
                           g.setOrigin (area.getPosition());
                           row->paint (g);
                       });
    }
}
} // namespace

// Registered during static initialization, like the other sheets.
const SheetRegistration knobSheet { "knob", "Knob", buildKnobSheet };

} // namespace velmora::gallery
