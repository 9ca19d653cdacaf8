/*
 * Routes clipboard reads and writes through a replaceable pair of functions held in one lazily
 * built static; each direction falls back to the system clipboard while its function is empty, and
 * setAccess swaps both together.
 */
#include "kit/Clipboard.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace skelda::widgets::clipboard
{
namespace
{
struct Access
{
    Reader reader;
    Writer writer;
};

Access& access()
{
    static Access current;
    return current;
}
} // namespace

juce::String read()
{
    const auto& reader = access().reader;
    return reader != nullptr ? reader() : juce::SystemClipboard::getTextFromClipboard();
}

void write (const juce::String& text)
{
    const auto& writer = access().writer;
    if (writer != nullptr)
        writer (text);
    else
        juce::SystemClipboard::copyTextToClipboard (text);
}

void setAccess (Reader reader, Writer writer)
{
    access() = { std::move (reader), std::move (writer) };
}

} // namespace skelda::widgets::clipboard
