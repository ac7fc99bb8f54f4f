#pragma once

#include "ui/CachedDrawing.h"

#include <functional>
#include <memory>
#include <vector>

namespace ui
{
// Movable drawings of a CachedDrawingSet rendered ahead of their first use, on a worker thread, so
// that a paint finds the image of a blurred glow ready instead of blurring it in the middle of a
// frame. Meant for a finite set that a widget goes through while it plays (the morph thumb's
// sub-pixel offsets, the glow of each key). The images are made by the same code as the set's own
// (CachedDrawing::renderMovable), so they are the same bit for bit.
//
// The painters run on the worker: they may draw paths, fills, gradients, images and blurs into
// their Graphics, and must touch nothing else (no fonts, look and feel or component state).
class PrerenderedDrawings
{
public:
    struct Drawing
    {
        CachedDrawing::Key key;
        juce::Rectangle<int> area; // where the paint places it; only its size matters here
        std::function<void (juce::Graphics&)> painter;
    };

    PrerenderedDrawings();
    ~PrerenderedDrawings();

    // Starts rendering the drawings makeDrawings gives at this pixel scale, unless the set named
    // by setKey is already rendering or rendered at it. A running set is stopped first: the
    // worker finishes the drawing in hand and is joined. Message thread.
    void prepare (const CachedDrawing::Key& setKey, float scale,
                  const std::function<std::vector<Drawing>()>& makeDrawings);

    struct Found
    {
        juce::Image image;
        float scale = 0.0f;
    };

    // The finished image of the drawing with this key and size, if the set holds one rendered at
    // (about) this scale, with the scale it was rendered at; an invalid image otherwise.
    Found find (const CachedDrawing::Key& key, juce::Rectangle<int> area, float scale) const;

    // Stops the worker and forgets every image.
    void reset();

    // Waits until every drawing of the set is rendered; false when the time ran out first.
    bool waitUntilFinished (int timeoutMilliseconds) const;

private:
    struct Batch;
    class Worker;

    std::unique_ptr<Batch> batch; // declared first: the worker goes first
    std::unique_ptr<Worker> worker;

    JUCE_DECLARE_NON_COPYABLE (PrerenderedDrawings)
};
} // namespace ui
