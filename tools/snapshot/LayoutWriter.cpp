/*
 * Serialises a component tree as a JSON array for layout checks. describeLayout starts from the
 * root's children, so the root itself is not listed. describe appends each component before
 * recursing into its children, which gives depth-first pre-order. Bounds are converted into the
 * root's coordinates, and the type name comes from RTTI, demangled through the C++ ABI.
 */
#include "LayoutWriter.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace velmora::snapshot
{

namespace
{
juce::String typeNameOf (const juce::Component& component)
{
    const auto* mangled = typeid (component).name();
    int status = 0;
    std::unique_ptr<char, void (*) (void*)> demangled { abi::__cxa_demangle (mangled, nullptr, nullptr, &status),
                                                        std::free };
    // If demangling fails, the raw mangled name is used; the unique_ptr frees the demangled buffer
    // with std::free.
    return status == 0 && demangled != nullptr ? juce::String (demangled.get()) : juce::String (mangled);
}

void describe (juce::Component& root, juce::Component& component, juce::Array<juce::var>& out)
{
    auto* entry = new juce::DynamicObject();
    const auto bounds = root.getLocalArea (&component, component.getLocalBounds());
    entry->setProperty ("type", typeNameOf (component));
    entry->setProperty ("title", component.getTitle().isNotEmpty() ? component.getTitle() : component.getName());
    entry->setProperty ("bounds", juce::Array<juce::var> { bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight() });
    entry->setProperty ("visible", component.isVisible());
    entry->setProperty ("alpha", component.getAlpha());
    out.add (juce::var (entry));

    for (auto* child : component.getChildren())
        describe (root, *child, out);
}
} // namespace

juce::String describeLayout (juce::Component& root)
{
    juce::Array<juce::var> entries;
    for (auto* child : root.getChildren())
        describe (root, *child, entries);
    return juce::JSON::toString (juce::var (entries));
}

} // namespace velmora::snapshot
