#pragma once

namespace velmora::learning
{

// The help pages, topics and guided tutorials. Stand-in: empty until the
// embedded learning catalogue is read.
class Catalogue
{
public:
    Catalogue() = default;
};

} // namespace velmora::learning
