#include "ui/pages/FxPage.h"

namespace velmora::ui::widgets
{

FxPage::FxPage (VelmoraAudioProcessor&) : StandInPage ("Effects") {}

} // namespace velmora::ui::widgets
