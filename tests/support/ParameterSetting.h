#pragma once

namespace velmora::test
{
// One parameter's raw value, for patches written as lists.
struct Setting
{
    const char* id;
    float value;
};
} // namespace velmora::test
