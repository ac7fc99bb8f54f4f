#pragma once

#include "engine/QuorAudioProcessor.h"
#include "support/ProcessorFixture.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>

// Shared fixtures of the widget tests: a real processor, a host listener that records gestures, and
// mouse events built on JUCE's main mouse source and fed straight to a widget.
namespace widgettest
{
inline juce::RangedAudioParameter& parameter (QuorAudioProcessor& processor, const juce::String& id)
{
    auto* p = processor.valueTreeState.getParameter (id);
    jassert (p != nullptr);
    return *p;
}

// What a host hears: gesture begins and ends and value changes, per parameter identifier.
class HostListener : private juce::AudioProcessorListener
{
public:
    explicit HostListener (QuorAudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~HostListener() override { processor.removeListener (this); }

    int begins (const juce::String& id) const { return count (beginCounts, id); }
    int ends (const juce::String& id) const { return count (endCounts, id); }
    int changes (const juce::String& id) const { return count (changeCounts, id); }
    int totalBegins() const { return total (beginCounts); }
    int totalChanges() const { return total (changeCounts); }
    bool gestureOpen (const juce::String& id) const { return begins (id) > ends (id); }

private:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { ++changeCounts[idOf (index)]; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { ++beginCounts[idOf (index)]; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { ++endCounts[idOf (index)]; }

    juce::String idOf (int index) const
    {
        if (auto* p = dynamic_cast<juce::RangedAudioParameter*> (processor.getParameters()[index]))
            return p->getParameterID();
        return {};
    }

    static int count (const std::map<juce::String, int>& counts, const juce::String& id)
    {
        const auto it = counts.find (id);
        return it == counts.end() ? 0 : it->second;
    }

    static int total (const std::map<juce::String, int>& counts)
    {
        int sum = 0;
        for (const auto& [id, n] : counts)
            sum += n;
        return sum;
    }

    QuorAudioProcessor& processor;
    std::map<juce::String, int> beginCounts, endCounts, changeCounts;
};

inline const juce::ModifierKeys leftButton { juce::ModifierKeys::leftButtonModifier };
inline const juce::ModifierKeys rightButton { juce::ModifierKeys::rightButtonModifier };

inline juce::MouseEvent mouseEvent (juce::Component& target, juce::Point<float> position,
                                    juce::ModifierKeys mods = leftButton, juce::Point<float> downPosition = {},
                                    bool dragged = false)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &target, &target, now, downPosition, now, 1, dragged);
}

inline void press (juce::Component& target, juce::Point<float> at, juce::ModifierKeys mods = leftButton)
{
    target.mouseDown (mouseEvent (target, at, mods, at));
}

inline void dragTo (juce::Component& target, juce::Point<float> from, juce::Point<float> to)
{
    target.mouseDrag (mouseEvent (target, to, leftButton, from, true));
}

inline void release (juce::Component& target, juce::Point<float> from, juce::Point<float> at,
                     juce::ModifierKeys mods = leftButton)
{
    target.mouseUp (mouseEvent (target, at, mods.withoutMouseButtons(), from, from != at));
}

inline void click (juce::Component& target, juce::Point<float> at, juce::ModifierKeys mods = leftButton)
{
    press (target, at, mods);
    release (target, at, at, mods);
}

inline void pumpMessages (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

// Runs the message loop until the condition holds, or for at most two seconds: animations are
// counted in frames, so a slow machine only makes them take longer. Returns the condition.
template <typename Condition>
bool pumpUntil (Condition&& condition)
{
    for (int waited = 0; ! condition() && waited < 2000; waited += 5)
        pumpMessages (5);
    return condition();
}

// Renders a component into an image of its size.
inline juce::Image snapshot (juce::Component& component)
{
    return component.createComponentSnapshot (component.getLocalBounds(), false, 1.0f);
}

// A colour is "green" when its green channel clearly leads both others.
inline bool isGreenish (juce::Colour c)
{
    return c.getGreen() > c.getRed() + 40 && c.getGreen() > c.getBlue() + 30;
}
} // namespace widgettest
