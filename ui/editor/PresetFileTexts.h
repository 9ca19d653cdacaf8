#pragma once

#include <juce_core/juce_core.h>

namespace velmora::ui::preset_files
{

// Users describe their presets in element text (a description, tags, an
// author, a pack). The parameter tree holds no text, so a loaded preset keeps
// only those elements emptied, and a save takes the texts back from the file
// the preset came from.
//
// Every root child of `source` that holds text, unless the state writes
// children of that name itself (PARAM and its sections), replaces the
// document's root children of that name: the source's elements of that name
// stand where the first of them stood, or at the end.
void keepElementTexts (juce::XmlElement& document, const juce::XmlElement& source);

} // namespace velmora::ui::preset_files
