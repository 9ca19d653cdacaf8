/*
 * Checks reading, checking, importing, storing and exporting custom themes. Token themes use
 * sections such as "bg", "text" and "accent", and readTokenPalette fills in what they leave out
 * from the first built-in theme's dark variant. Kit themes are told apart by isKitThemeJson.
 * validatePalette gives contrast and distance issues with a summary that becomes the refusal
 * toast. Editor tests go through importThemeJson or importThemeFile, then check the newest Toast,
 * the live palette, the theme name and the stored "themeJson". A refused import changes none of
 * these. Template tests write buildThemeTemplateJson and import it back, expecting the same
 * palette, kit colours and pixels.
 */
#include "support/EditorFixture.h"
#include "support/FileFaults.h"

#include "kit/Theme.h"
#include "kit/Toast.h"
#include "kit/support/PixelProbes.h"
#include "ui/editor/BuiltInThemes.h"
#include "ui/editor/EditorActions.h"
#include "ui/editor/PaletteAdjust.h"
#include "ui/editor/ThemeImport.h"

#include <sys/stat.h>

namespace velmora::test
{
namespace
{
using ui::Palette;
using ui::PaletteToken;
namespace tokens = ui::palette_tokens;

// Text that is not JSON does not yield an object, which the "not json" row below expects to be
// refused as "must be an object".
juce::var parse (const juce::String& text) { return juce::JSON::parse (text); }

// This is the base readTokenPalette fills from, whatever theme is live, as MissingSectionsAndKeys
// shows.
ui::ThemePalette darkBase() { return ui::themePaletteFrom (ui::kBuiltInThemes.front().dark); }

// A token theme holding one colour in one section.
juce::String tokenTheme (const juce::String& section, const juce::String& key, const juce::String& value)
{
    // Nothing is escaped. For example, ("bg", "ground", "#0A0B0C") gives {"bg": {"ground":
    // "#0A0B0C"}}.
    return "{\"" + section + "\": {\"" + key + "\": \"" + value + "\"}}";
}

class ThemeImportTest : public ThemedEditorTest
{
protected:
    // The newest toast on the editor, or null.
    skelda::widgets::Toast* lastToast()
    {
        // Keeps the last Toast among the editor's children, so with several shown the latest added
        // wins. With none, it stays null.
        skelda::widgets::Toast* found = nullptr;
        for (auto* child : editor->getChildren())
            if (auto* toast = dynamic_cast<skelda::widgets::Toast*> (child))
                found = toast;
        return found;
    }

    juce::String lastToastText()
    {
        auto* toast = lastToast();
        // A placeholder string lets a missing toast fail a text comparison readably, instead of
        // dereferencing null.
        return toast != nullptr ? toast->getMessage() : juce::String ("<no toast>");
    }

    juce::File writeFile (const juce::String& name, const juce::String& text)
    {
        // Files go under the fixture's home root. replaceWithText overwrites a file of the same
        // name, which the loops rely on when they reuse one name.
        auto file = home.root.getChildFile (name);
        file.replaceWithText (text);
        return file;
    }

    // The editor opened in a built-in theme, as the settings panel leaves it.
    ui::Editor& openInTheme (const juce::String& id, bool dark)
    {
        // Closing first makes the new settings be read by a fresh editor, not one still showing
        // the previous theme.
        closeEditor();
        home.writeSettings ({ { "themeName", id }, { "appearanceMode", dark ? "dark" : "light" } });
        auto& shown = openEditor();
        settle();
        return shown;
    }

