#pragma once

#include <juce_core/juce_core.h>

namespace velmora::test
{
// Collects what is written to juce::Logger while it lives.
class LogCapture final : public juce::Logger
{
public:
    LogCapture() { juce::Logger::setCurrentLogger (this); }
    ~LogCapture() override { juce::Logger::setCurrentLogger (nullptr); }

    juce::StringArray lines;

private:
    void logMessage (const juce::String& message) override { lines.add (message); }
};
} // namespace velmora::test
