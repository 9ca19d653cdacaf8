/*
 * Gives the editor tests an isolated process environment and helpers around the editor.
 * PrivateHome points HOME, XDG_CONFIG_HOME and SKELDA_SETTINGS_HOME into a unique temporary tree,
 * and its ScopedEnvironment puts every variable back when it is destroyed. EditorTest builds at
 * most one editor at a time on its processor and drives it through direct calls to the key
 * handler. The shown OpenGL test compares the real X window with a software snapshot of the
 * editor. The themed test restores the process-wide themes once its editor is gone.
 */
#include "support/EditorFixture.h"

#include "common/PropertiesFileWriter.h"
#include "kit/Theme.h"
#include "kit/Toast.h"
#include "support/XServerProbes.h"
#include "ui/editor/BuiltInThemes.h"

#include <cstdlib>

namespace velmora::test
{

// Restores in reverse order of the calls, so a variable changed twice ends at its value from
// before the first change: with HOME at A, set to B and then to C, it restores B and then A.
ScopedEnvironment::~ScopedEnvironment()
{
    for (auto it = saved.rbegin(); it != saved.rend(); ++it)
    {
        // An empty optional records that the variable did not exist, so it is removed rather than
        // set to an empty string.
        if (it->second)
            ::setenv (it->first.c_str(), it->second->c_str(), 1);
        else
            ::unsetenv (it->first.c_str());
    }
}

void ScopedEnvironment::remember (const char* name)
{
    // Saves the value before any change. Every call adds an entry, duplicates included, and the
    // reverse restore relies on that.
    const auto* value = std::getenv (name);
    saved.emplace_back (name, value != nullptr ? std::optional<std::string> (value) : std::nullopt);
}

void ScopedEnvironment::set (const char* name, const juce::String& value)
{
    remember (name);
    ::setenv (name, value.toRawUTF8(), 1);
}

void ScopedEnvironment::unset (const char* name)
{
    remember (name);
    ::unsetenv (name);
}

//==============================================================================
PrivateHome::PrivateHome()
    // Tests run in parallel processes: a name picked by counting would be
    // picked by two of them at once.
    : root (juce::File::getSpecialLocation (juce::File::tempDirectory)
                .getChildFile ("velmora-ui-test-" + juce::Uuid().toDashedString())),
      settingsFolder (root.getChildFile ("settings"))
{
    // Only home and config are created here; the settings folder is only named.
    root.getChildFile ("home").createDirectory();
    root.getChildFile ("config").createDirectory();
    environment.set ("HOME", root.getChildFile ("home").getFullPathName());
    environment.set ("XDG_CONFIG_HOME", root.getChildFile ("config").getFullPathName());
    environment.set ("SKELDA_SETTINGS_HOME", settingsFolder.getFullPathName());
    environment.unset ("VELMORA_DEBUG_GRID");
}

// The tree is deleted while the variables still point at it. The environment member is destroyed
// after this body, and it then restores them.
PrivateHome::~PrivateHome() { root.deleteRecursively(); }

std::unique_ptr<juce::XmlElement> PrivateHome::settingsXml() const
{
    // Also null when the file does not parse, since parseXML returns null then.
    return settingsFile().existsAsFile() ? juce::parseXML (settingsFile()) : nullptr;
}

std::optional<juce::String> PrivateHome::storedValue (const juce::String& key) const
{
    // The first VALUE child whose name attribute matches gives its val attribute. A missing file
    // or key gives nothing.
    if (auto xml = settingsXml())
        for (auto* value : xml->getChildWithTagNameIterator ("VALUE"))
            if (value->getStringAttribute ("name") == key)
                return value->getStringAttribute ("val");
    return std::nullopt;
}

void PrivateHome::writeSettings (std::initializer_list<std::pair<juce::String, juce::var>> values) const
{
    // Opens the program's settings file by the same names and writes it through
    // writePropertiesFile. A failed write fails the test with its error message.
    auto file = ui::openSettingsFile ("Velmora", "settings");
    for (const auto& [key, value] : values)
        file->setValue (key, value);
    const auto written = writePropertiesFile (*file);
    EXPECT_TRUE (written.wasOk()) << written.getErrorMessage();
}

//==============================================================================
EditorTest::EditorTest() { ui::Editor::setOpenGLEnabled (false); }

EditorTest::~EditorTest() { editor.reset(); }

ui::Editor& EditorTest::openEditor()
{
    // The old editor is destroyed before the new one is built on the same processor, so at most
    // one editor exists at a time.
    editor.reset();
    editor = std::make_unique<ui::Editor> (processor);
    return *editor;
}

bool EditorTest::press (int keyCode, juce::ModifierKeys modifiers, juce::juce_wchar character)
{
    // Calls the key handler directly, bypassing focus and key dispatch. An editor must be open.
    return editor->keyPressed (juce::KeyPress (keyCode, modifiers, character));
}

// Flushes the shared settings store at once instead of waiting for its settle time.
void EditorTest::settleSettings() { juce::SharedResourcePointer<ui::SettingsStore>()->flush(); }

juce::ModifierKeys EditorTest::ctrl (bool shift)
{
    // ctrl (true) gives ctrl plus shift; ctrl () gives ctrl alone.
    return juce::ModifierKeys (juce::ModifierKeys::ctrlModifier | (shift ? juce::ModifierKeys::shiftModifier : 0));
}

juce::StringArray EditorTest::toasts() const
{
    juce::StringArray messages;
    const auto& content = editor->getContent();
    // Only direct children of the content are searched. A toast counts only when its bounds lie
    // wholly inside the content.
    for (auto* child : content.getChildren())
        if (auto* toast = dynamic_cast<skelda::widgets::Toast*> (child))
            if (content.getLocalBounds().contains (toast->getBounds()))
                messages.add (toast->getMessage());
    return messages;
}

//==============================================================================
ui::OpenGLProbe runOpenGLProbeKeepingErrorHandler()
{
    ui::OpenGLProbe probe;
    // The probe runs inside keepsXErrorHandler, which fails the check if Xlib's error handler
    // differs afterwards.
    EXPECT_TRUE (keepsXErrorHandler ([&probe] { probe = ui::runOpenGLProbe(); }));
    return probe;
}

void ShownOpenGLEditorTest::expectWindowShowsSoftwarePainting()
{
    EXPECT_EQ (juce::OpenGLContext::getContextAttachedTo (*editor), nullptr);

    auto* peer = editor->getPeer();
    ASSERT_NE (peer, nullptr);
    // The peer's native handle is the X window id that captureXWindow takes.
    const auto window = (unsigned long) (juce::pointer_sized_uint) peer->getNativeHandle();

    // The window shows the painting once its repaints have reached the
    // display, which a busy machine can hold back: waits for that. It is put
    // together from partial repaints, whose clip edges anti-alias a few
    // pixels differently from one whole painting.
    juce::String found = "no image of the window";
    const auto showsPainting = [&]
    {
        const auto shown = captureXWindow (window);
        // No capture yet counts as not shown, so pumpUntil tries again.
        if (! shown.isValid())
            return false;
        const auto painted = editor->createComponentSnapshot (editor->getLocalBounds());
        if (shown.getBounds() != painted.getBounds())
        {
            found = "the window's size differs from the editor's";
            return false;
        }
        int differing = 0;
        for (int y = 0; y < shown.getHeight(); ++y)
            for (int x = 0; x < shown.getWidth(); ++x)
                if (! skelda::widgets::test::coloursNear (shown.getPixelAt (x, y), painted.getPixelAt (x, y)))
                    ++differing;
        // One pixel in a thousand may differ, in integer division, to allow for partial repaints:
        // a 1000 by 800 window allows 800.
        const auto allowed = shown.getWidth() * shown.getHeight() / 1000;
        found = juce::String (differing) + " pixels differ where at most " + juce::String (allowed) + " may";
        return differing <= allowed;
    };
    // found keeps the reason from the last attempt, so the failure message reports how far off the
    // window still was.
    EXPECT_TRUE (pumpUntil (showsPainting)) << "the window never showed the editor's painting: " << found;
}

ThemedEditorTest::~ThemedEditorTest()
{
    // The editor is closed before the palette goes back to dark and the kit theme to its default.
    closeEditor();
    ui::applyBuiltInTheme ("dark", true);
    skelda::widgets::currentTheme().replaceWith (skelda::widgets::makeDefaultTheme());
}

} // namespace velmora::test
