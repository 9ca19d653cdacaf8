// On a display whose OpenGL is a software rasteriser (Mesa's llvmpipe on
// Xvfb, a virtual machine without a GPU): painting through OpenGL would cost
// more CPU than the software painter, so the editor paints in software.

#include "support/EditorFixture.h"

#include <gtest/gtest.h>

namespace velmora::test
{
namespace
{

using SoftwareRasteriserProbeTest = skelda::widgets::test::KitTest;

TEST_F (SoftwareRasteriserProbeTest, NamesTheRendererAndAdvisesSoftwarePainting)
{
    const auto probe = runOpenGLProbeKeepingErrorHandler();
    EXPECT_TRUE (probe.contextCreated);
    EXPECT_TRUE (probe.direct);
    EXPECT_TRUE (probe.softwareRenderer) << probe.renderer;
    EXPECT_FALSE (ui::openGLSpeedsUpPainting());
}

using SoftwareRasteriserEditorTest = ShownOpenGLEditorTest;

TEST_F (SoftwareRasteriserEditorTest, PaintsInSoftware)
{
    // Long enough for a render thread to have started painting, had a
    // context been attached: what must NOT happen gets a fixed time on
    // purpose. The wait for the painted window comes after it.
    pump (1000);
    expectWindowShowsSoftwarePainting();
}

} // namespace
} // namespace velmora::test
