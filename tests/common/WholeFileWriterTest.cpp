// Every file the program writes is written whole or not at all: a full disk,
// a read-only folder or a missing one leaves the old file as it was, no
// temporary behind, and a reason the user's system gives. A file that is a
// symbolic link is written where the link leads, and the link stays.

#include "common/WholeFileWriter.h"
#include "support/FileFaults.h"
#include "support/SymbolicLinks.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace velmora::test
{
namespace
{

juce::MemoryBlock bytesOf (const juce::String& text) { return { text.toRawUTF8(), text.getNumBytesAsUTF8() }; }

// A block's bytes, for comparing: the framework's own comparison hands an
// empty block's null data to memcmp.
std::string_view bytesIn (const juce::MemoryBlock& block)
{
    return { static_cast<const char*> (block.getData()), block.getSize() };
}

// Text that is not one byte repeated, so a cut or shifted file shows.
juce::MemoryBlock numberedLines (int lines)
{
    juce::String text;
    for (int i = 0; i < lines; ++i)
        text << "<PARAM id=\"line" << i << "\" value=\"" << (i * 37 % 1000) << "\"/>\r\n";
    return bytesOf (text);
}

juce::String systemReason (int error) { return juce::String::fromUTF8 (std::strerror (error)); }

class WholeFileWriterTest : public ::testing::Test
{
protected:
    WholeFileWriterTest() { folder.createDirectory(); }
    ~WholeFileWriterTest() override
    {
        ::chmod (folder.getFullPathName().toRawUTF8(), 0755);
        root.deleteRecursively();
    }

    const juce::File root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                .getChildFile ("velmora-writer-test-" + juce::Uuid().toDashedString());
    const juce::File folder = root.getChildFile ("User");
    const juce::File target = folder.getChildFile ("Night Drive.xml");
};

// The writer's temporaries in a folder: none may stay after a write.
juce::StringArray temporariesIn (const juce::File& folder)
{
    juce::StringArray temporaries;
    for (const auto& name : namesIn (folder))
        if (isWriterTemporary (folder.getChildFile (name)))
            temporaries.add (name);
    return temporaries;
}

// A file kept elsewhere (a synced folder) and linked into the folder the
// program writes to, as `ln -s` makes it. Paths are relative to the test's
// root folder; a link's text is the system's, read from the link's folder.
class LinkedFileTest : public WholeFileWriterTest
{
protected:
    struct Link
    {
        const char* at;
        juce::String text;
    };

    juce::String absolute (const char* path) const { return root.getChildFile (path).getFullPathName(); }

    // A fresh root with the folders the links lead into, then the links.
    void makeLinks (const std::vector<Link>& links)
    {
        root.deleteRecursively();
        for (const auto* path : { "User", "Synced/Deep", "Real/Sub" })
            ASSERT_TRUE (root.getChildFile (path).createDirectory().wasOk());
        for (const auto& link : links)
            ASSERT_EQ (makeSymbolicLink (root.getChildFile (link.at), link.text), juce::String());
    }

    void expectLinksKept (const std::vector<Link>& links) const
    {
        for (const auto& link : links)
            EXPECT_EQ (symbolicLinkText (root.getChildFile (link.at)), link.text)
                << link.at << " is no longer that link";
    }

    void expectNoTemporaries() const
    {
        for (const auto* path : { "User", "Synced", "Synced/Deep", "Real", "Real/Sub" })
            EXPECT_EQ (temporariesIn (root.getChildFile (path)), juce::StringArray()) << path;
    }
};

TEST_F (WholeFileWriterTest, AFaultLeavesTheOldFileWholeNoTemporaryAndTheSystemsReason)
{
    const auto oldBytes = numberedLines (300);
    const auto newBytes = numberedLines (900); // about 40 KB: more than one buffer of the framework's
    const auto newSize = (juce::int64) newBytes.getSize();

    struct Row
    {
        const char* what;
        juce::File target;
        int error; // the system's reason, as errno names it
        std::function<juce::Result (const juce::File&)> write;
    };

    const auto underLimit = [&newBytes] (juce::int64 limit)
    {
        return [&newBytes, limit] (const juce::File& file)
        {
            const ScopedFileSizeLimit fileSizeLimit (limit);
            return writeFileWhole (file, newBytes);
        };
    };
    const auto plain = [&newBytes] (const juce::File& file) { return writeFileWhole (file, newBytes); };

    const Row rows[] {
        { "a disk that fills one byte short", target, EFBIG, underLimit (newSize - 1) },
        { "a disk that fills a little short", target, EFBIG, underLimit (newSize - 3000) },
        { "a disk that fills within the first buffer", target, EFBIG, underLimit (100) },
        { "a read-only folder", target, EACCES,
          [&] (const juce::File& file)
          {
              ::chmod (folder.getFullPathName().toRawUTF8(), 0555);
              const ScopedPermissionChecks asAnyUser;
              EXPECT_FALSE (folderTakesNewFiles (folder)) << "the folder is not read-only here";
              auto result = writeFileWhole (file, newBytes);
              ::chmod (folder.getFullPathName().toRawUTF8(), 0755);
              return result;
          } },
        { "a missing folder", root.getChildFile ("gone").getChildFile ("Night Drive.xml"), ENOENT, plain },
        { "a file where the folder should be", target.getChildFile ("inner.xml"), ENOTDIR, plain },
        { "a folder where the file should be", folder.getChildFile ("Folder.xml"), EISDIR, plain },
    };

    ASSERT_TRUE (folder.getChildFile ("Folder.xml").getChildFile ("kept.txt").create().wasOk());
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        ASSERT_TRUE (target.replaceWithData (oldBytes.getData(), oldBytes.getSize()));
        const auto namesBefore = namesIn (folder);

        const auto result = row.write (row.target);

        EXPECT_TRUE (result.failed());
        EXPECT_TRUE (result.getErrorMessage().contains (systemReason (row.error))) << result.getErrorMessage();
        EXPECT_TRUE (result.getErrorMessage().contains (row.target.getFullPathName())) << result.getErrorMessage();

        juce::MemoryBlock after;
        ASSERT_TRUE (target.loadFileAsData (after));
        EXPECT_EQ (after, oldBytes) << "the old file changed";
        EXPECT_EQ (namesIn (folder), namesBefore) << "a temporary was left behind";
        EXPECT_FALSE (root.getChildFile ("gone").exists());
    }
}

TEST_F (WholeFileWriterTest, AWriteThatFitsGivesTheExactBytes)
{
    const auto newBytes = numberedLines (900);
    const auto newSize = (juce::int64) newBytes.getSize();

    struct Row
    {
        const char* what;
        juce::MemoryBlock bytes;
        std::function<void()> prepare;
        juce::int64 limit; // 0: none
    };
    const Row rows[] {
        { "a new file", newBytes, [&] { target.deleteFile(); }, 0 },
        { "over an old file", newBytes, [&] { target.replaceWithText ("old"); }, 0 },
        { "an empty file over an old one", {}, [&] { target.replaceWithText ("old"); }, 0 },
        { "under a limit it just fits", newBytes, [&] { target.replaceWithText ("old"); }, newSize },
        // A read-only file in a writable folder is replaced, as a rename replaces it.
        { "over a read-only file", newBytes,
          [&]
          {
              target.replaceWithText ("old");
              ::chmod (target.getFullPathName().toRawUTF8(), 0444);
          },
          0 },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        row.prepare();

        juce::Result result = juce::Result::ok();
        {
            const ScopedPermissionChecks asAnyUser;
            std::optional<ScopedFileSizeLimit> limit;
            if (row.limit > 0)
                limit.emplace (row.limit);
            result = writeFileWhole (target, row.bytes);
        }

        EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();
        juce::MemoryBlock written;
        ASSERT_TRUE (target.loadFileAsData (written));
        EXPECT_EQ (bytesIn (written), bytesIn (row.bytes));
        EXPECT_EQ (namesIn (folder), juce::StringArray ("Night Drive.xml"));
    }
}

// The XML and text forms are the framework's own, byte for byte: the file
// formats stay as they were.
TEST_F (WholeFileWriterTest, XmlAndTextAreWrittenAsTheFrameworkWritesThem)
{
    juce::XmlElement document ("PARAMS");
    document.setAttribute ("displayName", juce::String::fromUTF8 ("B\xc3\xa4ss & \"Sub\" <1>"));
    for (int i = 0; i < 40; ++i)
    {
        auto* param = document.createNewChildElement ("PARAM");
        param->setAttribute ("id", "param" + juce::String (i));
        param->setAttribute ("value", i * 0.25);
    }
    document.createNewChildElement ("DESCRIPTION")->addTextElement ("two lines\nof text");

    const auto theirs = folder.getChildFile ("theirs.xml");
    ASSERT_TRUE (document.writeTo (theirs));
    ASSERT_TRUE (writeXmlWhole (target, document).wasOk());
    EXPECT_TRUE (target.hasIdenticalContentTo (theirs));

    const auto text = juce::String::fromUTF8 ("{\n  \"name\": \"Th\xc3\xa9me\",\r\n  \"bg\": \"101010\"\n}\n");
    const auto theirText = folder.getChildFile ("theirs.json");
    ASSERT_TRUE (theirText.replaceWithText (text, false, false, "\r\n"));
    const auto ourText = folder.getChildFile ("ours.json");
    ASSERT_TRUE (writeTextWhole (ourText, text, "\r\n").wasOk());
    EXPECT_TRUE (ourText.hasIdenticalContentTo (theirText));
}

TEST_F (WholeFileWriterTest, OnlyStaleTemporariesOfTheWriterAreRemoved)
{
    const auto longAgo = juce::Time::getCurrentTime() - juce::RelativeTime::minutes (5);
    struct Row
    {
        const char* name;
        bool old;
        bool removedForAny;       // removeStaleWriterTemporaries (folder)
        bool removedForNightDrive; // ... (folder, "Night Drive.xml")
    };
    const Row rows[] {
        { ".Night Drive.xml.0123456789abcdef.tmp", true, true, true },
        { ".Other.xml.fedcba9876543210.tmp", true, true, false },
        { ".Night Drive.xml.0123456789abcdee.tmp", false, false, false }, // a write running now
        { ".Velmora.settings.00000000000000ff.tmp", true, true, false },
        { ".Night Drive.xml.0123456789ABCDEF.tmp", true, false, false },
        { ".Night Drive.xml.0123.tmp", true, false, false },
        { "..0123456789abcdef.tmp", true, false, false },
        { "Night Drive.xml.0123456789abcdef.tmp", true, false, false },
        { ".Night Drive.xml.0123456789abcdef.tmp.xml", true, false, false },
        { ".hidden.tmp", true, false, false },
        { "Night Drive.xml", true, false, false },
    };

    for (const bool forNightDrive : { false, true })
    {
        SCOPED_TRACE (forNightDrive ? "for one target" : "for any target");
        for (const auto& row : rows)
        {
            const auto file = folder.getChildFile (row.name);
            ASSERT_TRUE (file.replaceWithText ("x"));
            if (row.old)
            {
                ASSERT_TRUE (file.setLastModificationTime (longAgo));
            }
        }

        if (forNightDrive)
            removeStaleWriterTemporaries (folder, "Night Drive.xml");
        else
            removeStaleWriterTemporaries (folder);

        for (const auto& row : rows)
            EXPECT_EQ (folder.getChildFile (row.name).exists(), ! (forNightDrive ? row.removedForNightDrive : row.removedForAny))
                << row.name;
        EXPECT_FALSE (isWriterTemporary (folder.getChildFile (".Night Drive.xml.0123456789abcdef.tmp"), "Other.xml"));
        EXPECT_TRUE (isWriterTemporary (folder.getChildFile (".Night Drive.xml.0123456789abcdef.tmp")));
    }
}

TEST_F (LinkedFileTest, AWriteThroughALinkWritesTheLinkedFileAndKeepsTheLink)
{
    const auto oldBytes = numberedLines (300);
    const auto newBytes = numberedLines (900);

    struct Row
    {
        const char* what;
        const char* written; // the path the program writes to
        std::vector<Link> links;
        const char* linked; // where the bytes land
        bool linkedExists;
    };
    const Row rows[] {
        { "an absolute link", "User/Night Drive.xml",
          { { "User/Night Drive.xml", absolute ("Synced/Night Drive.xml") } }, "Synced/Night Drive.xml", true },
        { "a relative link", "User/Night Drive.xml", { { "User/Night Drive.xml", "../Synced/Night Drive.xml" } },
          "Synced/Night Drive.xml", true },
        { "a chain of two links", "User/Night Drive.xml",
          { { "User/Night Drive.xml", "../Synced/hop.xml" }, { "Synced/hop.xml", absolute ("Synced/Deep/Kept.xml") } },
          "Synced/Deep/Kept.xml", true },
        // Read as text, "Alias/../Kept.xml" would be the root's Kept.xml; the
        // system reads ".." from where the folder link leads.
        { "a relative link in a linked folder", "Alias/Night Drive.xml",
          { { "Alias", "Real/Sub" }, { "Real/Sub/Night Drive.xml", "../Kept.xml" } }, "Real/Kept.xml", true },
        { "a link to a missing file in an existing folder", "User/Night Drive.xml",
          { { "User/Night Drive.xml", "../Synced/New.xml" } }, "Synced/New.xml", false },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        makeLinks (row.links);
        const auto linked = root.getChildFile (row.linked);
        if (row.linkedExists)
        {
            ASSERT_TRUE (linked.replaceWithData (oldBytes.getData(), oldBytes.getSize()));
        }

        const auto result = writeFileWhole (root.getChildFile (row.written), newBytes);

        EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();
        expectLinksKept (row.links);
        juce::MemoryBlock written;
        ASSERT_TRUE (linked.loadFileAsData (written));
        EXPECT_TRUE (written == newBytes) << "the linked file does not hold the new bytes";
        expectNoTemporaries();
    }
}

// A link that leads nowhere it can be written fails with the system's
// reason: no folder is made at its far end, and the link stays as it was.
TEST_F (LinkedFileTest, ALinkThatLeadsNowhereWritableFailsAndStays)
{
    const auto newBytes = numberedLines (10);

    struct Row
    {
        const char* what;
        std::vector<Link> links; // the first at the path written
        int error;
    };
    const Row rows[] {
        { "a relative link into a missing folder", { { "User/Night Drive.xml", "../Gone/Night Drive.xml" } }, ENOENT },
        { "an absolute link into a missing folder",
          { { "User/Night Drive.xml", absolute ("Gone/Deeper/Night Drive.xml") } }, ENOENT },
        { "a chain into a missing folder",
          { { "User/Night Drive.xml", "../Synced/hop.xml" }, { "Synced/hop.xml", "../Gone/Night Drive.xml" } },
          ENOENT },
        { "a cycle of two links",
          { { "User/Night Drive.xml", "../Synced/back.xml" },
            { "Synced/back.xml", absolute ("User/Night Drive.xml") } },
          ELOOP },
        { "a link to itself", { { "User/Night Drive.xml", "Night Drive.xml" } }, ELOOP },
        { "a link to a folder", { { "User/Night Drive.xml", "../Synced" } }, EISDIR },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        makeLinks (row.links);
        const auto written = root.getChildFile (row.links.front().at);

        const auto result = writeFileWhole (written, newBytes);

        EXPECT_TRUE (result.failed());
        EXPECT_TRUE (result.getErrorMessage().contains (systemReason (row.error))) << result.getErrorMessage();
        EXPECT_TRUE (result.getErrorMessage().contains (written.getFullPathName())) << result.getErrorMessage();
        expectLinksKept (row.links);
        EXPECT_FALSE (root.getChildFile ("Gone").exists());
        EXPECT_EQ (namesIn (root.getChildFile ("Synced/Deep")), juce::StringArray());
        expectNoTemporaries();
    }
}

// Who may read or write a file stays as the user set it: a replaced file,
// or the file a link leads to, keeps its permission bits and its group; the
// link stays as it was. A new file gets what the umask leaves of 0644.
TEST_F (LinkedFileTest, AWriteKeepsTheModeAndGroupOfTheFileItReplaces)
{
    const auto newBytes = numberedLines (10);
    // A group other than the user's own that this user may give a file: any
    // for root, else one of the user's other groups, if there is one.
    std::optional<gid_t> otherGroup;
    if (::geteuid() == 0)
    {
        otherGroup = ::getegid() + 1;
    }
    else
    {
        gid_t groups[64];
        const auto count = ::getgroups (64, groups);
        for (int i = 0; i < count; ++i)
            if (groups[i] != ::getegid())
                otherGroup = groups[i];
    }
    const auto groupOf = [] (const juce::File& file)
    {
        struct stat info {};
        return ::stat (file.getFullPathName().toRawUTF8(), &info) == 0 ? info.st_gid : (gid_t) -1;
    };

    struct Row
    {
        const char* what;
        std::vector<Link> links; // the first at the path written
        const char* kept;        // the file whose mode the user set
        int mode;                // 0: no file there yet
        mode_t umask;
        int expected;
    };
    const Row rows[] {
        { "an owner-only file", {}, "User/Night Drive.xml", 0600, 022, 0600 },
        { "a read-only file", {}, "User/Night Drive.xml", 0444, 022, 0444 },
        { "a group-readable file", {}, "User/Night Drive.xml", 0640, 022, 0640 },
        { "a file others may write", {}, "User/Night Drive.xml", 0666, 077, 0666 },
        { "an owner-only file through a link", { { "User/Night Drive.xml", "../Synced/Night Drive.xml" } },
          "Synced/Night Drive.xml", 0600, 022, 0600 },
        { "a read-only file through a link", { { "User/Night Drive.xml", "../Synced/Night Drive.xml" } },
          "Synced/Night Drive.xml", 0444, 077, 0444 },
        { "a new file", {}, "User/Night Drive.xml", 0, 022, 0644 },
        { "a new file under a stricter umask", {}, "User/Night Drive.xml", 0, 027, 0640 },
        { "a new file through a link", { { "User/Night Drive.xml", "../Synced/Night Drive.xml" } },
          "Synced/Night Drive.xml", 0, 077, 0600 },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.what);
        makeLinks (row.links);
        const auto kept = root.getChildFile (row.kept);
        if (row.mode != 0)
        {
            ASSERT_TRUE (kept.replaceWithText ("old"));
            ASSERT_EQ (::chmod (kept.getFullPathName().toRawUTF8(), (mode_t) row.mode), 0);
            if (otherGroup.has_value())
            {
                ASSERT_EQ (::chown (kept.getFullPathName().toRawUTF8(), (uid_t) -1, *otherGroup), 0);
            }
        }

        juce::Result result = juce::Result::ok();
        {
            const ScopedUmask umask (row.umask);
            result = writeFileWhole (target, newBytes);
        }

        EXPECT_TRUE (result.wasOk()) << result.getErrorMessage();
        juce::MemoryBlock written;
        ASSERT_TRUE (kept.loadFileAsData (written));
        EXPECT_TRUE (written == newBytes);
        EXPECT_EQ (octal (permissionBits (kept)), octal (row.expected));
        if (row.mode != 0 && otherGroup.has_value())
        {
            EXPECT_EQ (groupOf (kept), *otherGroup) << "the file lost its group";
        }
        expectLinksKept (row.links);
        expectNoTemporaries();
    }
}

