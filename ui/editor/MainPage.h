#pragma once

namespace velmora::ui
{

// The five workspace pages, by the number the settings file, the stored
// active view, the footer's tabs and the help panel use.
namespace main_pages
{
enum MainPage : int
{
    sound = 0,
    perform = 1,
    pattern = 2,
    effects = 3,
    matrix = 4,
};
} // namespace main_pages
using main_pages::MainPage;

inline constexpr int kNumMainPages = 5;

// What lies over the workspace; at most one at a time.
namespace overlay_panels
{
enum OverlayPanel : int
{
    none = 0,
    browser = 1,
    settings = 2,
    help = 3,
};
} // namespace overlay_panels
using overlay_panels::OverlayPanel;

} // namespace velmora::ui
