#include "ui/pages/MacrosSlideOut.h"

namespace velmora::ui::widgets
{

MacrosSlideOut::MacrosSlideOut (VelmoraAudioProcessor&) : StandInPage ("Perform") {}

} // namespace velmora::ui::widgets
