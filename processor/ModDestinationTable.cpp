/*
 * Maps a parameter ID to its modulation destination number by scanning kModDestinationTable in
 * order; null or unlisted IDs give 0.
 */
#include "processor/ModDestinationTable.h"

#include <cstring>

namespace velmora
{

int modDestinationForParamId (const char* parameterId) noexcept
{
    if (parameterId == nullptr)
        return 0;

    for (const auto& row : kModDestinationTable)
        if (std::strcmp (row.parameterId, parameterId) == 0)
            return row.destination;
    return 0;
}

int modDestinationForParamId (const juce::String& parameterId) noexcept
{
    // Searches with the string's UTF-8 bytes.
    return modDestinationForParamId (parameterId.toRawUTF8());
}

} // namespace velmora
