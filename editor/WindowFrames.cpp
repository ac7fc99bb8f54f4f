#include "editor/WindowFrames.h"

#include "editor/PeerVBlankTimer.h"

namespace editor
{
// Every repaint of a component reaches its parents' cached images on its way to the window; this one
// keeps nothing and paints the component as if it had none (a top-level component is painted by its
// peer directly anyway), and tells of each repaint.
class WindowFrames::RepaintWatch final : public juce::CachedComponentImage
{
public:
    RepaintWatch (juce::Component& c, std::function<void()> onRepaint) : component (c), tell (std::move (onRepaint)) {}

    void paint (juce::Graphics& g) override { component.paintEntireComponent (g, false); }
    bool invalidateAll() override { tell(); return true; }
    bool invalidate (const juce::Rectangle<int>&) override { tell(); return true; }
    void releaseResources() override {}

private:
    juce::Component& component;
    const std::function<void()> tell;
};

WindowFrames::WindowFrames (juce::Component& ownerToServe, std::function<void (bool)> onScreenChangedToCall,
                            std::function<void()> onFramesStoppedToCall)
    : owner (ownerToServe),
      onScreenChanged (std::move (onScreenChangedToCall)),
      onFramesStopped (std::move (onFramesStoppedToCall)),
      visibility (owner, [this] (bool onScreen) { visibilityChanged (onScreen); }, [this] { repaintAsked(); }),
      frames (&owner, [this] { frame(); })
{
    owner.addComponentListener (this);
    watchTopLevel();
}

WindowFrames::~WindowFrames()
{
    cancelPendingUpdate();
    owner.removeComponentListener (this);
    unwatchTopLevel();
    restartFrames();
}

void WindowFrames::componentParentHierarchyChanged (juce::Component&)
{
    watchTopLevel();
}

// Only a window of the system's own (an X window) has frames to stop.
void WindowFrames::watchTopLevel()
{
    auto* peer = owner.getPeer();
    auto* topLevel = peer != nullptr && peer->getNativeHandle() != nullptr ? &peer->getComponent() : nullptr;

    if (topLevel == watchedTopLevel.getComponent() && topLevel != nullptr)
        return;

    unwatchTopLevel();
    restartFrames();
    quietFrames = 0;

    // A component that keeps an image of its own is left alone, and its window keeps its frames.
    if (topLevel == nullptr || topLevel->getCachedComponentImage() != nullptr)
        return;

    watchedTopLevel = topLevel;
    repaintWatch = new RepaintWatch (*topLevel, [this] { repaintAsked(); });
    topLevel->setCachedComponentImage (repaintWatch);
}

void WindowFrames::unwatchTopLevel()
{
    if (auto* topLevel = watchedTopLevel.getComponent(); topLevel != nullptr && topLevel->getCachedComponentImage() == repaintWatch)
        topLevel->setCachedComponentImage (nullptr);

    watchedTopLevel = nullptr;
    repaintWatch = nullptr;
}

bool WindowFrames::framesWanted() const noexcept
{
    return visibility.isOnScreen() && (repaintWatch == nullptr || quietFrames < quietFramesBeforeStopping);
}

void WindowFrames::repaintAsked()
{
    repaintSinceFrame = true;
    quietFrames = 0;

    if (stoppedPeer != nullptr)
        triggerAsyncUpdate();
}

void WindowFrames::visibilityChanged (bool onScreen)
{
    quietFrames = 0;
    onScreenChanged (onScreen);
    triggerAsyncUpdate();
}

// Called before the peer paints what was asked since the frame before.
void WindowFrames::frame()
{
    // Off screen, frames come only from a change of bounds: news of the window's return is taken in
    // first, so that the owner has answered it before this frame paints.
    if (! visibility.isOnScreen())
        visibility.poll();

    stoppedPeer = nullptr;
    quietFrames = std::exchange (repaintSinceFrame, false) ? 0 : quietFrames + 1;

    if (! framesWanted())
        triggerAsyncUpdate();
}

void WindowFrames::restartFrames()
{
    if (auto* peer = std::exchange (stoppedPeer, nullptr); juce::ComponentPeer::isValidPeer (peer))
        restartPeerVBlankTimer (*peer);
}

void WindowFrames::handleAsyncUpdate()
{
    auto* peer = owner.getPeer();

    if (peer == nullptr || peer->getNativeHandle() == nullptr || framesWanted() == (stoppedPeer == nullptr))
        return;

    if (stoppedPeer != nullptr)
    {
        restartFrames();
        return;
    }

    if (! stopPeerVBlankTimer (*peer))
        return;

    stoppedPeer = peer;

    if (visibility.isOnScreen())
        onFramesStopped();
}
} // namespace editor
