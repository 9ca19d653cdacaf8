#include "ui/pages/MatrixPage.h"

namespace velmora::ui::widgets
{

MatrixPage::MatrixPage (VelmoraAudioProcessor&) : StandInPage ("Matrix") {}

} // namespace velmora::ui::widgets
