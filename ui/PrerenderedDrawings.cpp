/*
 * Renders a set of movable drawings on one low-priority background thread and lets the message
 * thread pick up each image as soon as it is done. prepare builds the whole Batch (drawings, slot
 * map, image slots, ready flags) before the Worker starts, so the worker only writes images and
 * raises flags, and find reads a slot only after seeing its flag raised. reset destroys the worker
 * first, which joins its thread, and only then frees the batch the thread was reading; the
 * destructor and prepare both go through reset.
 */
#include "ui/PrerenderedDrawings.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <map>

namespace ui
{
// What the worker renders, and the images it hands over: it fills image i, then raises ready[i]
// (release); the message thread reads image i only after it saw ready[i] raised (acquire), and
// the worker never touches it again. Everything else is written before the worker starts.
struct PrerenderedDrawings::Batch
{
    CachedDrawing::Key setKey;
    float scale = 1.0f;
    std::vector<Drawing> drawings;
    std::map<CachedDrawing::Key, size_t> slotOf;
    std::vector<juce::Image> images;
    std::unique_ptr<std::atomic<bool>[]> ready;
};

class PrerenderedDrawings::Worker : public juce::Thread
{
public:
    explicit Worker (Batch& batchToRender) : juce::Thread ("Glow prerender"), batch (batchToRender) {}

    ~Worker() override
    {
        // Waits with no timeout (-1), so the drawing in hand finishes and the thread is joined
        // before the Batch reference it holds can dangle.
        signalThreadShouldExit();
        waitForThreadToExit (-1);
    }

    void run() override
    {
        // The stop request is checked only between drawings, so stopping waits for at most one
        // render.
        for (size_t i = 0; i < batch.drawings.size() && ! threadShouldExit(); ++i)
        {
            const auto& drawing = batch.drawings[i];
            // An empty area is skipped: its ready flag stays false, so find never returns its
            // slot.
            if (drawing.area.isEmpty())
                continue;

            batch.images[i] = CachedDrawing::renderMovable (drawing.area.getWidth(), drawing.area.getHeight(),
                                                            batch.scale, drawing.painter);
            // The release store publishes the image written above to the acquire load in find.
            batch.ready[i].store (true, std::memory_order_release);
        }
    }

private:
    Batch& batch;
};

PrerenderedDrawings::PrerenderedDrawings() = default;

PrerenderedDrawings::~PrerenderedDrawings()
{
    reset();
}

void PrerenderedDrawings::reset()
{
    // The worker goes first because its running thread still refers to the batch.
    worker.reset();
    batch.reset();
}

void PrerenderedDrawings::prepare (const CachedDrawing::Key& setKey, float scale,
                                   const std::function<std::vector<Drawing>()>& makeDrawings)
{
    // Same set at about the same scale keeps the existing batch, whether it is still rendering or
    // done, so repeated calls cost nothing.
    if (batch != nullptr && batch->setKey == setKey && juce::approximatelyEqual (batch->scale, scale))
        return;

    reset();

    batch = std::make_unique<Batch>();
    batch->setKey = setKey;
    batch->scale = scale;
    // makeDrawings runs here on the calling thread, before any worker exists.
    batch->drawings = makeDrawings();
    batch->images.resize (batch->drawings.size());
    // A fixed array, because std::atomic can be neither copied nor moved and so cannot live in a
    // resizable vector.
    batch->ready = std::make_unique<std::atomic<bool>[]> (batch->drawings.size());

    for (size_t i = 0; i < batch->drawings.size(); ++i)
    {
        batch->ready[i].store (false, std::memory_order_relaxed);
        // Slots are keyed by key plus size; a duplicate keeps the first slot, since map::emplace
        // does not replace an entry.
        batch->slotOf.emplace (keyWithSize (batch->drawings[i].key, batch->drawings[i].area), i);
    }

    // No drawings means no thread, and waitUntilFinished then reports true at once.
    if (batch->drawings.empty())
        return;

    worker = std::make_unique<Worker> (*batch);
    worker->startThread (juce::Thread::Priority::low);
}

PrerenderedDrawings::Found PrerenderedDrawings::find (const CachedDrawing::Key& key, juce::Rectangle<int> area, float scale) const
{
    if (batch == nullptr || ! juce::approximatelyEqual (batch->scale, scale))
        return {};

    const auto slot = batch->slotOf.find (keyWithSize (key, area));
    // The acquire load pairs with the worker's release store, so the image read below is complete.
    if (slot == batch->slotOf.end() || ! batch->ready[slot->second].load (std::memory_order_acquire))
        return {};

    return { batch->images[slot->second], batch->scale };
}

bool PrerenderedDrawings::waitUntilFinished (int timeoutMilliseconds) const
{
    // No worker (never prepared, reset, or an empty set) counts as finished.
    return worker == nullptr || worker->waitForThreadToExit (timeoutMilliseconds);
}
} // namespace ui
