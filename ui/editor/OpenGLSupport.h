#pragma once

#include <juce_opengl/juce_opengl.h>

namespace velmora::ui
{

// What a trial OpenGL context on the editor's display showed.
struct OpenGLProbe
{
    // A context with the framework's pixel format was created and made current.
    bool contextCreated = false;
    // Its GL calls run in this process, not over the X connection.
    bool direct = false;
    // Its renderer rasterises on the CPU (Mesa's llvmpipe, softpipe, swrast).
    bool softwareRenderer = false;
    // The driver's GL_RENDERER text; empty when no context was made.
    juce::String renderer;
};

// Tries a context on the display the framework uses, on the message thread.
// On Linux the framework's context reports itself created even where the
// display offers no OpenGL (no GLX, no matching frame-buffer configuration),
// and its render thread then crashes: only a trial made beforehand can tell.
// Elsewhere the framework reports a failed context itself, and this returns a
// created, direct, hardware context without trying one.
OpenGLProbe runOpenGLProbe();

// runOpenGLProbe's answer, found once for the process.
const OpenGLProbe& probeOpenGL();

// Whether painting through an OpenGL context is both possible and cheaper
// than the software renderer: a direct context whose renderer is not a
// software rasteriser (which would spend more CPU than painting in software).
bool openGLSpeedsUpPainting();

// True when `context`, attached to `target`, has tried to create its native
// context now that the target shows and reports that it failed: the target
// then shows nothing until the context is detached.
bool openGLContextFailed (const juce::OpenGLContext& context, juce::Component& target);

} // namespace velmora::ui
