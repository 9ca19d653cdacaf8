#pragma once

#include <juce_core/juce_core.h>

namespace velmora
{

// Every file the program writes (user presets, the settings files, the theme
// template) goes through here, so that it is written whole or not at all.
// The bytes go to a temporary file in the target's folder, named
// ".<target's name>.<16 hex digits>.tmp": hidden, and never taken for a
// preset. Each write's count, the flush and the temporary's size are checked
// and the temporary is synced before it is renamed over the target. On any
// failure the temporary is removed, an old target stays byte for byte as it
// was, and the result carries the system's reason. The target's folder must
// exist: creating it is the caller's part. A read-only target in a writable
// folder is replaced, as a rename replaces it, and stays read-only.
//
// Who may read or write a file stays as the user set it: on POSIX systems
// the new file takes the permission bits of the file it replaces (for a
// link, of the file at its far end), and its group where the system lets
// this user give it. Until then the temporary is the owner's alone. A new
// file gets what the framework gives one: 0644 less the umask.
//
// A target that is a symbolic link (a preset kept in a synced folder and
// linked into the user's) is written where its chain of links ends, each
// link read as the system reads it, a relative one from the link's own
// folder: the temporary goes beside that far file, is renamed over it, and
// the links stay. A far file missing from an existing folder is made; a far
// folder that does not exist is not, and the write fails with the reason,
// as does a cycle of links ("Too many levels of symbolic links").
juce::Result writeFileWhole (const juce::File& target, const void* data, size_t numBytes);
juce::Result writeFileWhole (const juce::File& target, const juce::MemoryBlock& bytes);

// The document as the framework's XmlElement::writeTo (File) writes it.
juce::Result writeXmlWhole (const juce::File& target, const juce::XmlElement& document,
                            const juce::XmlElement::TextFormat& format = {});

// The text as the framework's File::replaceWithText writes it (UTF-8, no
// byte-order mark), with each line ended by `lineEnd`.
juce::Result writeTextWhole (const juce::File& target, const juce::String& text, const char* lineEnd = "\r\n");

// A temporary of the writer's, of any target, or of the target named.
bool isWriterTemporary (const juce::File& file, const juce::String& targetName = {});

// Removes the temporaries in `folder` (of any target, or of the target named)
// that a write cut short left behind: those untouched for a minute, so that a
// write still running in another process keeps its own.
void removeStaleWriterTemporaries (const juce::File& folder, const juce::String& targetName = {});

// The same for one target: its stale temporaries beside it and, when it is a
// symbolic link, beside the file its links lead to, where its writes go.
void removeStaleWriterTemporariesOf (const juce::File& target);

} // namespace velmora