    // What the editor draws, toasts aside (they sit over its content).
    juce::Image contentImage()
    {
        settle();
        auto& content = editor->getContent();
        return content.createComponentSnapshot (content.getLocalBounds(), true, 1.0f);
    }
};

// The template as a theme file written before it had an "indicator"
// section: every such file still imports.
juce::String withoutIndicatorSection (const juce::String& templateText)
{
    // Cuts from the marker to the first closing brace after it. This only works because the
    // template's indicator section holds one flat object. For example, `..., "indicator":
    // {"modulation": "#..."}, "semantic": {...` becomes `..., "semantic": {...`.
    const auto start = templateText.indexOf (R"(, "indicator": {)");
    const auto end = templateText.indexOf (start, "}") + 1;
    return templateText.substring (0, start) + templateText.substring (end);
}

int pixelsOfColour (const juce::Image& image, juce::Colour colour)
{
    // A tolerance of 0 counts only pixels of exactly this colour.
    return skelda::widgets::test::countPixels (image, skelda::widgets::test::isNear (colour, 0));
}

TEST (TokenTheme, ColourStringsAreReadAsTheFormatSays)
{
    const auto base = darkBase()[tokens::accentPrimary];
    struct Row
    {
        const char* value;
        // The rows show the accepted forms. The leading # is optional, and surrounding spaces are
        // trimmed. Eight digits are read as AARRGGBB with the alpha made opaque, so "#00112233"
        // gives 0xff112233. Five or seven digits, an empty string or "##" keep the base. In
        // "#12zz34" the skipped letters leave 1234, giving 0xff001234.
        juce::uint32 expected; // 0 keeps the base value
    };
    const Row rows[] {
        { "#C8F500", 0xffc8f500 },   { "c8f500", 0xffc8f500 },      { "  #12ab3C ", 0xff12ab3c },
        { "#FFC8F500", 0xffc8f500 }, { "#00112233", 0xff112233 },   // alpha made opaque
        { "#C8F50", 0 },             { "#C8F5000", 0 },             { "", 0 }, { "##C8F500", 0 },
        { "#12zz34", 0xff001234 },   // non-hex characters skipped, as the hex reader does
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.value);
        const auto palette = ui::readTokenPalette (parse (tokenTheme ("accent", "primary", row.value)));
        EXPECT_EQ (palette[tokens::accentPrimary], row.expected == 0 ? base : juce::Colour (row.expected));
    }
}

TEST (TokenTheme, MissingSectionsAndKeysKeepTheDarkBaseWhateverThemeIsShown)
{
    // A light variant is made live to show that missing keys still come from the dark base, not
    // from the palette on screen.
    ui::applyBuiltInTheme ("candyShell", false);
    // "text": 5 is not an object, so that section is ignored and every text token keeps the base.
    const auto palette = ui::readTokenPalette (parse (R"({"bg": {"ground": "#000000"}, "text": 5, "indicator": {"modulation": "#010203"}})"));
    auto expected = darkBase();
    expected[tokens::bgGround] = juce::Colour (0xff000000);
    expected[tokens::indicatorModulation] = juce::Colour (0xff010203);
    EXPECT_EQ (palette, expected);
    // Restores the dark palette so later tests do not start from candyShell light.
    ui::applyBuiltInTheme ("dark", true);
}

TEST (PaletteValidation, SummariesOfFailingPalettes)
{
    const struct
    {
        const char* json;
        const char* summary;
    } rows[] {
        { R"({"text": {"secondary": "#6E7780"}})", "text.secondary on bg.ground contrast 3.92 below 4.5 (5 issues)" },
        { R"({"source": {"dcwB": "#2AB8A0"}})",
          "source.dcwA and source.dcwB perceptual distance 0.012 below 0.030 (1 issue)" },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.json);
        const auto check = ui::validatePalette (ui::readTokenPalette (parse (row.json)));
        EXPECT_FALSE (check.ok);
        EXPECT_EQ (check.summary, row.summary);
    }

    // The same failing theme, checked field by field: the first issue's pair, a minimum of 4.5,
    // and a value below it.
    const auto check = ui::validatePalette (ui::readTokenPalette (parse (R"({"text": {"secondary": "#6E7780"}})")));
    ASSERT_EQ (check.issues.size(), 5u);
    EXPECT_EQ (check.issues[0].pair, "text.secondary on bg.ground");
    EXPECT_NEAR (check.issues[0].minimum, 4.5f, 1.0e-6f);
    EXPECT_LT (check.issues[0].value, 4.5f);
}

TEST (PaletteValidation, EveryBuiltInVariantPassesAndSurface3OnlyChecksText)
{
    for (const auto& theme : ui::kBuiltInThemes)
        for (const auto* variant : { &theme.dark, &theme.light })
        {
            SCOPED_TRACE (theme.id);
            const auto check = ui::validatePalette (ui::themePaletteFrom (*variant));
            // The pass summary is fixed text, compared exactly.
            EXPECT_TRUE (check.ok) << check.summary;
            EXPECT_EQ (check.summary, "Theme palette passed validation.");
        }

    // A border that vanishes on bg.surface3 alone is allowed there.
    auto palette = darkBase();
    // Giving bg.surface3 the hairline border's own colour makes that border invisible there.
    // Forcing both text tokens to white keeps the text checks on surface3 passing, so only the
    // border pairing is left to test.
    palette[tokens::bgSurface3] = palette[tokens::borderHair];
    palette[tokens::textPrimary] = juce::Colours::white;
    palette[tokens::textSecondary] = juce::Colours::white;
    EXPECT_TRUE (ui::validatePalette (palette).ok) << ui::validatePalette (palette).summary;
}

TEST (PaletteValidation, TokenThemeMessagesAndKindDetection)
{
    const struct
    {
        const char* json;
        // A row passes when validateTokenTheme returns true with the message left empty. A null
        // message pointer is accepted too, and the result must not change.
        const char* message; // empty: passes
    } rows[] {
        { "[1, 2]", "Theme JSON must be an object." },
        { "not json", "Theme JSON must be an object." },
        { R"({"indicator": {"modulation": "#ffffff"}})", "Theme JSON must use Velmora token sections or Skelda theme roles." },
        { R"({"name": "x", "bg": 3})", "Theme JSON must use Velmora token sections or Skelda theme roles." },
        { R"({"bg": {"ground": "#101010"}})", "" },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.json);
        juce::String message;
        EXPECT_EQ (ui::validateTokenTheme (parse (row.json), &message), juce::String (row.message).isEmpty());
        EXPECT_EQ (message, row.message);
        EXPECT_FALSE (ui::validateTokenTheme (parse (row.json), nullptr) != juce::String (row.message).isEmpty());
    }
    // A passing token theme is also put in force, as the last row leaves bg.ground at #101010.
    // Dark is restored afterwards.
    EXPECT_EQ (Palette::colour (tokens::bgGround), juce::Colour (0xff101010));
    ui::applyBuiltInTheme ("dark", true);

    // Three kit forms: a "schema" field, a "colors" object (even beside a token section), or a
    // flat camelCase key.
    const char* kitTexts[] { R"({"schema": "skelda.theme.v3"})", R"({"colors": {}, "bg": {"ground": "#000000"}})",
                             R"({"bgGround": "#000000"})" };
    for (const auto* text : kitTexts)
        EXPECT_TRUE (ui::isKitThemeJson (parse (text), text)) << text;
    // An empty "bg" section is a token section, not the kit's.
    EXPECT_FALSE (ui::isKitThemeJson (parse (R"({"bg": {}})"), R"({"bg": {}})"));
}

TEST_F (ThemeImportTest, SuccessfulImportsStoreTheThemeAndNameIt)
{
    auto& editor = openEditor();
    const auto text = tokenTheme ("bg", "ground", "#0A0B0C");

    // With an empty name the toast is generic. A named import reads "Theme applied: " plus the
    // name.
    editor.importThemeJson (text, {});
    EXPECT_EQ (lastToastText(), "Custom theme applied");
    EXPECT_EQ (lastToast()->getTone(), skelda::widgets::Toast::success);
    EXPECT_EQ (Palette::colour (tokens::bgGround), juce::Colour (0xff0a0b0c));
    // Every import, whatever its kind, is recorded as "custom", with the raw text stored as
    // themeJson.
    EXPECT_EQ (editor.getThemeName(), "custom");
    EXPECT_EQ (editor.getSettingsPanel().getThemeId(), "custom");
    EXPECT_EQ (home.storedValue ("themeName"), juce::String ("custom"));
    EXPECT_EQ (home.storedValue ("themeJson"), text);

    // From a folder whose name Windows' ANSI code page cannot hold.
    const auto dawn = home.root.getChildFile (juce::String::fromUTF8 ("J\xc3\xbcrgen \xe6\x98\x9f/dawn.json"));
    ASSERT_TRUE (dawn.create());
    ASSERT_TRUE (dawn.replaceWithText (tokenTheme ("bg", "ground", "#060606")));
    // The toast's name is the file name without its extension.
    editor.importThemeFile (dawn);
    EXPECT_EQ (lastToastText(), "Theme applied: dawn");

    editor.importThemeFile (writeFile ("midnight.json", tokenTheme ("bg", "ground", "#050505")));
    EXPECT_EQ (lastToastText(), "Theme applied: midnight");

    // The next editor shows the stored theme with the stored adjustments.
    closeEditor();
    // A different palette is made live first, so the reopened editor must rebuild the last import
    // (midnight's #050505) from the stored text.
    ui::applyBuiltInTheme ("candyShell", false);
    EXPECT_EQ (openEditor().getThemeName(), "custom");
    EXPECT_EQ (Palette::colour (tokens::bgGround), juce::Colour (0xff050505));
}

TEST_F (ThemeImportTest, RejectedImportsToastAndChangeNothing)
{
    auto& editor = openEditor();
    const auto paletteBefore = Palette::live().base();

    const struct
    {
        juce::String json;
        juce::String toast;
    } rows[] {
        { "{\"colors\": {\"text.primary\": \"not a colour\"}}", "Missing or invalid colour role: text.primary" },
        { "[]", "Theme JSON must be an object." },
        { "{\"indicator\": {}}", "Theme JSON must use Velmora token sections or Skelda theme roles." },
        { "{\"text\": {\"secondary\": \"#6E7780\"}}", "text.secondary on bg.ground contrast 3.92 below 4.5 (5 issues)" },
        { juce::String::repeatedString ("[", 100000), "Theme JSON could not be parsed." },
        { "{\"bg\": {\"ground\": \"" + juce::String::repeatedString ("0", 300 * 1024) + "\"}}",
          "Theme file is larger than 256 KiB." },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.toast);
        // The name "x" would only show in a success toast, and no row reaches one.
        editor.importThemeJson (row.json, "x");
        EXPECT_EQ (lastToastText(), row.toast);
        EXPECT_EQ (lastToast()->getTone(), skelda::widgets::Toast::warning);
        EXPECT_EQ (Palette::live().base(), paletteBefore);
        // The editor opened as "dark" and must stay so. Nothing is stored.
        EXPECT_EQ (editor.getThemeName(), "dark");
        EXPECT_FALSE (home.storedValue ("themeJson").has_value());
    }
}

// No import leaves a text or mark that cannot be seen: the kit's schema keeps
// alpha and is judged as painted (over the surface, blended), token themes
// paint every colour opaque.
TEST_F (ThemeImportTest, TranslucentTextAndMarksNeverHide)
{
    auto& editor = openEditor();
    const struct
    {
        const char* json;
        const char* refusal; // empty: applied
    } rows[] {
        { R"({"schema": "skelda.theme.v3", "colors": {"text.primary": "#FFFFFF00", "text.muted": "#FFFFFF00"}})",
          "text.primary on bg.ground contrast 1.00 below 4.5" },
        { R"({"colors": {"text.primary": "#F7F5DD1A"}})", "text.primary on bg.ground contrast 1.36 below 4.5" },
        { R"({"schema": "skelda.theme.v3", "colors": {"accent.primary": "#C8F50000"}})",
          "accent.primary on bg.ground contrast 1.00 below 3.0" },
        { R"({"schema": "skelda.theme.v3", "colors": {"text.primary": "#FFFFFF"}})", "" },
        // Token colours are AARRGGBB, and painted opaque.
        { R"({"text": {"primary": "#00FFFFFF", "secondary": "#00FFFFFF"}})", "" },
        { R"({"text": {"primary": "#1AF7F5DD"}, "accent": {"primary": "#00C8F500"}})", "" },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.json);
        // Each row starts from the dark palette, so a refused row compares against the same base
        // as the others.
        ui::applyBuiltInTheme ("dark", true);
        const auto paletteBefore = Palette::live().base();
        // In the kit rows alpha is kept, so a fully clear text paints as the ground and measures
        // 1.00. Token rows such as "#00FFFFFF" are made opaque and pass.
        editor.importThemeJson (row.json, "clear");
        if (juce::String (row.refusal).isNotEmpty())
        {
            EXPECT_EQ (lastToastText(), juce::String (row.refusal));
            EXPECT_EQ (lastToast()->getTone(), skelda::widgets::Toast::warning);
            EXPECT_EQ (Palette::live().base(), paletteBefore);
            EXPECT_FALSE (home.storedValue ("themeJson").has_value());
            continue;
        }
        EXPECT_EQ (lastToastText(), "Theme applied: clear");
        // After an applied import, the chosen tokens are opaque both in the palette and in the kit
        // theme built from it.
        for (const auto token : { tokens::textPrimary, tokens::textSecondary, tokens::accentPrimary })
            EXPECT_TRUE (Palette::colour (token).isOpaque()) << ui::paletteTokenName (token);
        const auto& kit = skelda::widgets::currentTheme();
        for (const auto role : { skelda::widgets::ColourRole::textPrimary, skelda::widgets::ColourRole::textMuted,
                                 skelda::widgets::ColourRole::accentPrimary })
            EXPECT_TRUE (kit.colour (role).isOpaque()) << skelda::widgets::colourRoleName (role);
    }
}

// The palette check measures a colour as painted on the background it is
// checked on; what lies behind a translucent background may be dark or light.
TEST (PaletteValidation, TranslucentColoursAreJudgedAsPainted)
{
    const struct
    {
        PaletteToken token;
        juce::uint32 argb;
        const char* firstIssue; // empty: passes
    } rows[] {
        { tokens::textPrimary, 0x00e6ebef, "text.primary on bg.ground contrast 1.00 below 4.5" },
        { tokens::textPrimary, 0x1ae6ebef, "text.primary on bg.ground contrast 1.30 below 4.5" },
        { tokens::accentPrimary, 0x00c8f500, "accent.primary on bg.ground contrast 1.00 below 3.0" },
        { tokens::accentPrimaryText, 0x00ecff7a, "accent.primaryText on accent.selection contrast 1.00 below 4.5" },
        { tokens::bgGround, 0x0014181c, "text.primary on bg.ground contrast 1.20 below 4.5" },
        { tokens::textPrimary, 0x99ffffff, "" },
        { tokens::textPrimary, 0xffe6ebef, "" },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (ui::paletteTokenName (row.token) + " " + juce::String::toHexString ((int) row.argb));
        auto palette = darkBase();
        palette[row.token] = juce::Colour (row.argb);
        const auto check = ui::validatePalette (palette);
        EXPECT_EQ (check.ok, juce::String (row.firstIssue).isEmpty());
        EXPECT_EQ (check.issues.empty() ? juce::String() : check.issues.front().message, juce::String (row.firstIssue));
    }
}

// What a refused file is told: where its text stops being JSON, or which of
// its own keys (or, for a colour it left at the default, the template's name
// for it) fail a contrast rule.
TEST_F (ThemeImportTest, RefusalsSayWhatIsWrongInTheFilesOwnTerms)
{
    auto& editor = openEditor();
    const struct
    {
        const char* file;
        const char* toast;
    } rows[] {
        // Cut off before the last closing brace.
        { "{\n  \"bg\": {\n    \"ground\": \"#101010\"\n  }\n", "Theme file is not valid JSON: parsing stopped at line 4." },
        { "{\n  \"bg\": {\n    \"ground\": \"#10", "Theme file is not valid JSON: parsing stopped at line 3." },
        { "{\n  \"bg\": {\"ground\": \"#101010\"},\n\n", "Theme file is not valid JSON: parsing stopped at line 2." },
        { "{\n  \"bg\": {\n    \"ground\" \"#101010\"\n  }\n}", "Theme file is not valid JSON: parsing stopped at line 3." },
        { "{\"bg\": {\"ground\": \"#101010\"}}\n}\n", "Theme file is not valid JSON: parsing stopped at line 2." },
        { "{\"bg\": {}} {\"text\": {}}", "Theme file is not valid JSON: parsing stopped at line 1." },
        { "", "Theme file is not valid JSON: it is empty." },
        { " \n\t\n", "Theme file is not valid JSON: it is empty." },
        // The kit's flat schema: its own keys, and the template's names for
        // what it left at the defaults.
        { R"({"bgGround": "#14181c", "textPrimary": "#303840"})", "textPrimary on bgGround contrast 1.50 below 4.5" },
        { R"({"bgGround": "#14181c", "borderHair": "#59626b"})", "borderHair on bg.surface2 contrast 1.84 below 2.0" },
        // The kit's schema names colours by their roles.
        { R"({"schema": "skelda.theme.v3", "colors": {"text.primary": "#1E2B27"}})",
          "text.primary on bg.ground contrast 1.00 below 4.5" },
        { R"({"schema": "skelda.theme.v3", "colors": {"text.primary": "#1E2B27", "surface.base": "#1E2B27"}})",
          "text.primary on surface.base contrast 1.00 below 4.5" },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.file);
        // Each row overwrites the same file, so no earlier row's text lingers.
        editor.importThemeFile (writeFile ("refused.json", row.file));
        EXPECT_EQ (lastToastText(), row.toast);
        EXPECT_EQ (lastToast()->getTone(), skelda::widgets::Toast::warning);
        EXPECT_EQ (editor.getThemeName(), "dark");
    }
}

TEST_F (ThemeImportTest, FilesFromOutsideAreReadOnlyWhenRegularAndSmall)
{
    auto& editor = openEditor();

    // Missing paths and folders are not files: nothing happens.
    editor.importThemeFile (home.root.getChildFile ("missing.json"));
    auto folder = home.root.getChildFile ("folder.json");
    folder.createDirectory();
    editor.importThemeFile (folder);
    EXPECT_EQ (lastToast(), nullptr);

    auto pipe = home.root.getChildFile ("pipe.json");
    // mkfifo makes a named pipe, which is not a regular file. It has to be refused without being
    // read as a theme.
    ASSERT_EQ (mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
    // A body of 257 KiB takes the file just over the 256 KiB limit, though its theme part is
    // valid.
    const auto big = writeFile ("big.json", "{\"bg\": {\"ground\": \"#000000\"}, \"pad\": \""
                                                + juce::String::repeatedString ("a", 257 * 1024) + "\"}");
    // At 50000 levels the nesting is under the size limit but still refused as unparseable.
    const auto deep = writeFile ("deep.json", juce::String::repeatedString ("[", 50000));
    const std::pair<juce::File, juce::String> rows[] {
        { pipe, "Theme JSON could not be parsed." },
        { big, "Theme file is larger than 256 KiB." },
        { deep, "Theme JSON could not be parsed." },
    };
    for (const auto& [file, toast] : rows)
    {
        SCOPED_TRACE (file.getFileName());
        // readThemeFileText gives nothing for all three, yet the toasts differ: the oversized file
        // gets the size message, and the others get the parse message.
        EXPECT_FALSE (ui::readThemeFileText (file).has_value());
        editor.importThemeFile (file);
        EXPECT_EQ (lastToastText(), toast);
        EXPECT_FALSE (home.storedValue ("themeJson").has_value());
    }
}

// A theme that is valid but too large is told so, as a file and as text,
// and the custom theme in force stays; one of exactly 256 KiB is taken.
TEST_F (ThemeImportTest, AThemeOverTheSizeLimitIsToldSoAndTheThemeInForceStays)
{
    auto& editor = openEditor();
    const auto inForce = tokenTheme ("bg", "ground", "#0A0B0C");
    // Puts a custom theme in force first, so the rows can show that a refusal leaves it stored and
    // live.
    editor.importThemeJson (inForce, "mine");
    ASSERT_EQ (lastToastText(), "Theme applied: mine");
    const auto paletteBefore = Palette::live().base();

    // A valid token theme padded to the given size in bytes.
    const auto paddedTheme = [] (int bytes)
    {
        const juce::String head ("{\"bg\": {\"ground\": \"#050505\"}, \"name\": \""), tail ("\"}");
        // Pads the name with ASCII so the UTF-8 size is exactly the requested byte count. For
        // 262145 bytes, the "x" run fills whatever head and tail leave.
        return head + juce::String::repeatedString ("x", bytes - head.length() - tail.length()) + tail;
    };
    const struct
    {
        const char* how;
        int bytes;
        bool asFile;
    } rows[] {
        { "text over the limit", 256 * 1024 + 1, false },
        { "file over the limit", 256 * 1024 + 1, true },
        { "a valid theme of 1.1 MB", 1100 * 1000, true },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.how);
        const auto text = paddedTheme (row.bytes);
        ASSERT_EQ ((int) text.getNumBytesAsUTF8(), row.bytes);
        if (row.asFile)
            editor.importThemeFile (writeFile ("large.json", text));
        else
            editor.importThemeJson (text, "large");
        EXPECT_EQ (lastToastText(), "Theme file is larger than 256 KiB.");
        EXPECT_EQ (lastToast()->getTone(), skelda::widgets::Toast::warning);
        EXPECT_EQ (Palette::live().base(), paletteBefore);
        // The refused theme replaces neither the name nor the stored text of the theme in force.
        EXPECT_EQ (editor.getThemeName(), "custom");
        EXPECT_EQ (home.storedValue ("themeJson"), inForce);
    }

    for (const bool asFile : { false, true })
    {
        SCOPED_TRACE (asFile ? "file at the limit" : "text at the limit");
        // Exactly 262144 bytes is accepted, both as text and as the file limit.json, whose name
        // gives the same toast.
        const auto text = paddedTheme (256 * 1024);
        if (asFile)
            editor.importThemeFile (writeFile ("limit.json", text));
        else
            editor.importThemeJson (text, "limit");
        EXPECT_EQ (lastToastText(), "Theme applied: limit");
        EXPECT_EQ (Palette::colour (tokens::bgGround), juce::Colour (0xff050505));
    }
}

TEST_F (ThemeImportTest, UnreadableStoredThemesFallBackToDark)
{
    // Stored texts that must not open: nesting too deep, too large, text equal to the dark ground,
    // an invalid kit colour, clear kit text, and an empty string.
    const juce::String texts[] {
        juce::String::repeatedString ("{\"a\":", 60000),
        "{\"bg\": {\"ground\": \"" + juce::String::repeatedString ("0", 300 * 1024) + "\"}}",
        "{\"text\": {\"primary\": \"#14181C\"}}",
        "{\"colors\": {\"text.primary\": \"nope\"}}",
        // Kept before transparent text was refused: it would open unreadable.
        "{\"schema\": \"skelda.theme.v3\", \"colors\": {\"text.primary\": \"#FFFFFF00\"}}",
        "",
    };
    for (const auto& text : texts)
    {
        SCOPED_TRACE (text.substring (0, 40));
        closeEditor();
        home.writeSettings ({ { "themeName", "custom" }, { "themeJson", text } });
        // The editor falls back to dark in memory, but leaves the stored themeName as "custom".
        EXPECT_EQ (openEditor().getThemeName(), "dark");
        EXPECT_EQ (Palette::live().base(), darkBase());
        EXPECT_EQ (home.storedValue ("themeName"), juce::String ("custom"));
    }
}

TEST_F (ThemeImportTest, TemplateRoundTripsTheLivePalette)
{
    openEditor();
    // Applied after opening, so the template is built from graphiteBloom light, not the editor's
    // starting theme.
    ui::applyBuiltInTheme ("graphiteBloom", false);
    const auto live = Palette::live().base();
    const auto text = ui::buildThemeTemplateJson();
    EXPECT_TRUE (text.startsWith (R"({"name": "Custom", "bg": {"ground": ")"));
    // The template is a single line, which the exact-text checks in this file compare against.
    EXPECT_FALSE (text.containsChar ('\n'));
    // The indicator section sits between the accents and the semantic colours.
    const auto indicator = text.indexOf (R"(, "indicator": {"modulation": "#060d12"}, "semantic": {)");
    EXPECT_GT (indicator, text.indexOf (R"("accent": {)")) << text;

    // writeThemeTemplate returns the "Themes" folder, and the file inside it reads back as the
    // live palette exactly.
    const auto folder = ui::EditorActions::writeThemeTemplate (text);
    const auto file = folder.getChildFile ("custom-theme-template.json");
    EXPECT_EQ (folder.getFileName(), "Themes");
    EXPECT_EQ (file.loadFileAsString(), text);
    EXPECT_EQ (ui::readTokenPalette (parse (file.loadFileAsString())), live);

    // An existing folder is the user's: a deleted template stays deleted.
    file.deleteFile();
    ui::EditorActions::writeThemeTemplate (text);
    EXPECT_FALSE (file.exists());
    folder.deleteRecursively();
    ui::EditorActions::writeThemeTemplate (text);
    EXPECT_TRUE (file.existsAsFile());

    // A disk too full for it leaves no cut template: the folder opens without one.
    folder.deleteRecursively();
    {
        // File writes are capped at half the template's size, so the template cannot be written in
        // full.
        const ScopedFileSizeLimit fullDisk ((juce::int64) text.getNumBytesAsUTF8() / 2);
        EXPECT_EQ (ui::EditorActions::writeThemeTemplate (text), folder);
    }
    EXPECT_TRUE (folder.isDirectory());
    // The folder is still made, and is returned, but holds no partial file.
    EXPECT_EQ (namesIn (folder), juce::StringArray());
}

// For every built-in variant, the template the editor writes imports again
// as that theme: the same palette, the same kit colours, the same editor.
TEST_F (ThemeImportTest, EveryBuiltInThemesTemplateImportsAsThatTheme)
{
    for (const auto& theme : ui::kBuiltInThemes)
        for (const auto dark : { true, false })
        {
            SCOPED_TRACE (juce::String (theme.id) + (dark ? " dark" : " light"));
            // Each variant opens a fresh editor, so the palette, kit colours and pixels compared
            // are that variant's own.
            auto& shown = openInTheme (theme.id, dark);
            const auto palette = Palette::live().base();
            const auto kitColours = skelda::widgets::currentTheme().colours;
            const auto before = contentImage();

            shown.importThemeJson (ui::buildThemeTemplateJson(), "template");
            ASSERT_EQ (lastToastText(), "Theme applied: template");
            EXPECT_EQ (Palette::live().base(), palette);
            EXPECT_TRUE (skelda::widgets::currentTheme().colours == kitColours);
            // Identical pixels show nothing in the editor draws differently after the round trip.
            EXPECT_TRUE (skelda::widgets::test::sameImage (contentImage(), before));
        }
}

// The repository's example is that template, for Graphite Bloom's light
// variant, as the editor writes it.
TEST_F (ThemeImportTest, TheExampleThemeIsTheTemplateOfGraphiteBloomLight)
{
    openInTheme ("graphiteBloom", false);
    // The example file at VELMORA_EXAMPLE_THEME must equal the template text byte for byte.
    EXPECT_EQ (juce::File (VELMORA_EXAMPLE_THEME).loadFileAsString(), ui::buildThemeTemplateJson());
}

// A theme file from the template before it held the indicator: the dark
// theme's near-white indicator would all but vanish on its light surfaces.
TEST_F (ThemeImportTest, AnOldTemplateImportsWithIndicatorsThatRead)
{
    auto& shown = openInTheme ("graphiteBloom", false);
    const auto darkIndicator = darkBase()[tokens::indicatorModulation];
    const auto old = withoutIndicatorSection (ui::buildThemeTemplateJson());
    ASSERT_FALSE (old.contains ("indicator"));
    // Without visible indicators, the zero count checked below would hold trivially.
    ASSERT_GT (pixelsOfColour (contentImage(), Palette::colour (tokens::indicatorModulation)), 0)
        << "the Main page shows modulation indicators";

    shown.importThemeFile (writeFile ("graphite-light-2024.json", old));
    EXPECT_EQ (lastToastText(), "Theme applied: graphite-light-2024");
    // A token theme that gives no indicator takes its own text.primary for it, in both the palette
    // and the kit role.
    EXPECT_EQ (Palette::colour (tokens::indicatorModulation), Palette::colour (tokens::textPrimary));
    EXPECT_EQ (skelda::widgets::currentTheme().colour (skelda::widgets::ColourRole::indicatorModulation),
               Palette::colour (tokens::textPrimary));
    // None of the dark base's indicator colour is drawn on the light surfaces.
    EXPECT_EQ (pixelsOfColour (contentImage(), darkIndicator), 0);

    // Stored, it comes back the same way.
    closeEditor();
    // Reopening reads the stored text, which must reproduce the same fallback.
    openEditor();
    EXPECT_EQ (Palette::colour (tokens::indicatorModulation), Palette::colour (tokens::textPrimary));
}

// The indicator rule holds a token theme to the indicator it gives; one that
// gives none keeps the dark base where it shows and its own text elsewhere.
TEST (PaletteValidation, AnIndicatorGivenMustShowAndOneLeftOutIsMadeTo)
{
    const juce::String lightGround (R"("bg": {"ground": "#F4F8F7", "surface": "#E4EEE9", "surface2": "#D0DFDA",
        "surface3": "#D5DBE6", "panel": "#FAFCFB"})");
    const struct
    {
        const char* what;
        juce::String json;
        const char* summary; // empty: passes
        juce::uint32 indicator;
    } rows[] {
        { "dark, none given", R"({"bg": {"ground": "#101010"}})", "", 0xffebfcfc },
        { "given and unreadable on the dark grounds", R"({"indicator": {"modulation": "#303030"}, "bg": {"ground": "#101010"}})",
          "indicator.modulation on bg.ground contrast 1.44 below 3.0 (5 issues)", 0 },
        { "given and readable", R"({"indicator": {"modulation": "#C0C0C0"}, "bg": {"ground": "#101010"}})", "", 0xffc0c0c0 },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        const auto json = parse (row.json);
        // The second argument says whether the theme gave an indicator. Only then is it held to
        // the contrast rule.
        const auto check = ui::validatePalette (ui::readTokenPalette (json),
                                                ui::tokenColourIn (json, tokens::indicatorModulation).has_value());
        EXPECT_EQ (check.ok ? juce::String() : check.summary, juce::String (row.summary));
        // Rows that are refused have no palette worth checking.
        if (row.indicator == 0)
            continue;
        EXPECT_EQ (ui::readTokenPalette (json)[tokens::indicatorModulation], juce::Colour (row.indicator));
    }

    // Light surfaces, no indicator: the theme's own text (the dark base, which
    // does not read there, is not refused since the theme never gave it).
    const auto light = parse ("{" + lightGround + R"(, "text": {"primary": "#0A1210", "secondary": "#243830"}})");
    // On light grounds with no indicator given, it takes the file's text.primary, and
    // tokenColourIn confirms none was given.
    EXPECT_EQ (ui::readTokenPalette (light)[tokens::indicatorModulation], juce::Colour (0xff0a1210));
    EXPECT_FALSE (ui::tokenColourIn (light, tokens::indicatorModulation).has_value());

    // Every built-in variant gives a readable one.
    for (const auto& theme : ui::kBuiltInThemes)
        for (const auto* variant : { &theme.dark, &theme.light })
            EXPECT_TRUE (ui::validatePalette (ui::themePaletteFrom (*variant), true).ok) << theme.id;
}

// A light theme in the kit's schema with no hover lift of its own (it had
// none to give before version 3) imports: its lift is made to read.
TEST_F (ThemeImportTest, ALightKitFileWithoutTheLiftImports)
{
    auto& shown = openEditor();
    const juce::String file (R"({"schema": "skelda.theme.v3", "id": "graphite-light", "variant": "light", "colors": {
        "surface.base": "#F4F8F7", "surface.raised": "#E4EEE9", "surface.panel": "#FAFCFB", "surface.overlay": "#D0DFDA",
        "border.subtle": "#7A9890", "border.focus": "#3D8870", "text.primary": "#0A1210", "text.muted": "#375041",
        "text.disabled": "#8AA09A", "accent.primary": "#287060", "accent.display": "#185248",
        "accent.primaryText": "#F4F8F7", "accent.brand": "#3E6A60", "accent.secondary": "#4A7AC0",
        "accent.selection": "#C0E8DE", "accent.modRing": "#4A7AC0", "accent.ember": "#987000",
        "accent.live": "#B04810", "semantic.warn": "#907000", "semantic.error": "#882010"}})");

    shown.importThemeFile (writeFile ("graphite-light.json", file));
    EXPECT_EQ (lastToastText(), "Theme applied: graphite-light");
    EXPECT_EQ (shown.getThemeName(), "custom");
    const auto& kit = skelda::widgets::currentTheme();
    EXPECT_FALSE (kit.dark);
    // The kit derives a hover surface for the file, and text on it must still reach 4.5.
    EXPECT_GE (ui::contrastRatio (kit.colour (skelda::widgets::ColourRole::textPrimary),
                                  kit.colour (skelda::widgets::ColourRole::surfaceLifted)),
               4.5);
    // The light ground (the dark editor averages far below), and indicators
    // in the file's text colour.
    EXPECT_EQ (Palette::colour (tokens::bgGround), juce::Colour (0xfff4f8f7));
    EXPECT_EQ (Palette::colour (tokens::indicatorModulation), juce::Colour (0xff0a1210));
    const auto image = contentImage();
    // A mean brightness above 0.6 shows the light ground is drawn, not the editor's dark one.
    EXPECT_GT (skelda::widgets::test::meanColour (image, image.getBounds()).getPerceivedBrightness(), 0.6f);
}

TEST_F (ThemeImportTest, DarkTemplateTextEnds)
{
    openEditor();
    const auto text = ui::buildThemeTemplateJson();
    // With no theme written, the editor opens dark, and the template's first and last values come
    // from that palette.
    EXPECT_TRUE (text.startsWith (R"({"name": "Custom", "bg": {"ground": "#14181c")")) << text;
    EXPECT_TRUE (text.endsWith (R"("buttonMark": "#c8f500"}})")) << text.getLastCharacters (60);
}

} // namespace
} // namespace velmora::test

namespace velmora::test
{
namespace
{
TEST_F (ThemeImportTest, AKitThemeIsInstalledAsTheKitsOwn)
{
    auto& editor = openEditor();
    // The "colors" key marks this as a kit theme, so the "text" token section beside it is not
    // read.
    const juce::String text ("{\"colors\": {}, \"text\": {\"primary\": \"#14181C\"}}");
    editor.importThemeJson (text, "kit");
    EXPECT_EQ (lastToastText(), "Theme applied: kit");
    EXPECT_EQ (editor.getThemeName(), "custom");
    EXPECT_EQ (home.storedValue ("themeJson"), text);
    // The token section beside the kit's colours is not read.
    EXPECT_NE (Palette::colour (tokens::textPrimary), juce::Colour (0xff14181c));
}
} // namespace
} // namespace velmora::test
