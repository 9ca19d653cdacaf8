// The probe talks to X11 and GLX itself, through the framework's own copy of
// Xlib: the framework's declarations of it must come with its headers.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "ui/editor/OpenGLSupport.h"

#if JUCE_LINUX || JUCE_BSD
#include <GL/glx.h>

#include <atomic>
#include <initializer_list>
#include <vector>
#endif

namespace velmora::ui
{

#if JUCE_LINUX || JUCE_BSD
namespace
{
// X errors on the probe's own connection are answers (a server that refuses a
// visual or a context), not faults: noted here instead of reaching Xlib's
// default handler, which ends the process (a plug-in's host with it). Errors
// on other connections go on to the handler installed before.
std::atomic<::Display*> probeDisplay { nullptr };
std::atomic<bool> probeErrorSeen { false };
XErrorHandler handlerBeforeProbe = nullptr;

int noteProbeError (::Display* display, XErrorEvent* event)
{
    if (display == probeDisplay.load())
    {
        probeErrorSeen = true;
        return 0;
    }
    return handlerBeforeProbe != nullptr ? handlerBeforeProbe (display, event) : 0;
}

// A connection of the probe's own to the display the framework uses, so that
// nothing it creates or breaks touches the framework's connection, and closing
// it releases whatever the driver set up for the trial (llvmpipe's threads).
class ProbeConnection
{
public:
    ProbeConnection()
    {
        auto* frameworkDisplay = juce::XWindowSystem::getInstance()->getDisplay();
        if (frameworkDisplay == nullptr)
            return;

        x11 = juce::X11Symbols::getInstance();
        display = x11->xOpenDisplay (DisplayString (frameworkDisplay));
        if (display == nullptr)
            return;

        probeErrorSeen = false;
        probeDisplay = display;
        handlerBeforeProbe = x11->xSetErrorHandler (noteProbeError);
    }

    ~ProbeConnection()
    {
        if (display == nullptr)
            return;

        x11->xSync (display, False);
        x11->xSetErrorHandler (handlerBeforeProbe);
        probeDisplay = nullptr;
        x11->xCloseDisplay (display);
    }

    ProbeConnection (const ProbeConnection&) = delete;
    ProbeConnection& operator= (const ProbeConnection&) = delete;

    ::Display* get() const noexcept { return display; }
    juce::X11Symbols& symbols() const noexcept { return *x11; }

    // Waits for the server's answers so far; false when one was an error.
    bool syncWithoutErrors() const
    {
        x11->xSync (display, False);
        return ! probeErrorSeen.load();
    }

private:
    juce::X11Symbols* x11 = nullptr;
    ::Display* display = nullptr;
};

// The attributes the framework's context asks for with its default pixel
// format (juce_OpenGL_linux_X11.h): first with the multisampling attributes,
// then without.
GLXFBConfig chooseFrameworkConfig (const ProbeConnection& connection)
{
    const juce::OpenGLPixelFormat format;
    const std::initializer_list<int> base {
        GLX_RENDER_TYPE,      GLX_RGBA_BIT,
        GLX_DOUBLEBUFFER,     True,
        GLX_RED_SIZE,         format.redBits,
        GLX_GREEN_SIZE,       format.greenBits,
        GLX_BLUE_SIZE,        format.blueBits,
        GLX_ALPHA_SIZE,       format.alphaBits,
        GLX_DEPTH_SIZE,       format.depthBufferBits,
        GLX_STENCIL_SIZE,     format.stencilBufferBits,
        GLX_ACCUM_RED_SIZE,   format.accumulationBufferRedBits,
        GLX_ACCUM_GREEN_SIZE, format.accumulationBufferGreenBits,
        GLX_ACCUM_BLUE_SIZE,  format.accumulationBufferBlueBits,
        GLX_ACCUM_ALPHA_SIZE, format.accumulationBufferAlphaBits,
    };
    const std::initializer_list<int> multisampling { GLX_SAMPLE_BUFFERS, 0, GLX_SAMPLES, format.multisamplingLevel };

    auto& x11 = connection.symbols();
    for (const bool withMultisampling : { true, false })
    {
        std::vector<int> attributes (base);
        if (withMultisampling)
            attributes.insert (attributes.end(), multisampling);
        attributes.push_back (None);

        int count = 0;
        auto* configs = glXChooseFBConfig (connection.get(), x11.xDefaultScreen (connection.get()), attributes.data(),
                                           &count);
        if (configs == nullptr)
            continue;

        const auto first = count > 0 ? configs[0] : nullptr;
        x11.xFree (configs);
        if (first != nullptr)
            return first;
    }
    return nullptr;
}

bool isSoftwareRasteriser (const juce::String& renderer)
{
    for (const auto* name : { "llvmpipe", "softpipe", "swrast", "software rasterizer" })
        if (renderer.containsIgnoreCase (name))
            return true;
    return false;
}

// A hidden 1 x 1 window of the configuration's visual, for the trial context
// to be made current on.
class ProbeWindow
{
public:
    ProbeWindow (const ProbeConnection& c, GLXFBConfig config) : connection (c)
    {
        auto& x11 = connection.symbols();
        auto* display = connection.get();
        auto* visual = glXGetVisualFromFBConfig (display, config);
        if (visual == nullptr)
            return;

        const auto root = x11.xRootWindow (display, visual->screen);
        colourMap = x11.xCreateColormap (display, root, visual->visual, AllocNone);
        XSetWindowAttributes attributes {};
        attributes.colormap = colourMap;
        attributes.border_pixel = 0;
        window = x11.xCreateWindow (display, root, 0, 0, 1, 1, 0, visual->depth, InputOutput, visual->visual,
                                    CWBorderPixel | CWColormap, &attributes);
        x11.xFree (visual);
    }

