#pragma once

#include "kit/Toast.h"

namespace velmora::ui
{

// The editor's own messages: 1600 ms over `parent`, in the success or the
// warning tone.
inline void showEditorToast (juce::Component& parent, const juce::String& text, bool success)
{
    skelda::widgets::Toast::show (parent, text, success ? skelda::widgets::Toast::success : skelda::widgets::Toast::warning,
                                  1600);
}

} // namespace velmora::ui
