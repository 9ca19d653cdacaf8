/*
 * Checks keepElementTexts, which edits a freshly built preset document in place using a source
 * document of the same preset. Source children that hold text replace the document's children of
 * the same name; a second document child of that name goes, and text-holding source children the
 * document lacks are added. Children without text, and PARAM, PATTERN and MACROS, keep the
 * document's version. A source without texts leaves the document byte for byte unchanged.
 */
#include "ui/editor/PresetFileTexts.h"

#include <gtest/gtest.h>

namespace velmora::test
{
namespace
{
// EXPECT_NE records a failure without stopping the test, so malformed text still returns a null
// pointer.
std::unique_ptr<juce::XmlElement> presetTextsXml (const char* text)
{
    auto xml = juce::parseXML (juce::String (text));
    EXPECT_NE (xml, nullptr) << text;
    return xml;
}

// The document stands for a save: the state's own children with the user's
// elements emptied, as the parameter tree keeps them.
TEST (PresetFileTextsTest, TextHoldingChildrenReplaceTheirNamesakesAndNothingElse)
{
    const auto source = presetTextsXml (R"(<PARAMS displayName="Old">
        <description>Warm &amp; round</description>
        <tags><tag>Bass</tag><tag name="Night"/></tags>
        <notes/>
        <PARAM id="filterCutoff" value="100">stale</PARAM>
        <PATTERN stepCount="4">stale</PATTERN>
        <MACROS>stale</MACROS>
        <author>Me</author><author>You</author>
      </PARAMS>)");
    const auto document = presetTextsXml (R"(<PARAMS displayName="New">
        <description/>
        <tags><tag/><tag name="Night"/></tags>
        <notes/>
        <PARAM id="filterCutoff" value="555"/>
        <description/>
        <PATTERN stepCount="16"/>
        <MACROS/>
      </PARAMS>)");
    const auto expected = presetTextsXml (R"(<PARAMS displayName="New">
        <description>Warm &amp; round</description>
        <tags><tag>Bass</tag><tag name="Night"/></tags>
        <notes/>
        <PARAM id="filterCutoff" value="555"/>
        <PATTERN stepCount="16"/>
        <MACROS/>
        <author>Me</author><author>You</author>
      </PARAMS>)");

    // Edits document in place. isEquivalentTo with false also compares the order of attributes.
    ui::preset_files::keepElementTexts (*document, *source);
    EXPECT_TRUE (document->isEquivalentTo (expected.get(), false)) << document->toString();
}

TEST (PresetFileTextsTest, ASourceWithoutTextsLeavesTheDocumentAsItIs)
{
    const auto source = presetTextsXml (R"(<PARAMS author="Attr"><description/><tags><tag name="x"/></tags></PARAMS>)");
    const auto document = presetTextsXml (R"(<PARAMS><description/><PARAM id="drive" value="3"/></PARAMS>)");
    const auto before = document->toString();
    ui::preset_files::keepElementTexts (*document, *source);
    EXPECT_EQ (document->toString(), before);
}

} // namespace
} // namespace velmora::test