    ~ProbeWindow()
    {
        auto& x11 = connection.symbols();
        if (window != 0)
            x11.xDestroyWindow (connection.get(), window);
        if (colourMap != 0)
            x11.xFreeColormap (connection.get(), colourMap);
    }

    ProbeWindow (const ProbeWindow&) = delete;
    ProbeWindow& operator= (const ProbeWindow&) = delete;

    ::Window get() const noexcept { return window; }

private:
    const ProbeConnection& connection;
    Colormap colourMap = 0;
    ::Window window = 0;
};

// Makes the trial context current for its lifetime, then gives the thread
// back whatever context it had (a host may paint its own window with one).
class ScopedCurrentContext
{
public:
    ScopedCurrentContext (::Display* display, ::Window window, GLXContext context)
        : previousDisplay (glXGetCurrentDisplay()),
          previousDraw (glXGetCurrentDrawable()),
          previousRead (glXGetCurrentReadDrawable()),
          previousContext (glXGetCurrentContext()),
          madeCurrent (glXMakeCurrent (display, window, context) == True),
          display (display)
    {
    }

    ~ScopedCurrentContext()
    {
        if (! madeCurrent)
            return;
        if (previousContext != nullptr)
            glXMakeContextCurrent (previousDisplay, previousDraw, previousRead, previousContext);
        else
            glXMakeCurrent (display, None, nullptr);
    }

    ScopedCurrentContext (const ScopedCurrentContext&) = delete;
    ScopedCurrentContext& operator= (const ScopedCurrentContext&) = delete;

    bool isCurrent() const noexcept { return madeCurrent; }

private:
    ::Display* previousDisplay;
    GLXDrawable previousDraw;
    GLXDrawable previousRead;
    GLXContext previousContext;
    bool madeCurrent;
    ::Display* display;
};

} // namespace

OpenGLProbe runOpenGLProbe()
{
    OpenGLProbe probe;
    const ProbeConnection connection;
    auto* display = connection.get();
    if (display == nullptr)
        return probe;

    int errorBase = 0, eventBase = 0;
    if (glXQueryExtension (display, &errorBase, &eventBase) != True)
        return probe;

    const auto config = chooseFrameworkConfig (connection);
    if (config == nullptr)
        return probe;

    const ProbeWindow window (connection, config);
    if (window.get() == 0 || ! connection.syncWithoutErrors())
        return probe;

    // The framework's own call for its default GL version.
    const auto context = glXCreateNewContext (display, config, GLX_RGBA_TYPE, nullptr, True);
    if (context == nullptr)
        return probe;

    if (connection.syncWithoutErrors())
    {
        probe.direct = glXIsDirect (display, context) == True;
        const ScopedCurrentContext current (display, window.get(), context);
        if (current.isCurrent())
        {
            if (const auto* text = juce::gl::glGetString (juce::gl::GL_RENDERER))
                probe.renderer = juce::String::fromUTF8 (reinterpret_cast<const char*> (text));
            probe.contextCreated = connection.syncWithoutErrors();
        }
    }
    glXDestroyContext (display, context);

    probe.softwareRenderer = isSoftwareRasteriser (probe.renderer);
    return probe;
}
#else
OpenGLProbe runOpenGLProbe() { return { true, true, false, {} }; }
#endif

const OpenGLProbe& probeOpenGL()
{
    static const OpenGLProbe probe = runOpenGLProbe();
    return probe;
}

bool openGLSpeedsUpPainting()
{
    const auto& probe = probeOpenGL();
    return probe.contextCreated && probe.direct && ! probe.softwareRenderer;
}

bool openGLContextFailed (const juce::OpenGLContext& context, juce::Component& target)
{
    return target.isShowing() && juce::OpenGLContext::getContextAttachedTo (target) == &context
           && ! context.isAttached();
}

} // namespace velmora::ui
