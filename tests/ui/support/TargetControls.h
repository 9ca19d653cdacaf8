#pragma once

#include "processor/ModDestinationTable.h"
#include "ui/editor/RoutingContext.h"

#include <vector>

namespace velmora::test
{

// The showing control registered as the modulation target of a parameter
// (a knob, a scrub field), or null.
template <typename Control>
Control* shownTargetControl (const std::vector<ui::matrix::TargetRegistration>& registry, const char* paramId)
{
    for (const auto& entry : registry)
        if (entry.destination == modDestinationForParamId (paramId))
            if (auto* control = dynamic_cast<Control*> (entry.control.get()); control != nullptr && control->isShowing())
                return control;
    return nullptr;
}

} // namespace velmora::test
