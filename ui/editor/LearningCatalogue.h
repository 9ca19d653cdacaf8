#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <vector>

namespace velmora::learning
{

struct TopicRef
{
    juce::String id, title;
};

struct Page
{
    juce::String id, title, summary, tutorial;
    std::vector<juce::String> tryThis;
    std::vector<TopicRef> related;
};

struct Topic
{
    juce::String id, title, body;
};

struct Tutorial
{
    juce::String id, title, summary;
    std::vector<juce::String> steps;
};

// The help pages, background topics and guided tutorials, read once from the
// embedded learning file. Plain data: lookups return the first record with
// the id, compared case-sensitively.
class Catalogue
{
public:
    std::vector<Page> pages;
    std::vector<Topic> topics;
    std::vector<Tutorial> tutorials;

    // Never fails: any problem is logged and leaves the catalogue empty.
    static Catalogue loadEmbedded();
    // The same reader over bytes of the learning file; null or empty data is
    // treated as a file that was never embedded.
    static Catalogue loadFromData (const void* data, std::size_t size);

    const Page* findPage (const juce::String& id) const;
    const Tutorial* findTutorial (const juce::String& id) const;
};

} // namespace velmora::learning
