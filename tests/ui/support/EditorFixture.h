#pragma once

// The set-up every editor test shares: a private home and settings folder,
// a fresh processor, and an editor built off-screen on demand.

#include "kit/support/KitFixture.h"
#include "processor/PluginProcessor.h"
#include "ui/editor/Editor.h"
#include "ui/editor/OpenGLSupport.h"

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velmora::test
{

// Sets environment variables for its lifetime and restores them after.
class ScopedEnvironment
{
public:
    ScopedEnvironment() = default;
    ~ScopedEnvironment();
    ScopedEnvironment (const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator= (const ScopedEnvironment&) = delete;

    void set (const char* name, const juce::String& value);
    void unset (const char* name);

private:
    void remember (const char* name);
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

// HOME, XDG_CONFIG_HOME and SKELDA_SETTINGS_HOME in a temporary folder that
// is deleted afterwards; VELMORA_DEBUG_GRID unset.
class PrivateHome
{
public:
    PrivateHome();
    ~PrivateHome();

    juce::File root;
    juce::File settingsFolder;
    ScopedEnvironment environment;

    juce::File settingsFile() const { return settingsFolder.getChildFile ("Velmora.settings"); }
    // The file as XML, or null when it does not exist.
    std::unique_ptr<juce::XmlElement> settingsXml() const;
    // The text stored for a key, or nothing when the file lacks it.
    std::optional<juce::String> storedValue (const juce::String& key) const;
    // Writes keys the way another instance of the program would.
    void writeSettings (std::initializer_list<std::pair<juce::String, juce::var>> values) const;
};

class EditorTest : public skelda::widgets::test::KitTest
{
protected:
    EditorTest();
    ~EditorTest() override;

    ui::Editor& openEditor();
    void closeEditor() { editor.reset(); }

    // Sends a key to the editor's handler; true when it was used.
    bool press (int keyCode, juce::ModifierKeys modifiers = {}, juce::juce_wchar character = 0);
    static juce::ModifierKeys ctrl (bool shift = false);
    // The messages of the toasts the open editor shows where they are seen:
    // one placed outside its content (off screen) does not count.
    juce::StringArray toasts() const;
    // Writes the settings the editor holds back until they settle (a scale,
    // a page), as the settle time passing would.
    static void settleSettings();

    PrivateHome home;
    VelmoraAudioProcessor processor;
    std::unique_ptr<ui::Editor> editor;
};

// An editor test that changes the process-wide palette and kit theme: once
// its editor is gone, both go back to the built-in dark theme the next
// test expects.
class ThemedEditorTest : public EditorTest
{
protected:
    ~ThemedEditorTest() override;
};

// An editor in a real window on the display, for focus and key tests.
class ShownEditorTest : public EditorTest
{
protected:
    void SetUp() override
    {
        openEditor();
        editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        editor->setVisible (true);
        editor->toFront (true);
        // The framework hears from the X server that the window has the focus
        // some time later, and then gives the keyboard focus to the editor,
        // away from wherever a test has put it meanwhile. Until it has heard,
        // nothing has the keyboard focus.
        juce::Component::unfocusAllComponents();
        ASSERT_TRUE (pumpUntil ([this] { return editor->isShowing(); })) << "the editor's window never showed";
        ASSERT_TRUE (pumpUntil ([this] { return editor->hasKeyboardFocus (true); }))
            << "the framework never heard that the editor's window has the focus";
    }

    void TearDown() override
    {
        if (editor != nullptr)
            editor->removeFromDesktop();
    }
};

// The OpenGL probe run now on the test binary's display, checked to leave
// Xlib's error handler as it found it.
ui::OpenGLProbe runOpenGLProbeKeepingErrorHandler();

// A shown editor that may use OpenGL, as in a host or the standalone
// application, on whatever display the test binary runs on.
class ShownOpenGLEditorTest : public ShownEditorTest
{
protected:
    ShownOpenGLEditorTest() { ui::Editor::setOpenGLEnabled (true); }
    ~ShownOpenGLEditorTest() override { ui::Editor::setOpenGLEnabled (false); }

    // The editor paints in software, and its window on the display shows
    // what it paints (an OpenGL context that renders nothing leaves it blank).
    void expectWindowShowsSoftwarePainting();
};

} // namespace velmora::test
