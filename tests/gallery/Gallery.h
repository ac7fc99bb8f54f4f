#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

// A gallery of PNGs for people to look at: every entry is a component (or a painting wrapped in one)
// shown at the size the editor gives it. The gallery program renders each entry into
// <output folder>/<name>.png and writes an index.html beside them.
//
// To add entries, put a .cpp file in tests/gallery/, list it in the gallery target in
// tests/CMakeLists.txt, and register its entries with a static gallery::Registration:
//
//     static gallery::Registration myEntries {
//         gallery::painting ("look/knob", 62, 62, [] (juce::Graphics& g) { ... }),
//         { "widgets/morph-bar", [] { auto c = std::make_unique<ui::MorphBar> (...); c->setSize (298, 44); return c; } },
//     };
namespace gallery
{
struct Entry
{
    // File name without ".png"; a folder part ("look/knob") groups entries.
    juce::String name;
    // Makes the component to show, already sized. It is snapshotted with its children; a component
    // that paints nothing behind itself is shown over the window background.
    std::function<std::unique_ptr<juce::Component>()> make;
};

std::vector<Entry>& registry();

struct Registration
{
    Registration (std::initializer_list<Entry> entries);
};

// An entry that paints into a width x height area.
Entry painting (const juce::String& name, int width, int height, std::function<void (juce::Graphics&)> paint);

// A component that owns a few children and paints a backdrop behind them: the way controls sit on an
// editor panel.
class Sheet : public juce::Component
{
public:
    enum class Backdrop { panel, window };

    Sheet (int width, int height, Backdrop backdrop = Backdrop::panel);

    // Adds an owned child at the given bounds and returns it.
    template <typename ComponentType>
    ComponentType& add (std::unique_ptr<ComponentType> child, juce::Rectangle<int> bounds)
    {
        auto& ref = *child;
        child->setBounds (bounds);
        addAndMakeVisible (*child);
        children.push_back (std::move (child));
        return ref;
    }

    // Extra painting over the backdrop, under the children.
    std::function<void (juce::Graphics&)> paintOver;

    void paint (juce::Graphics& g) override;

private:
    Backdrop backdrop;
    std::vector<std::unique_ptr<juce::Component>> children;
};
} // namespace gallery
