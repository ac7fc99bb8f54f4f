#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Puts a component on the desktop through a window that draws nothing and only collects what its
// contents ask to repaint, so a test or a benchmark can paint exactly the region a real window would
// paint after a change (message thread only).
class RepaintRecorder : public juce::Component
{
public:
    explicit RepaintRecorder (juce::Component& content)
    {
        setBounds (content.getBounds().withZeroOrigin());
        content.setTopLeftPosition (0, 0);
        addAndMakeVisible (content);
        setVisible (true);
        addToDesktop (0);
        takeDirtyRegion();
    }

    ~RepaintRecorder() override
    {
        removeFromDesktop();
        removeAllChildren();
    }

    // What was asked to be repainted since the last call, and forgets it.
    juce::RectangleList<int> takeDirtyRegion()
    {
        juce::RectangleList<int> region;
        region.swapWith (dirty);
        return region;
    }

    // Paints the region into the image as the window would: the contents clipped to it.
    void paintRegion (juce::Image& image, const juce::RectangleList<int>& region)
    {
        if (region.isEmpty())
            return;
        juce::Graphics g (image);
        g.reduceClipRegion (region);
        paintEntireComponent (g, true);
    }

    juce::ComponentPeer* createNewPeer (int styleFlags, void*) override { return new Peer (*this, styleFlags); }

private:
    class Peer : public juce::ComponentPeer
    {
    public:
        Peer (RepaintRecorder& o, int flags) : juce::ComponentPeer (o, flags), owner (o) {}

        using juce::ComponentPeer::globalToLocal;
        using juce::ComponentPeer::localToGlobal;

        void* getNativeHandle() const override { return nullptr; }
        void setVisible (bool) override {}
        void setTitle (const juce::String&) override {}
        void setBounds (const juce::Rectangle<int>&, bool) override {}
        juce::Rectangle<int> getBounds() const override { return owner.getBounds(); }
        juce::Point<float> localToGlobal (juce::Point<float> p) override { return p + owner.getPosition().toFloat(); }
        juce::Point<float> globalToLocal (juce::Point<float> p) override { return p - owner.getPosition().toFloat(); }
        void setMinimised (bool) override {}
        bool isMinimised() const override { return false; }
        void setFullScreen (bool) override {}
        bool isFullScreen() const override { return false; }
        void setIcon (const juce::Image&) override {}
        bool contains (juce::Point<int> p, bool) const override { return owner.getLocalBounds().contains (p); }
        OptionalBorderSize getFrameSizeIfPresent() const override { return OptionalBorderSize { juce::BorderSize<int>() }; }
        juce::BorderSize<int> getFrameSize() const override { return {}; }
        bool setAlwaysOnTop (bool) override { return false; }
        void toFront (bool) override {}
        void toBehind (juce::ComponentPeer*) override {}
        bool isFocused() const override { return false; }
        void grabFocus() override {}
        void textInputRequired (juce::Point<int>, juce::TextInputTarget&) override {}
        void repaint (const juce::Rectangle<int>& area) override { owner.dirty.add (area.getIntersection (owner.getLocalBounds())); }
        void performAnyPendingRepaintsNow() override {}
        void setAlpha (float) override {}
        juce::StringArray getAvailableRenderingEngines() override { return { "Software Renderer" }; }

    private:
        RepaintRecorder& owner;
    };

    juce::RectangleList<int> dirty;
};
