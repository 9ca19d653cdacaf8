#include "common/WholeFileWriter.h"

#include "common/FilesystemPath.h"

#include <system_error>
#include <utility>

#if ! JUCE_WINDOWS
 #include <cerrno>
 #include <cstring>
 #include <fcntl.h>
 #include <sys/stat.h>
 #include <unistd.h>
#endif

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

juce::String newTemporaryName (const juce::File& target)
{
    const auto random = juce::Random::getSystemRandom().nextInt64();
    const auto digits = juce::String::toHexString (random).paddedLeft ('0', kRandomDigits);
    return "." + target.getFileName() + "." + digits + kTemporaryEnd;
}

juce::Result checkedSize (juce::int64 size, size_t numBytes)
{
    if (size != (juce::int64) numBytes)
        return juce::Result::fail ("only " + juce::String (size) + " of " + juce::String ((juce::int64) numBytes)
                                   + " bytes reached the disk");
    return juce::Result::ok();
}

#if JUCE_WINDOWS
// Unbuffered, so that each write's count is the system's: a short count (a
// disk that fills, a file-size limit) is written on from where it stopped,
// and the system then names the reason. `temporary` is set once the file
// exists, so that a failure removes it.
juce::Result writeTemporary (const juce::File& target, juce::File& temporary, const char* data, size_t numBytes)
{
    auto candidate = target.getSiblingFile (newTemporaryName (target));
    while (candidate.exists())
        candidate = target.getSiblingFile (newTemporaryName (target));

    {
        juce::FileOutputStream out (candidate, 0);
        if (out.failedToOpen())
            return out.getStatus();
        temporary = candidate;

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

    return checkedSize (temporary.getSize(), numBytes);
}
#else
juce::Result systemFailure (int error) { return juce::Result::fail (juce::String::fromUTF8 (std::strerror (error))); }

// Closes the temporary's descriptor however the write ends.
struct Descriptor
{
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close (fd);
    }
    juce::Result close()
    {
        const auto closed = ::close (std::exchange (fd, -1));
        return closed == 0 ? juce::Result::ok() : systemFailure (errno);
    }
};

// The replaced file's permission bits and group go to the temporary that
// replaces it; the owner cannot be given away. The group is carried where
// the system lets this user give it (a group the user is in), the bits
// always: a change of group clears the set-id bits, so the bits come after
// it. A file system that keeps one mode for every file (a FAT stick)
// refuses any other, and the temporary has that one already.
juce::Result takeModeOf (const struct stat& replaced, const struct stat& temporary, int fd)
{
    if (replaced.st_gid != temporary.st_gid)
    {
        // Refused for a group this user is not in: the file then has the user's.
        [[maybe_unused]] const auto grouped = ::fchown (fd, (uid_t) -1, replaced.st_gid);
    }

    const auto bits = replaced.st_mode & 07777;
    if (::fchmod (fd, bits) == 0)
        return juce::Result::ok();

    const auto error = errno;
    struct stat now {};
    if (::fstat (fd, &now) == 0 && (now.st_mode & 07777) == bits)
        return juce::Result::ok();
    return systemFailure (error);
}

// The temporary is made exclusively: a file someone else put there is never
// written. One that will replace a file is the owner's alone until it takes
// that file's mode, just before the rename, so a file kept private is never
// readable by others, not even for a moment; one that makes a new file gets
// the framework's mode for new files (0644 less the umask). A short count (a
// disk that fills, a file-size limit) is written on from where it stopped,
// and the system then names the reason. `temporary` is set once the file
// exists, so that a failure removes it.
juce::Result writeTemporary (const juce::File& target, juce::File& temporary, const char* data, size_t numBytes)
{
    struct stat replaced {};
    const auto replaces = ::stat (target.getFullPathName().toRawUTF8(), &replaced) == 0 && S_ISREG (replaced.st_mode);

    Descriptor file;
    for (;;)
    {
        const auto candidate = target.getSiblingFile (newTemporaryName (target));
        file.fd = ::open (candidate.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                          replaces ? 0600 : 0644);
        if (file.fd >= 0)
        {
            temporary = candidate;
            break;
        }
        if (errno != EEXIST)
            return systemFailure (errno);
    }

    size_t written = 0;
    while (written < numBytes)
    {
        const auto count = ::write (file.fd, data + written, numBytes - written);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return systemFailure (errno);
        if (count == 0)
            return juce::Result::fail ("the file system took no more bytes");
        written += (size_t) count;
    }

    struct stat made {};
    if (::fstat (file.fd, &made) != 0)
        return systemFailure (errno);
    if (auto size = checkedSize ((juce::int64) made.st_size, numBytes); size.failed())
        return size;

    if (replaces)
        if (auto mode = takeModeOf (replaced, made, file.fd); mode.failed())
            return mode;

    // The bytes and the mode reach the disk before the rename can.
    if (::fsync (file.fd) != 0)
        return systemFailure (errno);
    return file.close();
}
#endif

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

    juce::File temporary;
    auto result = writeTemporary (linked, temporary, static_cast<const char*> (data), numBytes);
    if (result.wasOk())
        result = renameOver (temporary, linked);

    if (result.failed())
    {
        if (temporary != juce::File())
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
