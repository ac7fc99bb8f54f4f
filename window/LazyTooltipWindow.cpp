/*
 * Creates the owner's tooltip window on the first mouse event over the owner or its children, and
 * destroys it once no tip shows and the mouse has either left the owner or rested for
 * tooltipWindowIdleMs. releaseIfUnused is the periodic check, and release drops the window
 * unconditionally.
 */
#include "window/LazyTooltipWindow.h"

namespace window
{
bool keepsTooltipWindow (bool tipShowing, bool mouseOverOwner, double msSinceMouseEvent) noexcept
{
    // A showing tip always keeps the window. Otherwise, with the mouse over the owner, 4999 ms
    // since its last event keeps the window and 5000 ms does not.
    return tipShowing || (mouseOverOwner && msSinceMouseEvent < tooltipWindowIdleMs);
}

LazyTooltipWindow::LazyTooltipWindow (juce::Component& ownerToServe, int millisecondsBeforeTipAppears, Clock clockToUse)
    : owner (ownerToServe),
      delayMs (millisecondsBeforeTipAppears),
      clock (clockOrSystem (std::move (clockToUse)))
{
    owner.addMouseListener (this, true);
}

LazyTooltipWindow::~LazyTooltipWindow()
{
    owner.removeMouseListener (this);
}

void LazyTooltipWindow::used()
{
    mouseOverOwner = true;
    lastMouseEvent = clock();

    // Only the first event after a release creates a window, with the owner as its parent and the
    // configured delay.
    if (window == nullptr)
        window = std::make_unique<juce::TooltipWindow> (&owner, delayMs);
}

void LazyTooltipWindow::mouseEnter (const juce::MouseEvent&)
{
    used();
}

// Moving from one child to another, the mouse leaves the first after it is already over the second.
void LazyTooltipWindow::mouseExit (const juce::MouseEvent& e)
{
    const auto* now = e.source.getComponentUnderMouse();
    // Leaving to nothing or to a component outside the owner clears the flag; moving between the
    // owner's children keeps it set.
    mouseOverOwner = now != nullptr && (now == &owner || owner.isParentOf (now));
}

void LazyTooltipWindow::releaseIfUnused()
{
    if (window != nullptr && ! keepsTooltipWindow (window->isVisible(), mouseOverOwner, clock() - lastMouseEvent))
        window.reset();
}

void LazyTooltipWindow::release()
{
    mouseOverOwner = false;
    window.reset();
}
} // namespace window
