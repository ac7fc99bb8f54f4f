/*
 * Collects gallery entries into one process-wide list that static Registration objects fill before
 * main runs. It turns a bare paint function into an entry whose make builds a sized component, and
 * it paints a Sheet's backdrop beneath its children.
 */
#include "gallery/Gallery.h"

#include "ui/Palette.h"
#include "ui/PanelDrawing.h"

namespace gallery
{
std::vector<Entry>& registry()
{
    // A function-local static is built on its first call, so Registration objects in other files
    // can append during static initialisation, whatever order those files start in.
    static std::vector<Entry> entries;
    return entries;
}

Registration::Registration (std::initializer_list<Entry> entries)
{
    for (const auto& entry : entries)
        registry().push_back (entry);
}

namespace
{
class Painting : public juce::Component
{
public:
    explicit Painting (std::function<void (juce::Graphics&)> p) : paintFunction (std::move (p)) {}
    void paint (juce::Graphics& g) override { paintFunction (g); }

private:
    std::function<void (juce::Graphics&)> paintFunction;
};
} // namespace

Entry painting (const juce::String& name, int width, int height, std::function<void (juce::Graphics&)> paint)
{
    // The lambda copies width, height and paint, so each call of make builds a fresh component
    // with its own copy of the paint function.
    return { name, [=] {
                auto component = std::make_unique<Painting> (paint);
                component->setSize (width, height);
                return std::unique_ptr<juce::Component> (std::move (component));
            } };
}

Sheet::Sheet (int width, int height, Backdrop b) : backdrop (b)
{
    setSize (width, height);
}

void Sheet::paint (juce::Graphics& g)
{
    g.fillAll (ui::kWindowBackground);
    if (backdrop == Backdrop::panel)
        ui::drawMetalPlate (g, getLocalBounds().toFloat(), 10.0f, true);
    if (paintOver)
        paintOver (g);
}
} // namespace gallery
