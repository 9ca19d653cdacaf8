/*
 * Resets every matrix slot and macro target to zero on a fresh processor, and makes the fixture's
 * RoutingContext the active one until the test ends. Tests then write routes as parameter values
 * in units. route seeds slot sources, destinations and depths, and aimMacro sets macro targets.
 * units reads values back through the matrix functions.
 */
#pragma once

// A processor whose whole routing (matrix and macro targets) each test sets
// itself, and a routing context of the test's own made active.

#include "kit/support/KitFixture.h"
#include "processor/PluginProcessor.h"
#include "ui/editor/RouteFunctions.h"
#include "ui/editor/RoutingContext.h"

#include <gtest/gtest.h>

#include <vector>

namespace velmora::test
{

struct RouteSeed
{
    int slot, source, target, destination;
    float depth;
};

class RoutingFixture : public skelda::widgets::test::KitTest
{
protected:
    RoutingFixture()
    {
        ui::matrix::RoutingContext::setActive (&context);
        clearRouting();
    }
    // The active context is cleared so that nothing keeps a pointer to this member once it is
    // destroyed.
    ~RoutingFixture() override { ui::matrix::RoutingContext::setActive (nullptr); }

    void setUnits (const juce::String& id, float units)
    {
        auto* parameter = processor.parameters.getParameter (id);
        // ASSERT_NE returns from this function only; the test goes on, already failed.
        ASSERT_NE (parameter, nullptr) << id;
        // No change gesture here, unlike editUnits.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (units));
    }

    // A user's edit: one change gesture, one undo step.
    void editUnits (const juce::String& id, float units)
    {
        auto* parameter = processor.parameters.getParameter (id);
        ASSERT_NE (parameter, nullptr) << id;
        parameter->beginChangeGesture();
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (units));
        parameter->endChangeGesture();
    }

    // Reads through parameterValueInUnits, the matrix's own conversion.
    float units (const juce::String& id) { return ui::matrix::parameterValueInUnits (processor, id); }

    static juce::String macroTargetId (int macro, int target, const char* suffix)
    {
        // macroTargetId (2, 3, "Dest") gives "macro2Target3Dest".
        return "macro" + juce::String (macro) + "Target" + juce::String (target) + suffix;
    }

    // Every slot off, every target and macro target on no destination.
    void clearRouting()
    {
        using namespace ui::matrix;
        // Covers eight slots of eight targets each, then four macros of eight targets each; source
        // 0 leaves a slot off.
        for (int slot = 1; slot <= 8; ++slot)
        {
            setUnits (slotSourceParamId (slot), 0.0f);
            for (int target = 1; target <= 8; ++target)
            {
                setUnits (targetDestParamId (slot, target), 0.0f);
                setUnits (targetDepthParamId (slot, target), 0.0f);
            }
        }
        for (int macro = 1; macro <= 4; ++macro)
            for (int target = 1; target <= 8; ++target)
            {
                setUnits (macroTargetId (macro, target, "Dest"), 0.0f);
                setUnits (macroTargetId (macro, target, "Depth"), 0.0f);
            }
    }

    void route (const std::vector<RouteSeed>& routes)
    {
        using namespace ui::matrix;
        for (const auto& r : routes)
        {
            // Each seed sets its slot's source, so two seeds on one slot end with the later seed's
            // source.
            setUnits (slotSourceParamId (r.slot), (float) r.source);
            setUnits (targetDestParamId (r.slot, r.target), (float) r.destination);
            setUnits (targetDepthParamId (r.slot, r.target), r.depth);
        }
    }

    void aimMacro (int macro, int target, int destination, float depth)
    {
        setUnits (macroTargetId (macro, target, "Dest"), (float) destination);
        setUnits (macroTargetId (macro, target, "Depth"), depth);
    }

    VelmoraAudioProcessor processor;
    ui::matrix::RoutingContext context;
};

} // namespace velmora::test
