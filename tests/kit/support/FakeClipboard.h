#pragma once

#include "kit/Clipboard.h"

namespace skelda::widgets::test
{

// Stands in for the system clipboard, which needs a display, while it lives.
struct FakeClipboard
{
    juce::String text;
    FakeClipboard()
    {
        clipboard::setAccess ([this] { return text; }, [this] (const juce::String& t) { text = t; });
    }
    ~FakeClipboard() { clipboard::setAccess ({}, {}); }
};

} // namespace skelda::widgets::test
