#include "ui/editor/RoutingContext.h"

namespace velmora::ui::matrix
{

namespace
{
RoutingContext* activeContext = nullptr; // message thread only
}

RoutingContext* RoutingContext::get() noexcept { return activeContext; }

void RoutingContext::setActive (RoutingContext* context) noexcept { activeContext = context; }

void leaveRoutingMode() noexcept
{
    if (auto* context = RoutingContext::get())
        context->exitRoutingMode();
}

} // namespace velmora::ui::matrix
