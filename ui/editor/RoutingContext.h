#pragma once

#include <functional>

namespace velmora::ui::matrix
{

// The routing core's per-editor state: the callbacks the editor installs and
// whether routing mode is on. Stand-in with the final interface the editor
// uses; the registries of modulatable controls arrive with the routing work.
class RoutingContext
{
public:
    RoutingContext() = default;
    RoutingContext (const RoutingContext&) = delete;
    RoutingContext& operator= (const RoutingContext&) = delete;

    // The context of the editor that is open, or null. Cards reach routing only through it.
    static RoutingContext* get() noexcept;
    static void setActive (RoutingContext* context) noexcept;

    std::function<void (int destination)> openMatrix;
    std::function<void (int destination)> destinationHovered;

    int getSelectedSlot() const noexcept { return selectedSlot; }

    // Routing mode: one source's depths are edited by dragging wired controls.
    bool isRoutingModeOn() const noexcept { return routingSource > 0; }
    int getRoutingSource() const noexcept { return routingSource; }
    void enterRoutingMode (int source) noexcept { routingSource = source > 0 ? source : 0; }
    void exitRoutingMode() noexcept { routingSource = 0; }

private:
    int selectedSlot = 1;
    int routingSource = 0;
};

// Leaves routing mode on the active context; nothing when there is none.
void leaveRoutingMode() noexcept;

} // namespace velmora::ui::matrix
