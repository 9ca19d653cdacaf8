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

    const auto temporary = newTemporaryFor (target);
    auto result = writeTemporary (temporary, static_cast<const char*> (data), numBytes);
    if (result.wasOk())
        result = renameOver (temporary, target);

    if (result.failed())
    {
        temporary.deleteFile();
        return juce::Result::fail (target.getFullPathName() + ": " + result.getErrorMessage());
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

} // namespace velmora
