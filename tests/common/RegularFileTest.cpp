// The one check made before a file from outside is opened: only an existing
// regular file passes, whatever characters its path holds.

#include "common/RegularFile.h"

#include <gtest/gtest.h>

#if ! JUCE_WINDOWS
 #include <sys/stat.h>
 #include <unistd.h>
#endif

namespace
{
TEST (RegularFile, OnlyAnExistingRegularFilePasses)
{
    // The scratch path is turned into a folder here, so the pipe and the links made below all sit
    // under one root that the test removes at the end.
    const juce::TemporaryFile scratch;
    const auto root = scratch.getFile();
    ASSERT_TRUE (root.createDirectory());

    // A user profile folder named "Jürgen", and a file name beyond Latin-1.
    const auto profile = root.getChildFile (juce::String::fromUTF8 ("J\xc3\xbcrgen"));
    const auto preset = profile.getChildFile (juce::String::fromUTF8 ("Ba\xc3\x9f \xe2\x80\x94 \xe6\x98\x9f.xml"));
    // Creating the preset also makes the missing non-ASCII profile folder, which is why that
    // folder can be listed as a row of its own.
    ASSERT_TRUE (preset.create());
    ASSERT_TRUE (preset.replaceWithText ("<PARAMS/>"));

    struct Row { const char* what; juce::File file; bool regular; };
    std::vector<Row> rows {
        { "a file in a non-ASCII folder", preset, true },
        { "a plain ASCII file", root.getChildFile ("plain.xml"), true },
        { "the non-ASCII folder itself", profile, false },
        { "a missing file", profile.getChildFile ("none.xml"), false },
        { "the default file", juce::File(), false },
    };
    // The row holds only a path; the plain file is made after the vector is built and before the
    // check runs below.
    ASSERT_TRUE (rows[1].file.replaceWithText ("x"));

#if ! JUCE_WINDOWS
    const auto pipe = profile.getChildFile ("pipe.xml");
    // A named pipe exists but is no regular file, so it must be refused.
    ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
    const auto link = profile.getChildFile ("link.xml");
    // A link to the preset must pass, so the check follows links to what they lead to.
    ASSERT_EQ (::symlink (preset.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);
    const auto dangling = profile.getChildFile ("dangling.xml");
    ASSERT_EQ (::symlink (profile.getChildFile ("gone.xml").getFullPathName().toRawUTF8(),
                          dangling.getFullPathName().toRawUTF8()), 0);
    const auto loop = profile.getChildFile ("loop.xml");
    // A link to itself never resolves; the check has to answer false for it.
    ASSERT_EQ (::symlink (loop.getFullPathName().toRawUTF8(), loop.getFullPathName().toRawUTF8()), 0);
    rows.push_back ({ "a pipe", pipe, false });
    rows.push_back ({ "a link to a file", link, true });
    rows.push_back ({ "a link to nothing", dangling, false });
    rows.push_back ({ "a link to itself", loop, false });
#endif

    for (const auto& row : rows)
        EXPECT_EQ (velmora::isRegularFile (row.file), row.regular) << row.what;

    root.deleteRecursively();
}
} // namespace
