#include "processor/StateMigration.h"

#include "processor/StateValues.h"

namespace velmora
{

namespace
{
const juce::Identifier idProperty { "id" };
const juce::Identifier valueProperty { "value" };

bool hasParamChild (const juce::ValueTree& tree, const juce::String& id) { return findParamChild (tree, id).isValid(); }

double paramValue (const juce::ValueTree& child) { return readStateNumber (child.getProperty (valueProperty)); }

// Adds `id` from a legacy child when the tree has the legacy child but not `id`.
template <typename Convert>
void migrateChild (juce::ValueTree& tree, const juce::String& legacyId, const juce::String& id, Convert convert)
{
    if (hasParamChild (tree, id))
        return;
    if (const auto legacy = findParamChild (tree, legacyId); legacy.isValid())
        addParamChild (tree, id, convert (paramValue (legacy)));
}

double unchanged (double value) { return value; }
} // namespace

int stateVersionOf (const juce::ValueTree& tree)
{
    return readIntProperty (tree, stateVersionProperty, 0);
}

void stampStateVersion (juce::ValueTree& tree)
{
    tree.setProperty (stateVersionProperty, currentStateVersion, nullptr);
}

juce::ValueTree findParamChild (const juce::ValueTree& tree, const juce::String& id)
{
    for (const auto& child : tree)
        if (child.hasProperty (idProperty) && child.getProperty (idProperty).toString() == id)
            return child;
    return {};
}

void addParamChild (juce::ValueTree& tree, const juce::String& id, double value)
{
    juce::ValueTree child ("PARAM");
    child.setProperty (idProperty, id, nullptr);
    child.setProperty (valueProperty, value, nullptr);
    tree.appendChild (child, nullptr);
}

void migrateLegacyMatrix (juce::ValueTree& tree)
{
    // The legacy destination index counts destinations as the target-1
    // parameters do, so both values carry over unchanged.
    for (int slot = 1; slot <= 8; ++slot)
    {
        const juce::String prefix = "mod" + juce::String (slot);
        migrateChild (tree, prefix + "Dest", prefix + "Target1Dest", unchanged);
        migrateChild (tree, prefix + "Amount", prefix + "Target1Depth", unchanged);
    }
}

void migrateState (juce::ValueTree& tree)
{
    const int version = stateVersionOf (tree);
    if (version > currentStateVersion)
        return;

    if (version <= 0)
    {
        // "stereoMode" 0 was "wide", 1 "mono".
        migrateChild (tree, "stereoMode", "stereoWidth", [] (double mode) { return mode < 0.5 ? 1.0 : 0.0; });
        migrateChild (tree, "driveEnabled", "driveMix", [] (double on) { return on >= 0.5 ? 1.0 : 0.0; });
    }

    if (version <= 1)
        migrateLegacyMatrix (tree);

    // Older sounds were made without the character stage, whose default is
    // not neutral: they get none of it rather than the default.
    if (version <= 2 && ! hasParamChild (tree, "character"))
        addParamChild (tree, "character", 0.0);

    stampStateVersion (tree);
}

} // namespace velmora
