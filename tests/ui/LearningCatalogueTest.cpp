/*
 * Checks how the learning catalogue turns XML into pages, topics and tutorials: which records are
 * kept, how text is trimmed, how lookups by id behave, and what a failed load reports. CapturedLog
 * installs itself as the framework's current logger for its lifetime, so a test can compare
 * exactly what a load wrote. The first test feeds a hand-written document through loadFromData.
 * The second runs failing buffers, each under a fresh capture. The third loads the embedded
 * catalogue and checks its pages, topics and tutorials against a table.
 */
#include "ui/editor/LearningCatalogue.h"

#include <gtest/gtest.h>

namespace velmora::test
{
namespace
{
using learning::Catalogue;

// Collects what the catalogue writes to the framework logger.
class CapturedLog : private juce::Logger
{
public:
    // Keeps whichever logger was current before installing itself, so the destructor can put it
    // back when the capture goes out of scope.
    CapturedLog() : previous (juce::Logger::getCurrentLogger()) { juce::Logger::setCurrentLogger (this); }
    ~CapturedLog() override { juce::Logger::setCurrentLogger (previous); }

    juce::StringArray lines;

private:
    // Each message sent to the framework logger while this object is installed becomes one entry,
    // so a test can compare the whole list at once.
    void logMessage (const juce::String& message) override { lines.add (message); }
    juce::Logger* previous;
};

// Passes the text's length without its terminator, because loadFromData takes a pointer and a byte
// count rather than a C string.
Catalogue load (const char* xml) { return Catalogue::loadFromData (xml, std::strlen (xml)); }

TEST (LearningCatalogueTest, ReadsRecordsAndDropsWhatHasNoIdOrText)
{
    // The document mixes kept and dropped records: a page with no id, a page whose id is padded
    // with spaces, a later page reusing that id, a page with only an id, blank actions and steps,
    // a non-action child in tryThis, and a reference and a topic without ids.
    const auto catalogue = load (R"(<learning version="9">
      <pages>
        <page title="No id"><summary>lost</summary></page>
        <page id=" sound " title=" Sound " tutorial="t1">
          <summary>
            Shape it.
          </summary>
          <tryThis><action>One</action><note>skipped</note><action>   </action><action> Two </action></tryThis>
          <related>
            <topic id="a" title="Alpha"/>
            <topic id="b">Beta by text</topic>
            <topic title="no id"/>
          </related>
        </page>
        <page id="sound" title="Second sound"/>
        <page id="bare"/>
      </pages>
      <topics><topic id="a" title="Alpha"><body> Body text. </body></topic><topic title="x"/></topics>
      <tutorials>
        <tutorial id="t1" title="T"><summary>S</summary><steps><step>First</step><step> </step><step>Second</step></steps></tutorial>
      </tutorials>
    </learning>)");

    // Four page elements minus the one without an id leaves three: "sound", the duplicate "sound",
    // and "bare". The duplicate is still stored.
    ASSERT_EQ (catalogue.pages.size(), 3u) << "the page without an id is skipped, the next is stored";
    const auto* sound = catalogue.findPage ("sound");
    ASSERT_NE (sound, nullptr);
    // The padded id " sound " matches "sound" after trimming, and findPage returns the earlier of
    // the two pages with that id.
    EXPECT_EQ (sound->title, "Sound") << "the first of duplicate ids is found";
    EXPECT_EQ (sound->summary, "Shape it.");
    EXPECT_EQ (sound->tutorial, "t1");
    // Only action children are collected, each trimmed: "One" is kept, the note is skipped, "   "
    // becomes empty and is dropped, and " Two " becomes "Two".
    EXPECT_EQ (sound->tryThis, (std::vector<juce::String> { "One", "Two" }));
    ASSERT_EQ (sound->related.size(), 2u);
    EXPECT_EQ (sound->related[0].title, "Alpha");
    // A reference without a title attribute takes its element text instead; the reference without
    // an id is dropped, so three elements give two references.
    EXPECT_EQ (sound->related[1].title, "Beta by text");

    const auto* bare = catalogue.findPage ("bare");
    ASSERT_NE (bare, nullptr);
    // A page with nothing but an id still loads, with an empty summary and empty lists.
    EXPECT_TRUE (bare->summary.isEmpty() && bare->tryThis.empty() && bare->related.empty());

    EXPECT_EQ (catalogue.findPage ("Sound"), nullptr) << "ids compare case-sensitively";
    // The topic without an id is dropped here as well, and the body's surrounding spaces are
    // trimmed.
    ASSERT_EQ (catalogue.topics.size(), 1u);
    EXPECT_EQ (catalogue.topics[0].body, "Body text.");
    const auto* tutorial = catalogue.findTutorial ("t1");
    ASSERT_NE (tutorial, nullptr);
    // The blank step is dropped, so three step elements give two steps; tutorial ids compare
    // case-sensitively like page ids.
    EXPECT_EQ (tutorial->steps, (std::vector<juce::String> { "First", "Second" }));
    EXPECT_EQ (catalogue.findTutorial ("T1"), nullptr);
}

TEST (LearningCatalogueTest, ProblemsAreLoggedAndLeaveTheCatalogueEmpty)
{
    // Each case pairs a raw buffer and its byte length with the single log line that loading it
    // should write.
    struct Case
    {
        const char* name;
        const char* xml;
        std::size_t size;
        const char* line;
    };
    const char* help = "<help><pages><page id=\"x\"/></pages></help>";
    // A null pointer and a zero length both report the data as not embedded; 17 is the length of
    // the truncated text; the wrong-root case names the element it found.
    const Case cases[] {
        { "missing", nullptr, 0, "learning catalogue: learning_xml not embedded in BinaryData" },
        { "empty", "", 0, "learning catalogue: learning_xml not embedded in BinaryData" },
        { "unparsable", "<learning><pages>", 17, "learning catalogue: failed to parse embedded learning_xml" },
        { "wrong root", help, std::strlen (help), "learning catalogue: root element is 'help', expected 'learning'" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new capture for each case, so each case's log is compared on its own and must hold
        // exactly one line.
        CapturedLog log;
        const auto catalogue = Catalogue::loadFromData (c.xml, c.size);
        // Every failure leaves all three lists empty rather than partly filled.
        EXPECT_TRUE (catalogue.pages.empty() && catalogue.topics.empty() && catalogue.tutorials.empty());
        EXPECT_EQ (log.lines, juce::StringArray (c.line));
    }
}

TEST (LearningCatalogueTest, TheEmbeddedCatalogueHoldsEveryPageTopicAndTutorialSilently)
{
    CapturedLog log;
    // A successful load of the embedded data writes nothing to the log.
    const auto catalogue = Catalogue::loadEmbedded();
    EXPECT_TRUE (log.lines.isEmpty());

    struct PageRow
    {
        const char* id;
        const char* title;
        const char* tutorial;
        std::vector<juce::String> related;
    };
    // Rows are in stored order, because the loop below compares page i with row i.
    const PageRow pages[] {
        { "sound", "Sound", "modulate-filter-cutoff", { "phase-distortion", "shape-dcw" } },
        { "macros", "Perform", "", { "macros", "modulation" } },
        { "pattern", "Pattern", "", { "performance" } },
        { "fx", "Effects", "", { "preset-tweaking" } },
        { "matrix", "Matrix", "modulate-filter-cutoff", { "modulation", "shape-dcw" } },
    };
    ASSERT_EQ (catalogue.pages.size(), std::size (pages));
    for (size_t i = 0; i < std::size (pages); ++i)
    {
        const auto& page = catalogue.pages[i];
        SCOPED_TRACE (pages[i].id);
        EXPECT_EQ (page.id, pages[i].id);
        EXPECT_EQ (page.title, pages[i].title);
        EXPECT_EQ (page.tutorial, pages[i].tutorial);
        EXPECT_TRUE (page.summary.isNotEmpty());
        EXPECT_EQ (page.tryThis.size(), 2u);
        std::vector<juce::String> related;
        for (const auto& ref : page.related)
        {
            related.push_back (ref.id);
            // Each reference on a page must name a topic that exists in the catalogue, and its
            // title must equal that topic's title.
            const auto topic = std::find_if (catalogue.topics.begin(), catalogue.topics.end(),
                                             [&] (const auto& t) { return t.id == ref.id; });
            ASSERT_NE (topic, catalogue.topics.end());
            EXPECT_EQ (ref.title, topic->title) << "a reference repeats its topic's title";
        }
        EXPECT_EQ (related, pages[i].related);
    }

    // Six topics, and every one of them has body text.
    EXPECT_EQ (catalogue.topics.size(), 6u);
    for (const auto& topic : catalogue.topics)
        EXPECT_TRUE (topic.body.isNotEmpty()) << topic.id;

    const auto* routeTutorial = catalogue.findTutorial ("modulate-filter-cutoff");
    ASSERT_NE (routeTutorial, nullptr);
    EXPECT_EQ (routeTutorial->title, "Create a modulation route");
    EXPECT_EQ (routeTutorial->summary, "Connect LFO 1 to Filter Cutoff so the sound moves on its own.");
    EXPECT_EQ (routeTutorial->steps, (std::vector<juce::String> { "Start with LFO 1.", "Drag LFO 1 onto Filter Cutoff." }));
    const auto* yours = catalogue.findTutorial ("make-this-preset-yours");
    ASSERT_NE (yours, nullptr);
    EXPECT_EQ (yours->title, "Make This Preset Yours");
    EXPECT_EQ (yours->steps.size(), 5u);
}

} // namespace
} // namespace velmora::test
