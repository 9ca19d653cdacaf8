#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

namespace velmora
{

// The framework's PropertiesFile writes through a temporary file that a
// short write can leave cut, and moves it over the old file all the same.
// The program's properties files are therefore opened with
// Options::doNotSave, so that the framework writes nothing, and saved here:
// in the framework's own XML form (a value that reads as XML is stored as a
// child element), through writeFileWhole. A missing folder is created, as
// the framework does; the missing far folder of a file that is a symbolic
// link is not (writeFileWhole fails there). Success marks the values saved.
juce::Result writePropertiesFile (juce::PropertiesFile& properties);

// Saves a properties file at the moments the framework would: a while after
// the last change (its Options::millisecondsBeforeSaving), whenever
// saveIfNeeded is called, and when this object goes (before the properties
// do). A failed save stays due and is tried again at the next of them.
class PropertiesFileSaver : private juce::ChangeListener,
                            private juce::Timer
{
public:
    PropertiesFileSaver (juce::PropertiesFile& properties, int millisecondsBeforeSaving);
    ~PropertiesFileSaver() override;

    PropertiesFileSaver (const PropertiesFileSaver&) = delete;
    PropertiesFileSaver& operator= (const PropertiesFileSaver&) = delete;

    // Ok when nothing was due.
    juce::Result saveIfNeeded();

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void timerCallback() override;

    juce::PropertiesFile& properties;
    const int delay;
};

} // namespace velmora
