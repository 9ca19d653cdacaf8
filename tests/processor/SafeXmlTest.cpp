/*
 * Tests the guarded path for reading XML: a shape check, `hasPlainXmlShape`, decides which texts
 * may reach the framework's parser, `parseXmlSafely` parses only those, `removeTextElements`
 * strips element text, and `xmlFromPluginState` unwraps a host's binary state before doing the
 * same. One table of inputs is run through both the check and the parse, so the two must agree
 * case by case. Random texts, deep nesting and damaged or random binary blocks then test that no
 * input recurses without bound, loops or is read past its end.
 */
#include "processor/SafeXml.h"
#include "ProcessorTestHelpers.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

namespace
{
// Builds `depth` opening tags, then as many closing ones, so `nested (2)` gives "<e><e></e></e>",
// a document exactly two levels deep.
juce::String nested (int depth)
{
    return juce::String::repeatedString ("<e>", depth) + juce::String::repeatedString ("</e>", depth);
}

TEST (SafeXml, AcceptsThePlainFormAndRefusesEverythingElse)
{
    // `what` names the case in a failure message, and `accepted` is the verdict expected from both
    // the check and the parse.
    struct Case { const char* what; juce::String text; bool accepted; };
    const Case cases[] = {
        { "an empty element", "<PARAMS/>", true },
        { "declaration, children, attributes",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PARAMS v=\"3\"><PARAM id=\"a\" value=\"1\"/>\r\n\t<MACROS></MACROS></PARAMS>", true },
        { "comments and instructions between elements", "<!-- c --><a><?pi x?><!-- <b> --><b/></a>", true },
        { "entities and character references", "<a v=\"&amp;&lt;&gt;&quot;&apos;&#10;&#x41;\"/>", true },
        { "single quotes, '>' and '<' inside a value", "<a v='x>\"<y'/>", true },
        { "spaces around '=' and before the end", "<a v = \"1\" ></a >", true },
        { "non-ASCII in a value", juce::String::fromUTF8 ("<a name=\"Gr\xc3\xbc\xc3\x9f\"/>"), true },
        { "whatever follows the document element", "<a/>trailing <b", true },
        { "nesting at the limit", nested (velmora::maxXmlDepth), true },
        { "text content", "<a>text</a>", true },
        { "text around and between children", "<a> before <b/> between <c>inner</c> after </a>", true },
        { "entities and references in text", "<a>&amp; &lt;b&gt; &quot;&apos; &#65;&#x42;</a>", true },
        { "'>' and quotes in text", "<a>x > y, \"q\" 'r'</a>", true },
        { "a comment and an instruction inside text", "<a>one<!-- <b> -->two<?pi x?> <b/>three</a>", true },
        { "non-ASCII text", juce::String::fromUTF8 ("<a>J\xc3\xbcrgen \xe2\x80\x94 bass</a>"), true },

        { "nothing", "", false },
        { "whitespace", "  \n", false },
        { "plain text", "not xml", false },
        { "an element left open", "<a><b/>", false },
        { "a mismatched end tag", "<a></b>", false },
        { "an end tag whose name only starts alike", "<ab></a>", false },
        { "a stray end tag", "</a>", false },
        { "an entity in text that expands to elements", "<a>&<b><b>;</a>", false },
        { "an unknown entity in text", "<a>&x;</a>", false },
        { "an entity in text without its semicolon", "<a>&amp b</a>", false },
        { "a bare ampersand in text", "<a>R&B</a>", false },
        { "a reference to character 0 in text", "<a>&#0;</a>", false },
        { "text left open at the end of the data", "<a>text", false },
        { "CDATA after text", "<a>text<![CDATA[x]]></a>", false },
        { "a DOCTYPE inside an element", "<a>text<!DOCTYPE a></a>", false },
        { "an unterminated comment inside text", "<a>text<!-- x</a>", false },
        // The parser would loop for ever on these two.
        { "text after an instruction", "<a><?pi x?>text</a>", false },
        { "text after an instruction and a comment", "<a>x<?pi?><!-- c --> y</a>", false },
        { "a DOCTYPE with an entity", "<!DOCTYPE a [<!ENTITY x \"<b/>\">]><a>&x;</a>", false },
        { "CDATA", "<a><![CDATA[x]]></a>", false },
        { "an unknown entity", "<a v=\"&x;\"/>", false },
        { "an entity without its semicolon", "<a v=\"&amp\"/>", false },
        { "a reference to character 0", "<a v=\"&#0;\"/>", false },
        { "a reference to a surrogate", "<a v=\"&#xD800;\"/>", false },
        { "a reference beyond Unicode", "<a v=\"&#x110000;\"/>", false },
        { "an unquoted value", "<a v=1/>", false },
        { "an attribute without a value", "<a v/>", false },
        { "an unterminated value", "<a v=\"1/>", false },
        { "a space after '<'", "< a/>", false },
        { "an unterminated comment", "<a><!-- x</a>", false },
        { "an unterminated instruction", "<?xml <a/>", false },
        { "an end tag without '>'", "<a></a", false },
        { "a non-ASCII tag name", juce::String::fromUTF8 ("<\xc3\xa4/>"), false },
        { "a stray quote in a tag", "<a \"x\"><b/></a>", false },
        { "nesting beyond the limit", nested (velmora::maxXmlDepth + 1), false },
    };

    for (const auto& c : cases)
    {
        // The check and the parse must give the same verdict, so nothing accepted fails to parse
        // and nothing refused gets parsed.
        EXPECT_EQ (velmora::hasPlainXmlShape (c.text), c.accepted) << c.what;
        const auto xml = velmora::parseXmlSafely (c.text);
        EXPECT_EQ (xml != nullptr, c.accepted) << c.what << ": what is accepted also parses";

        // Without text, only what holds none (whitespace aside) passes.
        const auto withoutText = c.accepted && (xml == nullptr || xml->getAllSubText().trim().isEmpty());
        // The `xml == nullptr` test only keeps a failed parse from being dereferenced; the
        // expectation above already reports that failure.
        EXPECT_EQ (velmora::hasPlainXmlShape (c.text, velmora::XmlText::refused), withoutText) << c.what;
    }
}

// Whatever the check lets through, the framework's parser reads to the end:
// it has text paths that would loop for ever on some inputs.
TEST (SafeXml, EverythingAcceptedParsesInBoundedTime)
{
    // The pieces mix what the check accepts with what it refuses (a bare '&', CDATA, a DOCTYPE, a
    // stray '<' or quote), so random joins land on both sides of the check.
    const char* pieces[] { "<a>", "</a>", "<b/>", "text", " ", "\n", "&amp;", "&#65;", "&", "<!-- c -->", "<?pi x?>",
                           "<![CDATA[x]]>", "<", ">", "'", "\"", "<!DOCTYPE a>", "]]>", "<c k='v'>", "</c>" };
    // A fixed seed makes the 20000 texts the same on every run, so a failing one can be rebuilt
    // from its message.
    juce::Random random (4711);
    int accepted = 0;
    for (int trial = 0; trial < 20000; ++trial)
    {
        juce::String text ("<r>");
        // The range's end is exclusive, so each text gets 1 to 8 pieces inside its `<r>` element.
        for (int i = random.nextInt ({ 1, 9 }); --i >= 0;)
            text << pieces[random.nextInt ((int) std::size (pieces))];
        text << "</r>";

        // Refused texts are skipped: only what the check lets through must parse.
        if (! velmora::hasPlainXmlShape (text))
            continue;
        ++accepted;
        EXPECT_NE (velmora::parseXmlSafely (text), nullptr) << text;
    }
    // Keeps the test from passing on an empty sweep: more than 1000 of the trials must reach the
    // parser.
    EXPECT_GT (accepted, 1000);
}

// Preset files carry descriptions, tags and authors as element text.
TEST (SafeXml, TextReadsAsWrittenAndCanBeDroppedBeforeAValueTree)
{
    const auto xml = velmora::parseXmlSafely (
        "<PARAMS v=\"3\">\n  <description> Dark &amp; deep &#x2014; 2 </description>\n"
        "  <tags><tag>Bass</tag><tag name=\"Sub\"/></tags>\n  <PARAM id=\"a\" value=\"1\"/>\n</PARAMS>");
    ASSERT_NE (xml, nullptr);
    // Entities and the character reference are decoded, and the spaces at both ends of the text
    // are kept.
    EXPECT_EQ (xml->getChildByName ("description")->getAllSubText(),
               juce::String::fromUTF8 (" Dark & deep \xe2\x80\x94 2 "));
    EXPECT_EQ (xml->getChildByName ("tags")->getChildByName ("tag")->getAllSubText(), "Bass");

    // The framework's value tree has no text: its conversion asserts on it.
    velmora::removeTextElements (*xml);
    // Only text goes: the description loses its text and the tag its text, but both tags stay, the
    // attribute keeps its value and the root keeps exactly its three elements.
    EXPECT_EQ (xml->getChildByName ("description")->getNumChildElements(), 0);
    EXPECT_TRUE (xml->getChildByName ("tags")->getChildByName ("tag")->getAllSubText().isEmpty());
    EXPECT_EQ (xml->getChildByName ("tags")->getNumChildElements(), 2);
    EXPECT_EQ (xml->getChildByName ("PARAM")->getStringAttribute ("value"), "1");
    EXPECT_EQ (xml->getNumChildElements(), 3);
}

// The framework's parser would recurse once per level and overflow the stack.
TEST (SafeXml, RefusesDeepNestingWithoutRecursing)
{
    // Each depth must be refused both as plain text and inside the wrapper a host hands back.
    for (int depth : { 1000, 100000 })
    {
        EXPECT_TRUE (velmora::parseXmlSafely (nested (depth)) == nullptr) << depth;
        const auto block = wrap (nested (depth));
        EXPECT_TRUE (velmora::xmlFromPluginState (block.getData(), (int) block.getSize()) == nullptr) << depth;
    }

    // Opening tags only, each with an attribute and never closed: deep nesting must be refused
    // here too, whatever else is wrong with the text.
    EXPECT_TRUE (velmora::parseXmlSafely (juce::String::repeatedString ("<e a='1'>", 100000)) == nullptr);
}

TEST (SafeXml, UnwrapsOnlyTheFrameworksStateWrapper)
{
    const juce::String document = "<PARAMS v=\"3\"><PARAM id=\"a\" value=\"1\"/></PARAMS>";

    juce::MemoryBlock original;
    // Uses the framework's own writer, so the block has the exact wrapper a host stores, and
    // unwrapping it must give back an equivalent tree.
    juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (document), original);
    const auto parsed = velmora::xmlFromPluginState (original.getData(), (int) original.getSize());
    ASSERT_NE (parsed, nullptr);
    EXPECT_TRUE (parsed->isEquivalentTo (juce::parseXML (document).get(), false));

