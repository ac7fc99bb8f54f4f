#include "engine/QuorAudioProcessor.h"

#include <bit>

// Restores of the parameters (any thread, several at once, also from inside a parameter
// notification) and the sweep's write-back of morphPos (audio thread) can overlap, and none may
// wait for another: the audio thread never waits, and a restore made from inside a notification
// would wait for itself. Nor may a restore write morphPos while another thread is inside a
// write-back's notification, because JUCE notifies a parameter's listeners under that parameter's
// lock, held for as long as a listener takes.
//
// - A restore counts itself in. With no other write of morphPos in flight, it writes morphPos with
//   the other parameters, so that a restore overlapping it on another thread wins or loses
//   morphPos as it does every other parameter. Otherwise it leaves its position for later.
// - As a restore ends it counts itself out and takes the next end number, in one step; a position
//   it leaves goes to morphPositionLeft with that number, unless one that ended later is there.
// - Any other write of morphPos raises morphWriteInFlight first and writes only while no restore is
//   under way: the sweep's write-back writes its own position only when no restore has ended since
//   the block began either; a left position is set only when its restore is the last one that
//   ended. So a position left for later never stands over a restore that ended after its own (whose
//   writes of the other parameters came later too), and is never set for a later write-back.
// - Whoever lowers the flag, and every restore as it ends, then looks for a position left with no
//   restore under way, and sets it if it can raise the flag; if it cannot, the writer in flight
//   looks again after lowering the flag.
//
// The stores and loads are sequentially consistent, and each side stores before it loads what the
// other stores (a restore: its count, then the flag; a writer: the flag, then the count; a restore
// ending: its count and position, then the flag; a writer ending: the flag, then the position and
// count). So a restore that writes morphPos itself never meets another writer's notification, and
// a position left is always found by someone with no restore under way.

namespace
{
constexpr juce::uint64 oneRestoreUnderWay = 1;
constexpr juce::uint64 nextEndNumber = juce::uint64 (1) << 32;

juce::uint32 endNumberOf (juce::uint64 packed) noexcept
{
    return static_cast<juce::uint32> (packed >> 32);
}

juce::uint32 restoresUnderWayOf (juce::uint64 packed) noexcept
{
    return static_cast<juce::uint32> (packed);
}

// End numbers wrap after 2^32 restores; of two restores alive at once, the one that ended later is
// less than 2^31 ahead.
bool endedLater (juce::uint32 a, juce::uint32 b) noexcept
{
    return static_cast<juce::int32> (a - b) > 0;
}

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

    processor.restores.fetch_add (oneRestoreUnderWay);
    leavesPosition = processor.morphWriteInFlight.load();
}

QuorAudioProcessor::ParameterRestoreScope::~ParameterRestoreScope()
{
    if (outer != nullptr)
        return;

    if (outermostScopeOfThisThread == this)
        outermostScopeOfThisThread = nullptr;

    // The notice goes up before the count comes down, so a block always sees one of them.
    processor.parametersRestored.exchange (true);
    const auto before = processor.restores.fetch_add (nextEndNumber - oneRestoreUnderWay);

    if (leavesPosition && morphPosition.has_value())
        processor.leaveMorphPosition (endNumberOf (before) + 1, *morphPosition);

    processor.setMorphPositionLeft();
}

bool QuorAudioProcessor::ParameterRestoreScope::leavesMorphPosition() const noexcept
{
    return (outer != nullptr ? outer : this)->leavesPosition;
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

    if (! leavesMorphPosition())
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

void QuorAudioProcessor::leaveMorphPosition (juce::uint32 endNumber, float percent)
{
    const auto mine = (juce::uint64 (endNumber) << 32) | std::bit_cast<juce::uint32> (percent);
    auto present = morphPositionLeft.load();

    // Stands over anything but the position of a restore that ended later. The exchange fails only
    // when another restore ending at the same moment put its own there first.
    while ((present == noMorphPositionLeft || ! endedLater (endNumberOf (present), endNumber))
           && ! morphPositionLeft.compare_exchange_weak (present, mine))
    {
    }
}

void QuorAudioProcessor::setMorphPositionLeft()
{
    // Each round sets one position, left by a restore that ended during the round before; so the
    // rounds end once restores stop ending.
    while (morphPositionLeft.load() != noMorphPositionLeft)
    {
        if (morphWriteInFlight.exchange (true))
            return; // that writer looks again when done

        if (const auto ended = restores.load(); restoresUnderWayOf (ended) == 0)
        {
            // The position of the restore that ended last is set, an earlier one's dropped. One
            // left by a restore that ended since the count was read stays for the next round.
            auto left = morphPositionLeft.load();

            if (left != noMorphPositionLeft && ! endedLater (endNumberOf (left), endNumberOf (ended))
                && morphPositionLeft.compare_exchange_strong (left, noMorphPositionLeft)
                && endNumberOf (left) == endNumberOf (ended))
            {
                setMorphPercent (std::bit_cast<float> (static_cast<juce::uint32> (left)));
                parametersRestored.exchange (true); // the generator takes the position as restored
            }
        }

        morphWriteInFlight.store (false);

        if (restoresUnderWayOf (restores.load()) != 0)
            return; // the last restore to end looks again
    }
}

void QuorAudioProcessor::writeBackSweptPosition()
{
    // Another thread is setting a restored position, which stands.
    if (morphWriteInFlight.exchange (true))
        return;

    // So does the position of a restore under way, or of one that ended during this block (it may
    // be what switched the sweep off).
    if (restoresUnderWayOf (restores.load()) == 0 && ! parametersRestored.load())
        setMorphPercent (liveMorphPercent.load());

    morphWriteInFlight.store (false);

    // Restores that ended while the write was in flight left their positions to it.
    setMorphPositionLeft();
}

bool QuorAudioProcessor::isParameterRestoreUnderWay() const noexcept
{
    return restoresUnderWayOf (restores.load()) != 0;
}
