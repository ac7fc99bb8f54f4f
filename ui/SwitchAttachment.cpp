/*
 * Binds one switch parameter, looked up by id in the processor's value tree state, to a widget's
 * bool. The callback holds flag and owner by reference, so both must outlive the returned
 * attachment, as they do when the widget keeps it as a member.
 */
#include "ui/SwitchAttachment.h"

#include "engine/QuorAudioProcessor.h"

namespace ui
{
std::unique_ptr<juce::ParameterAttachment> attachSwitch (QuorAudioProcessor& processor, const juce::String& parameterId,
                                                         bool& flag, juce::Component& owner)
{
    auto* parameter = processor.valueTreeState.getParameter (parameterId);
    jassert (parameter != nullptr);

    auto attachment = std::make_unique<juce::ParameterAttachment> (*parameter,
                                                                   [&flag, &owner] (float value)
                                                                   {
                                                                       // Example: 0.0 turns the flag off and 1.0 turns it
                                                                       // on; exactly 0.5 counts as off.
                                                                       flag = value > 0.5f;
                                                                       owner.repaint();
                                                                   });
    // Runs the callback now, so the flag matches the parameter before the first paint.
    attachment->sendInitialUpdate();
    return attachment;
}
} // namespace ui
