#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <map>
#include <vector>

namespace ui
{
class PrerenderedDrawings;

// Draws an image that holds an earlier rendering (a cached layer) at full strength. JUCE composites
// images with the opacity of the last colour set, which belongs to whatever was drawn before: every
// kept layer is drawn through here so that it looks exactly as its direct drawing would.
void drawCachedImage (juce::Graphics& g, const juce::Image& image, const juce::AffineTransform& placement);

// A drawing kept as an image at the display's pixel scale while its key stays the same. The editor's
// timer repaints the live widgets and bands of the window many times a second; what only changes
// with the size or with a light level (plates, blurred glows and shadows) is drawn from such images
// instead of being rendered again each time.
class CachedDrawing
{
public:
    using Key = std::vector<juce::int64>;

    // Draws painter's drawing of `area` (in g's coordinates), rendering it first when the key, the
    // area or the pixel scale changed.
    void draw (juce::Graphics& g, juce::Rectangle<int> area, const Key& key,
               const std::function<void (juce::Graphics&)>& painter);

    // The same for a drawing that looks alike wherever it is placed: the painter draws relative to
    // the area's top-left corner, and a move of the area alone renders nothing.
    void drawMovable (juce::Graphics& g, juce::Rectangle<int> area, const Key& key,
                      const std::function<void (juce::Graphics&)>& painter);

    int renderCount() const noexcept { return renders; }

    // How many times any cached drawing was rendered by its paint so far (message thread only).
    static int totalRenderCount() noexcept;

    // The image a movable drawing of this size is kept as at this pixel scale. Touches nothing but
    // the new image, so it may run on any thread when the painter does the same.
    static juce::Image renderMovable (int width, int height, float scale, const std::function<void (juce::Graphics&)>& painter);

    // While one exists, every cached drawing is drawn by its painter straight into the context,
    // clipped to its area, as it would be with no cache: the reference the images must match
    // (message thread only).
    struct ScopedDirectDrawing
    {
        ScopedDirectDrawing() noexcept;
        ~ScopedDirectDrawing();
        JUCE_DECLARE_NON_COPYABLE (ScopedDirectDrawing)
    };

private:
    void drawCached (juce::Graphics& g, juce::Rectangle<int> area, const Key& key, bool movable,
                     const std::function<void (juce::Graphics&)>& painter);

    static juce::Image render (juce::Rectangle<int> area, juce::Point<int> origin, float scale,
                               const std::function<void (juce::Graphics&)>& painter);

    juce::Image image;
    juce::Rectangle<int> renderedArea;
    Key renderedKey;
    float scale = 0.0f;
    int renders = 0;
};

// Movable drawings of one kind kept side by side by what they show (the glow round each key, each
// note name), so that showing one again renders nothing. The key tells apart everything that
// changes a drawing apart from its place; at most `capacity` are kept, and a full set starts afresh.
class CachedDrawingSet
{
public:
    explicit CachedDrawingSet (size_t capacityToUse) : capacity (capacityToUse) {}

    // Draws the drawing from prerendered's image when it holds a finished one for the key, the
    // area's size and the pixel scale, else from the set's own, rendered first if need be.
    void draw (juce::Graphics& g, juce::Rectangle<int> area, const CachedDrawing::Key& key,
               const std::function<void (juce::Graphics&)>& painter,
               const PrerenderedDrawings* prerendered = nullptr);

    int renderCount() const noexcept { return renders; }

private:
    size_t capacity;
    std::map<CachedDrawing::Key, CachedDrawing> drawings;
    int renders = 0;
};

// Key parts for colours and light levels.
juce::int64 keyOf (juce::Colour colour);
juce::int64 keyOf (float value);
juce::int64 keyOf (juce::Rectangle<int> bounds);

// The key a CachedDrawingSet keeps a drawing of this size under; PrerenderedDrawings finds its
// images by the same key.
CachedDrawing::Key keyWithSize (CachedDrawing::Key key, juce::Rectangle<int> area);
} // namespace ui
