#include "ui/pages/SingleCanvasView.h"

namespace velmora::ui::views
{

SingleCanvasView::SingleCanvasView (VelmoraAudioProcessor&) : StandInPage ("Sound") {}

} // namespace velmora::ui::views
