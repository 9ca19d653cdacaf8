#pragma once

#include "kit/AsyncListeners.h"
#include "kit/EmptyState.h"
#include "kit/SectionFrame.h"
#include "ui/pages/MatrixSlotDetail.h"
#include "ui/pages/PageHeader.h"
#include "ui/pages/RoutingRow.h"

#include <array>
#include <functional>
#include <memory>

class VelmoraAudioProcessor;

namespace velmora::ui::matrix
{
class RoutingContext;
}

namespace velmora::ui::widgets
{

// The Matrix page: the eight slots as routing rows in two columns, the
// selected slot's details below them, or an empty state while no slot
// holds a route. It follows the routing context's selected slot and lets
// "Reveal in matrix" pick the slot that routes a control.
class MatrixPage : public skelda::widgets::SectionFrame
{
public:
    explicit MatrixPage (VelmoraAudioProcessor& processor);
    ~MatrixPage() override;

    // The "Show me" action of the empty state.
    std::function<void()> onShowMe;

    // Recounts the routes and updates the tag, the empty state and the slot details.
    void refresh();

    int getSelectedSlot() const noexcept { return selectedSlot; }
    int getActiveCount() const noexcept { return activeCount; }
    int getPartialCount() const noexcept { return partialCount; }

    primitives::PageHeader& getHeader() noexcept { return header; }
    skelda::widgets::EmptyState& getEmptyState() noexcept { return emptyState; }
    MatrixSlotDetail& getSlotDetail() noexcept { return *slotDetail; }
    // Slot 1..8.
    RoutingRow& getRow (int slot) noexcept { return *rows[(size_t) juce::jlimit (1, 8, slot) - 1]; }

    // The eight rows in the area: slots 1 to 4 down the left column, 5 to 8 down the right.
    void layoutRowGrid (juce::Rectangle<int> area);

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void selectSlot (int slot);
    bool revealDestination (int destination);
    void rowHovered (int destination);

    VelmoraAudioProcessor& processor;
    primitives::PageHeader header;
    skelda::widgets::EmptyState emptyState;
    std::array<std::unique_ptr<RoutingRow>, 8> rows;
    std::unique_ptr<MatrixSlotDetail> slotDetail;
    std::unique_ptr<skelda::widgets::AsyncParamListener> listener;
    int activeCount = 0;
    int partialCount = 0;
    int selectedSlot = 1;
    // The column headings' strip above the rows, set by resized.
    juce::Rectangle<int> headingStrip;

    // The context the callbacks went into, cleared again on destruction: by
    // then another editor's context may be the active one.
    matrix::RoutingContext& context;

    JUCE_DECLARE_NON_COPYABLE (MatrixPage)
};

} // namespace velmora::ui::widgets
