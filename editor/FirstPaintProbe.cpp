/*
 * Only when an environment variable is set, adds a transparent one-pixel child that writes the
 * wall-clock time of its first paint to stderr and then deletes itself.
 */
#include "editor/FirstPaintProbe.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace
{
class FirstPaintProbe final : public juce::Component
{
public:
    FirstPaintProbe()
    {
        setInterceptsMouseClicks (false, false);
        setOpaque (false);
    }

    void paint (juce::Graphics&) override
    {
        if (printed)
            return;

        printed = true;
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        std::fprintf (stderr, "first-paint-us %lld\n",
                      static_cast<long long> (std::chrono::duration_cast<std::chrono::microseconds> (now).count()));
        std::fflush (stderr);

        // Deletion is posted to the message thread instead of done inside paint, where the
        // component is still in use. The SafePointer turns null if the probe was already deleted
        // with the editor, and deleting null does nothing.
        juce::MessageManager::callAsync ([probe = juce::Component::SafePointer<Component> (this)]
        {
            delete probe.getComponent();
        });
    }

private:
    bool printed = false;
};
} // namespace

void addFirstPaintProbe (juce::Component& editor)
{
    if (std::getenv ("QUOR_TRACE_FIRST_PAINT") == nullptr)
        return;

    // Owned by nobody but itself: it deletes itself after its first paint.
    auto* probe = new FirstPaintProbe();
    probe->setBounds (0, 0, 1, 1);
    editor.addAndMakeVisible (probe);
}
