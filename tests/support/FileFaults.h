#pragma once

// Real faults for the tests of writing files, no mock: a file-size limit that
// cuts a write short as a disk that fills does, and permission checks that
// hold for root too (CI runs the tests as root, whom a read-only folder does
// not stop). Both change this process (or thread) only for their lifetime,
// as does the umask a test sets.

#include <juce_core/juce_core.h>

#include <algorithm>
#include <csignal>

#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace velmora::test
{

// No file of this process may grow past `bytes`, and SIGXFSZ is ignored: the
// write that crosses the limit is cut short, the next fails with EFBIG.
class ScopedFileSizeLimit
{
public:
    explicit ScopedFileSizeLimit (juce::int64 bytes)
    {
        previousHandler = std::signal (SIGXFSZ, SIG_IGN);
        getrlimit (RLIMIT_FSIZE, &previous);
        auto limited = previous;
        limited.rlim_cur = std::min ((rlim_t) bytes, previous.rlim_max);
        setrlimit (RLIMIT_FSIZE, &limited);
    }

    ~ScopedFileSizeLimit()
    {
        setrlimit (RLIMIT_FSIZE, &previous);
        std::signal (SIGXFSZ, previousHandler);
    }

    ScopedFileSizeLimit (const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator= (const ScopedFileSizeLimit&) = delete;

private:
    rlimit previous {};
    void (*previousHandler) (int) = SIG_DFL;
};

// Root passes every permission check: the calling thread loses the
// capabilities that let it (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH), so that
// a read-only folder or file is read-only to it as to any user. Other users
// have nothing to lose.
class ScopedPermissionChecks
{
public:
    ScopedPermissionChecks()
    {
        header.version = _LINUX_CAPABILITY_VERSION_3;
        header.pid = 0; // this thread
        if (syscall (SYS_capget, &header, saved) != 0)
            return;

        __user_cap_data_struct reduced[2] { saved[0], saved[1] };
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        changed = syscall (SYS_capset, &header, reduced) == 0;
    }

    ~ScopedPermissionChecks()
    {
        if (changed)
            syscall (SYS_capset, &header, saved);
    }

    ScopedPermissionChecks (const ScopedPermissionChecks&) = delete;
    ScopedPermissionChecks& operator= (const ScopedPermissionChecks&) = delete;

private:
    __user_cap_header_struct header {};
    __user_cap_data_struct saved[2] {};
    bool changed = false;
};

// The mask new files of this process are made with, as a user's shell sets it.
class ScopedUmask
{
public:
    explicit ScopedUmask (mode_t mask) : previous (::umask (mask)) {}
    ~ScopedUmask() { ::umask (previous); }

    ScopedUmask (const ScopedUmask&) = delete;
    ScopedUmask& operator= (const ScopedUmask&) = delete;

private:
    mode_t previous;
};

// A file's permission bits as `ls -l` shows them, links followed; -1 when
// there is no such file.
inline int permissionBits (const juce::File& file)
{
    struct stat info {};
    if (::stat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return -1;
    return (int) (info.st_mode & 07777);
}

// Permission bits in octal, as chmod takes them: what a failed check shows.
inline juce::String octal (int bits)
{
    if (bits < 0)
        return "none";
    juce::String digits;
    do
    {
        digits = juce::String (bits % 8) + digits;
        bits /= 8;
    } while (bits > 0);
    return "0" + digits;
}

// Whether a file can be made in the folder now: a read-only folder must
// refuse it, or a test of one proves nothing.
inline bool folderTakesNewFiles (const juce::File& folder)
{
    const auto probe = folder.getChildFile ("probe-" + juce::Uuid().toDashedString());
    if (! probe.create().wasOk())
        return false;
    probe.deleteFile();
    return true;
}

// Every name in the folder, hidden ones too: a temporary left behind shows.
inline juce::StringArray namesIn (const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& file : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
        names.add (file.getFileName());
    names.sort (false);
    return names;
}

} // namespace velmora::test
