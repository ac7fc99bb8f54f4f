#include "engine/QuorAudioProcessor.h"

#include <bit>

// A restore of the parameters (any thread) and a sweep's write-back of morphPos (audio thread) can
// overlap, and neither may wait for the other: the audio thread never waits, and a restore made
// from inside the write-back's own parameter notification would wait for itself. Nor may a restore
// write morphPos while a write-back is inside its notification, because JUCE notifies a
// parameter's listeners under that parameter's lock, held for as long as a listener takes.
//
// - A write-back raises sweepWriteBackInFlight, writes only when no restore is under way or
//   pending for the generator, and lowers the flag after the write and its notification.
// - A restore counts itself in, then reads the flag. Lowered: any write-back from then on sees the
//   count and stands down, so the restore writes morphPos itself like every other parameter.
//   Raised: the restore leaves morphPos alone and, as it ends, leaves its position in
//   morphLeftToWriteBack, counts itself out and reads the flag again; still raised, the write-back
//   sets the position when done; lowered, the restore sets it itself.
// - After lowering its flag, a write-back looks for a position left to it and, with the flag raised
//   again and no restore under way, sets it.
//
// The stores and loads are sequentially consistent and each side stores before it loads what the
// other stores (a restore: count, then flag; a write-back: flag, then count and the left position),
// so of a restore's end and a write-back's end at least one sees the other; the exchange of the
// left position makes exactly one of them set it.

namespace
{
constexpr juce::uint64 leftPositionMarker = juce::uint64 (1) << 32;

// A write-back sets a left position this many times at most: each needs another restore begun
// and ended during the one before, so only restores made without pause get near the bound, which
// keeps the audio thread's time finite even then.
constexpr int maxLeftPositionsPerWriteBack = 4;

// The outermost restore scope of this thread, which scopes nested in it stand for.
thread_local QuorAudioProcessor::ParameterRestoreScope* outermostScopeOfThisThread = nullptr;
} // namespace

QuorAudioProcessor::ParameterRestoreScope::ParameterRestoreScope (QuorAudioProcessor& p)
    : processor (p),
      outer (outermostScopeOfThisThread != nullptr && &outermostScopeOfThisThread->processor == &p
                 ? outermostScopeOfThisThread
                 : nullptr)
{
    if (outer != nullptr)
        return;

    if (outermostScopeOfThisThread == nullptr)
        outermostScopeOfThisThread = this;

    processor.parameterRestoresUnderWay.fetch_add (1);
    leftToWriteBack = processor.sweepWriteBackInFlight.load();
}

QuorAudioProcessor::ParameterRestoreScope::~ParameterRestoreScope()
{
    if (outer != nullptr)
        return;

    if (outermostScopeOfThisThread == this)
        outermostScopeOfThisThread = nullptr;

    // A restore that set morphPos itself clears a position an earlier one left: this one is newer.
    const bool leaves = leftToWriteBack && morphPosition.has_value();
    processor.morphLeftToWriteBack.store (leaves ? leftPositionMarker | std::bit_cast<juce::uint32> (*morphPosition)
                                                 : 0);

    // The notice goes up before the count comes down, so a block always sees one of them.
    processor.parametersRestored.exchange (true);
    processor.parameterRestoresUnderWay.fetch_sub (1);

    if (leaves && ! processor.sweepWriteBackInFlight.load())
        processor.setMorphLeftToWriteBack();
}

bool QuorAudioProcessor::ParameterRestoreScope::leavesMorphPositionToWriteBack() const noexcept
{
    return (outer != nullptr ? outer : this)->leftToWriteBack;
}

void QuorAudioProcessor::ParameterRestoreScope::restoresMorphPosition (float percent)
{
    (outer != nullptr ? outer : this)->morphPosition = percent;
}

void QuorAudioProcessor::ParameterRestoreScope::restoresMorphPositionOf (juce::ValueTree& tree)
{
    auto* parameter = processor.morphPosParameter;

    if (parameter == nullptr)
        return;

    // As the parameter tree takes it: the entry's value, or the default for an entry without one
    // or no entry at all.
    const juce::Identifier idProperty ("id"), valueProperty ("value");
    auto entry = tree.getChildWithProperty (idProperty, parameter->paramID);
    const auto fallback = parameter->convertFrom0to1 (parameter->getDefaultValue());
    restoresMorphPosition (static_cast<float> (entry.getProperty (valueProperty, fallback)));

    if (! leavesMorphPositionToWriteBack())
        return;

    // The tree sets a parameter only when its value differs from the one the tree last saw.
    if (! entry.isValid())
    {
        entry = juce::ValueTree ("PARAM");
        entry.setProperty (idProperty, parameter->paramID, nullptr);
        tree.appendChild (entry, nullptr);
    }

    entry.setProperty (valueProperty, processor.morphPosParam->load(), nullptr);
}

void QuorAudioProcessor::setMorphLeftToWriteBack()
{
    if (const auto left = morphLeftToWriteBack.exchange (0); left != 0)
        setMorphPercent (std::bit_cast<float> (static_cast<juce::uint32> (left)));
}

void QuorAudioProcessor::writeBackSweptPosition()
{
    sweepWriteBackInFlight.store (true);

    // A restore that began during this block may be what switched the sweep off; its position
    // stands.
    if (! isParameterRestoreUnderWay() && ! parametersRestored.load())
        setMorphPercent (liveMorphPercent.load());

    sweepWriteBackInFlight.store (false);

    // A restore that began while the write was in flight left its position here, unless it ended
    // after the flag went down and set it itself; one still under way does the same as it ends.
    for (int i = 0; i < maxLeftPositionsPerWriteBack; ++i)
    {
        if (morphLeftToWriteBack.load() == 0 || isParameterRestoreUnderWay())
            break;

        sweepWriteBackInFlight.store (true);

        if (! isParameterRestoreUnderWay())
            setMorphLeftToWriteBack();

        sweepWriteBackInFlight.store (false);
    }
}
