#include "common/WholeFileWriter.h"

#include "common/FilesystemPath.h"

#include <system_error>

namespace velmora
{

namespace
{
const juce::String kTemporaryEnd { ".tmp" };
constexpr int kRandomDigits = 16;

bool isHexDigits (const juce::String& text)
{
    return text.length() == kRandomDigits && text.containsOnly ("0123456789abcdef");
}

// The target's name in a writer temporary's name, or nothing.
juce::String targetNameOf (const juce::String& name)
{
    // "." + target + "." + digits + ".tmp", the target at least one character.
    const auto fixed = 1 + 1 + kRandomDigits + kTemporaryEnd.length();
    if (name.length() <= fixed || ! name.startsWithChar ('.') || ! name.endsWith (kTemporaryEnd))
        return {};

    const auto stem = name.dropLastCharacters (kTemporaryEnd.length());
    const auto dot = stem.length() - kRandomDigits - 1;
    if (stem[dot] != '.' || ! isHexDigits (stem.substring (dot + 1)))
        return {};
    return stem.substring (1, dot);
}

// As many links as Linux follows in one path before it gives up with ELOOP:
// a cycle fails, with the system's own reason, instead of going round.
constexpr int kMaxLinkHops = 40;

// Where a write to `target` lands: the target itself, or, when it is a
// symbolic link, the file at the end of its chain, each link read as the
// system reads it (a relative one from the folder the link is in, wherever
// that folder really is). The far file's folder must exist: a write makes
// no folder at a link's far end.
juce::Result followLinks (const juce::File& target, juce::File& linked)
{
    namespace fs = std::filesystem;
    auto path = filesystemPath (target);
    int hops = 0;
    for (std::error_code error; fs::is_symlink (fs::symlink_status (path, error)); ++hops)
    {
        if (hops == kMaxLinkHops)
        {
            const auto reason = std::make_error_code (std::errc::too_many_symbolic_link_levels).message();
            return juce::Result::fail (juce::String::fromUTF8 (reason.c_str()));
        }

        auto text = fs::read_symlink (path, error);
        if (error)
            return juce::Result::fail (pathText (path) + ": " + juce::String::fromUTF8 (error.message().c_str()));
        path = text.is_absolute() ? std::move (text) : path.parent_path() / text;
    }

    if (hops == 0)
    {
        linked = target;
        return juce::Result::ok();
    }

    // The folder's real place, so that the temporary's path and the file's
    // hold no "../" for juce::File to read as text.
    const auto name = path.filename();
    const auto ownName = ! name.empty() && name != "." && name != "..";
    std::error_code error;
    const auto real = fs::canonical (ownName ? path.parent_path() : path, error);
    if (error)
        return juce::Result::fail ("it links to " + pathText (path) + ": "
                                   + juce::String::fromUTF8 (error.message().c_str()));

    linked = juce::File (pathText (ownName ? real / name : real));
    return juce::Result::ok();
}

juce::File newTemporaryFor (const juce::File& target)
{
    auto& random = juce::Random::getSystemRandom();
    for (;;)
    {
        const auto digits = juce::String::toHexString (random.nextInt64()).paddedLeft ('0', kRandomDigits);
        const auto temporary = target.getSiblingFile ("." + target.getFileName() + "." + digits + kTemporaryEnd);
        if (! temporary.exists())
            return temporary;
    }
}

// Unbuffered, so that each write's count is the system's: a short count (a
// disk that fills, a file-size limit) is written on from where it stopped,
// and the system then names the reason.
juce::Result writeTemporary (const juce::File& temporary, const char* data, size_t numBytes)
{
    {
        juce::FileOutputStream out (temporary, 0);
        if (out.failedToOpen())
            return out.getStatus();

        size_t written = 0;
        while (written < numBytes)
        {
            const auto before = out.getPosition();
            out.write (data + written, numBytes - written);
            if (out.getStatus().failed())
                return out.getStatus();

            const auto count = out.getPosition() - before;
            if (count <= 0)
                return juce::Result::fail ("the file system took no more bytes");
            written += (size_t) count;
        }

        // Syncs the file to the disk.
        out.flush();
        if (out.getStatus().failed())
            return out.getStatus();
    }

    const auto size = temporary.getSize();
    if (size != (juce::int64) numBytes)
        return juce::Result::fail ("only " + juce::String (size) + " of " + juce::String ((juce::int64) numBytes)
                                   + " bytes reached the disk");
    return juce::Result::ok();
}

// On Windows a virus scanner or an indexer that holds the target open for a
// moment makes the rename fail: it is tried again there, as the framework does.
#if JUCE_WINDOWS
constexpr int kRenameAttempts = 5;
#else
constexpr int kRenameAttempts = 1;
#endif

juce::Result renameOver (const juce::File& temporary, const juce::File& target)
{
    std::error_code error;
    for (int attempt = 0; attempt < kRenameAttempts; ++attempt)
    {
        if (attempt > 0)
            juce::Thread::sleep (100);
        std::filesystem::rename (filesystemPath (temporary), filesystemPath (target), error);
        if (! error)
            return juce::Result::ok();
    }
    return juce::Result::fail (juce::String::fromUTF8 (error.message().c_str()));
}
} // namespace

juce::Result writeFileWhole (const juce::File& target, const void* data, size_t numBytes)
{
    if (target == juce::File())
        return juce::Result::fail ("no file named");

    juce::File linked;
    if (const auto followed = followLinks (target, linked); followed.failed())
        return juce::Result::fail (target.getFullPathName() + ": " + followed.getErrorMessage());

    const auto temporary = newTemporaryFor (linked);
    auto result = writeTemporary (temporary, static_cast<const char*> (data), numBytes);
    if (result.wasOk())
        result = renameOver (temporary, linked);

    if (result.failed())
    {
        temporary.deleteFile();
        const auto place = linked == target ? juce::String() : "it links to " + linked.getFullPathName() + ": ";
        return juce::Result::fail (target.getFullPathName() + ": " + place + result.getErrorMessage());
    }
    return result;
}

juce::Result writeFileWhole (const juce::File& target, const juce::MemoryBlock& bytes)
{
    return writeFileWhole (target, bytes.getData(), bytes.getSize());
}

juce::Result writeXmlWhole (const juce::File& target, const juce::XmlElement& document,
                            const juce::XmlElement::TextFormat& format)
{
    juce::MemoryOutputStream bytes;
    document.writeTo (bytes, format);
    return writeFileWhole (target, bytes.getData(), bytes.getDataSize());
}

juce::Result writeTextWhole (const juce::File& target, const juce::String& text, const char* lineEnd)
{
    juce::MemoryOutputStream bytes;
    bytes.writeText (text, false, false, lineEnd);
    return writeFileWhole (target, bytes.getData(), bytes.getDataSize());
}

bool isWriterTemporary (const juce::File& file, const juce::String& targetName)
{
    const auto target = targetNameOf (file.getFileName());
    return target.isNotEmpty() && (targetName.isEmpty() || target == targetName);
}

void removeStaleWriterTemporaries (const juce::File& folder, const juce::String& targetName)
{
    if (! folder.isDirectory())
        return;

    const auto staleBefore = juce::Time::getCurrentTime() - juce::RelativeTime::minutes (1);
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*" + kTemporaryEnd))
        if (isWriterTemporary (file, targetName) && file.getLastModificationTime() < staleBefore)
            file.deleteFile();
}

void removeStaleWriterTemporariesOf (const juce::File& target)
{
    removeStaleWriterTemporaries (target.getParentDirectory(), target.getFileName());

    juce::File linked;
    if (followLinks (target, linked).wasOk() && linked != target && linked.getFileName().isNotEmpty())
        removeStaleWriterTemporaries (linked.getParentDirectory(), linked.getFileName());
}

} // namespace velmora
