#include "window/KeyboardFocusKeeper.h"

namespace window
{
namespace
{
// How often the owner tries to take the focus until its window is on screen. The system maps a
// window a little after JUCE shows it, and only a mapped window can be given the focus.
constexpr int claimIntervalMs = 40;

bool isTyping (const juce::Component* focused)
{
    return dynamic_cast<const juce::TextEditor*> (focused) != nullptr;
}
} // namespace

KeyboardFocusKeeper::KeyboardFocusKeeper (juce::Component& ownerToKeep) : owner (ownerToKeep)
{
    jassert (owner.getWantsKeyboardFocus());
    owner.addMouseListener (this, true);
    juce::Desktop::getInstance().addFocusChangeListener (this);
    startTimer (claimIntervalMs);
}

KeyboardFocusKeeper::~KeyboardFocusKeeper()
{
    if (window != nullptr)
        window->removeKeyListener (this);

    juce::Desktop::getInstance().removeFocusChangeListener (this);
    owner.removeMouseListener (this);
}

bool KeyboardFocusKeeper::mayTakeFocus() const
{
    return owner.isShowing() && ! owner.isCurrentlyBlockedByAnotherModalComponent();
}

void KeyboardFocusKeeper::listenToWindowKeys()
{
    auto* topLevel = owner.getTopLevelComponent();

    if (topLevel == &owner || topLevel == window.getComponent())
        return;

    if (window != nullptr)
        window->removeKeyListener (this);

    window = topLevel;
    window->addKeyListener (this);
}

void KeyboardFocusKeeper::timerCallback()
{
    if (! mayTakeFocus())
        return;

    listenToWindowKeys();

    if (! owner.hasKeyboardFocus (true))
        owner.grabKeyboardFocus(); // does nothing until the window is mapped

    if (owner.hasKeyboardFocus (true))
        stopTimer();
}

bool KeyboardFocusKeeper::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    // Keys the owner has already seen, or that text is being typed with, are not the owner's to take.
    const auto* focused = juce::Component::getCurrentlyFocusedComponent();

    if (owner.hasKeyboardFocus (true) || isTyping (focused) || ! mayTakeFocus())
        return false;

    owner.grabKeyboardFocus();
    return owner.keyPressed (key);
}

void KeyboardFocusKeeper::mouseUp (const juce::MouseEvent&)
{
    // A dialog or menu the click opened keeps its focus; so does text being typed.
    if (mayTakeFocus() && ! isTyping (juce::Component::getCurrentlyFocusedComponent()))
        owner.grabKeyboardFocus();
}

void KeyboardFocusKeeper::globalFocusChanged (juce::Component* focused)
{
    listenToWindowKeys();

    // An activated window focuses itself (or its first focusable control, were it not focusable).
    if (focused != nullptr && focused != &owner && focused == owner.getTopLevelComponent() && mayTakeFocus())
        owner.grabKeyboardFocus();
}
} // namespace window