// A write through a link that was cut short leaves its temporary beside the
// far file: the sweep for the link looks there as well as beside the link.
TEST_F (LinkedFileTest, TheSweepForALinkedTargetAlsoLooksBesideTheFileItLeadsTo)
{
    const auto longAgo = juce::Time::getCurrentTime() - juce::RelativeTime::minutes (5);
    struct Row
    {
        const char* path;
        bool old;
        bool removed;
    };
    const Row rows[] {
        { "Synced/Deep/.Kept.settings.0123456789abcdef.tmp", true, true },
        { "Synced/Deep/.Kept.settings.0123456789abcdee.tmp", false, false }, // a write running now
        { "Synced/Deep/.Other.xml.0123456789abcdef.tmp", true, false },
        { "Synced/.hop.settings.0123456789abcdef.tmp", true, false },        // no write goes to a link
        { "User/.Velmora.settings.0123456789abcdef.tmp", true, true },
        { "User/.Other.xml.0123456789abcdef.tmp", true, false },
    };

    makeLinks ({ { "User/Velmora.settings", "../Synced/hop.settings" },
                 { "Synced/hop.settings", "Deep/Kept.settings" } });
    for (const auto& row : rows)
    {
        const auto file = root.getChildFile (row.path);
        ASSERT_TRUE (file.replaceWithText ("x"));
        if (row.old)
        {
            ASSERT_TRUE (file.setLastModificationTime (longAgo));
        }
    }

    removeStaleWriterTemporariesOf (root.getChildFile ("User/Velmora.settings"));

    for (const auto& row : rows)
        EXPECT_EQ (root.getChildFile (row.path).exists(), ! row.removed) << row.path;

    // A cycle of links leaves the sweep beside the link alone.
    makeLinks ({ { "User/Velmora.settings", "../Synced/back" }, { "Synced/back", "../User/Velmora.settings" } });
    const auto besideLink = root.getChildFile ("User/.Velmora.settings.0123456789abcdef.tmp");
    ASSERT_TRUE (besideLink.replaceWithText ("x"));
    ASSERT_TRUE (besideLink.setLastModificationTime (longAgo));
    removeStaleWriterTemporariesOf (root.getChildFile ("User/Velmora.settings"));
    EXPECT_FALSE (besideLink.exists());
}

} // namespace
} // namespace velmora::test