    const auto refused = [] (const void* data, int size) { return velmora::xmlFromPluginState (data, size) == nullptr; };
    const auto* bytes = static_cast<const char*> (original.getData());
    const int size = (int) original.getSize();

    // A null pointer or a zero size is refused, whatever size comes with it.
    EXPECT_TRUE (refused (nullptr, 0));
    EXPECT_TRUE (refused (nullptr, 100));
    EXPECT_TRUE (refused (bytes, 0));
    // Eight bytes hold the magic and the length words that `wrap` writes, and no text.
    EXPECT_TRUE (refused (bytes, 8)) << "the wrapper's header alone";
    // Each cut keeps the header but ends before the text the length announces.
    for (int cut : { 9, 20, size / 2, size - 10 })
        EXPECT_TRUE (refused (bytes, cut)) << "a block cut short at " << cut;

    auto otherMagic = wrap (document, 0x12345678);
    EXPECT_TRUE (refused (otherMagic.getData(), (int) otherMagic.getSize()));

    auto zeroLength = wrap (document);
    // The second 32-bit word is the length field; with 0 there is no text to read.
    static_cast<juce::uint32*> (zeroLength.getData())[1] = 0;
    EXPECT_TRUE (refused (zeroLength.getData(), (int) zeroLength.getSize()));

