#include "ui/pages/PlayOverlay.h"

namespace velmora::ui::widgets
{

PlayOverlay::PlayOverlay (VelmoraAudioProcessor&) : StandInPage ("Pattern") {}

} // namespace velmora::ui::widgets
