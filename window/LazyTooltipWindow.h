#pragma once

#include "window/MillisecondClock.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace window
{
// How long the mouse may rest over the owner before its tooltip window is let go.
inline constexpr double tooltipWindowIdleMs = 5000.0;

// Whether a tooltip window is still wanted: while it shows a tip, and while the mouse is over its
// owner and has done something there within the idle time.
bool keepsTooltipWindow (bool tipShowing, bool mouseOverOwner, double msSinceMouseEvent) noexcept;

// The owner's juce::TooltipWindow, made only while the mouse is in use over the owner. A tooltip
// window polls the mouse eight times a second and keeps the desktop polling the pointer's position
// ten times a second, for as long as it exists; made on the first mouse event over the owner or
// any of its children and let go once the mouse has left or rested (and no tip shows), it costs
// nothing while nobody touches the mouse. A tip takes as long to appear as with a window that
// always exists: the window watches the mouse from the first movement on.
class LazyTooltipWindow : private juce::MouseListener
{
public:
    using Clock = MillisecondClock;

    // The owner must outlive this.
    LazyTooltipWindow (juce::Component& owner, int millisecondsBeforeTipAppears, Clock clock = {});
    ~LazyTooltipWindow() override;

    // Lets the window go when it is no longer wanted; called regularly (the editor's tick).
    void releaseIfUnused();
    // Lets the window go now (the owner's window has left the screen, and no tip can be wanted).
    void release();

    juce::TooltipWindow* getWindow() const noexcept { return window.get(); }

private:
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseMove (const juce::MouseEvent&) override { used(); }
    void mouseDown (const juce::MouseEvent&) override { used(); }
    void mouseDrag (const juce::MouseEvent&) override { used(); }
    void mouseUp (const juce::MouseEvent&) override { used(); }
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override { used(); }
    void used();

    juce::Component& owner;
    const int delayMs;
    const Clock clock;
    std::unique_ptr<juce::TooltipWindow> window;
    double lastMouseEvent = 0.0;
    bool mouseOverOwner = false;
};
} // namespace window
