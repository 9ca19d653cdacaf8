/*
 * Writes a juce::PropertiesFile in the framework's XML layout through writeXmlWhole, and times
 * those writes from the properties' change broadcasts. writePropertiesFile holds the properties'
 * lock for the whole write and clears the needs-saving flag only on success. PropertiesFileSaver
 * saves a delay after a change, on an explicit saveIfNeeded call, or when destroyed.
 */
#include "common/PropertiesFileWriter.h"

#include "common/WholeFileWriter.h"

namespace velmora
{

namespace
{
// The form of the framework's PropertiesFile::saveAsXml, to the byte.
std::unique_ptr<juce::XmlElement> propertiesDocument (juce::PropertiesFile& properties)
{
    auto document = std::make_unique<juce::XmlElement> ("PROPERTIES");
    const auto& values = properties.getAllProperties();
    for (int i = 0; i < values.size(); ++i)
    {
        auto* element = document->createNewChildElement ("VALUE");
        element->setAttribute ("name", values.getAllKeys()[i]);

        // The parsed element is released into the VALUE element, which then owns it.
        if (auto child = juce::parseXML (values.getAllValues()[i]))
            element->addChildElement (child.release());
        else
            element->setAttribute ("val", values.getAllValues()[i]);
    }
    return document;
}
} // namespace

juce::Result writePropertiesFile (juce::PropertiesFile& properties)
{
    const juce::ScopedLock lock (properties.getLock());

    const auto& file = properties.getFile();
    // A default File has no path to write to.
    if (file == juce::File())
        return juce::Result::fail ("no settings file named");
    if (file.isDirectory())
        return juce::Result::fail (file.getFullPathName() + ": a folder stands where the file should be");

    if (const auto folder = file.getParentDirectory().createDirectory(); folder.failed())
        return juce::Result::fail (file.getParentDirectory().getFullPathName() + ": " + folder.getErrorMessage());

    // The lock, held since the top, keeps writers that take it from changing the values between
    // their reading here and the flag being cleared.
    const auto result = writeXmlWhole (file, *propertiesDocument (properties));
    if (result.wasOk())
        properties.setNeedsToBeSaved (false);
    return result;
}

//==============================================================================
PropertiesFileSaver::PropertiesFileSaver (juce::PropertiesFile& p, int millisecondsBeforeSaving)
    : properties (p),
      delay (millisecondsBeforeSaving)
{
    properties.addChangeListener (this);
}

PropertiesFileSaver::~PropertiesFileSaver()
{
    properties.removeChangeListener (this);
    saveIfNeeded();
}

juce::Result PropertiesFileSaver::saveIfNeeded()
{
    // Stopping the timer first means an explicit or final save also cancels the delayed one, so
    // one change is not written twice.
    stopTimer();
    return properties.needsToBeSaved() ? writePropertiesFile (properties) : juce::Result::ok();
}

void PropertiesFileSaver::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // A positive delay restarts the timer at each change, so a burst saves once, a delay after the
    // last change; a negative delay leaves saving to explicit calls and destruction.
    if (delay > 0)
        startTimer (delay);
    else if (delay == 0)
        saveIfNeeded();
}

void PropertiesFileSaver::timerCallback() { saveIfNeeded(); }

} // namespace velmora