    auto hugeLength = wrap (document);
    // A length near 4 GiB, stored in the little-endian order the stream writes, reaches far past
    // the block's end.
    static_cast<juce::uint32*> (hugeLength.getData())[1] = juce::ByteOrder::swapIfBigEndian ((juce::uint32) 0xfffffff0);
    EXPECT_TRUE (refused (hugeLength.getData(), (int) hugeLength.getSize()));

    const auto described = wrap ("<PARAMS v=\"3\"><description>text</description></PARAMS>");
    // The wrapper is intact, but element text in a host's state is refused.
    EXPECT_TRUE (refused (described.getData(), (int) described.getSize())) << "a host's state holds no text";

    auto badUtf8 = wrap (document);
    // Byte 20 lies inside the document, after the 8-byte header, and 0xff never occurs in valid
    // UTF-8.
    static_cast<unsigned char*> (badUtf8.getData())[20] = 0xff;
    EXPECT_TRUE (refused (badUtf8.getData(), (int) badUtf8.getSize()));

    juce::Random random (1234);
    for (int trial = 0; trial < 200; ++trial)
    {
        // Random blocks of 1 to 1999 bytes; on even trials the first word is overwritten with the
        // wrapper's magic, so the noise gets past the magic check.
        juce::MemoryBlock noise ((size_t) random.nextInt ({ 1, 2000 }));
        random.fillBitsRandomly (noise.getData(), noise.getSize());
        if (trial % 2 == 0 && noise.getSize() > 8) // past the magic check, into the length and text checks
            static_cast<juce::uint32*> (noise.getData())[0] = juce::ByteOrder::swapIfBigEndian ((juce::uint32) 0x21324356);
        // Every random block must be refused, with or without a valid magic.
        EXPECT_TRUE (refused (noise.getData(), (int) noise.getSize())) << trial;
    }
}
} // namespace
