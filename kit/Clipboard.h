#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace skelda::widgets::clipboard
{

// The clipboard as value controls use it for "Copy value" and "Paste value":
// the system clipboard unless replaced. Message thread only.
juce::String read();
void write (const juce::String& text);

using Reader = std::function<juce::String()>;
using Writer = std::function<void (const juce::String&)>;

// Replaces the system clipboard (tests have none without a display); empty
// functions give the system clipboard back.
void setAccess (Reader reader, Writer writer);

} // namespace skelda::widgets::clipboard
