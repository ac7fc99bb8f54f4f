#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace window
{
// Keeps the keyboard focus on a component that answers the window's own keys (the standalone
// editor's space bar). JUCE focuses nothing in a new window until it is clicked, then the window
// itself whenever it is activated, and a click leaves the focus on the control clicked; keys sent
// to the window or to a control outside the owner never reach the owner. So the owner takes the
// focus as soon as its window is on screen and whenever the window takes it, and takes it back
// after every click on a control that does not type; a text editor (a value label being edited)
// keeps its keys. A key that reaches the window while something else there has the focus (the
// window's activation is reported after the key that came with it, or the title bar's button was
// clicked) is handed to the owner as well.
class KeyboardFocusKeeper : private juce::MouseListener,
                            private juce::KeyListener,
                            private juce::FocusChangeListener,
                            private juce::Timer
{
public:
    // The owner must want keyboard focus and outlive the keeper.
    explicit KeyboardFocusKeeper (juce::Component& owner);
    ~KeyboardFocusKeeper() override;

    // While the window's first focus is still to be taken.
    bool isClaimPending() const { return isTimerRunning(); }

private:
    void timerCallback() override;
    void mouseUp (const juce::MouseEvent&) override;
    void globalFocusChanged (juce::Component* focused) override;
    bool keyPressed (const juce::KeyPress&, juce::Component* originatingComponent) override;
    bool mayTakeFocus() const;
    void listenToWindowKeys();

    juce::Component& owner;
    juce::Component::SafePointer<juce::Component> window;
};
} // namespace window
