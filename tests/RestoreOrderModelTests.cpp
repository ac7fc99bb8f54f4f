// An exhaustive model of the morph position's restore handshake (engine/RestoreHandshake.cpp):
// every interleaving of its atomic steps on a few threads, with every notification held as long as
// any other thread likes. Each step below is one load, store or read-modify-write of the real code,
// in its order. The model checks that no thread writes morphPos while another is inside its
// notification (JUCE's parameter lock), but for two restores writing it with their other
// parameters, which meet there as at every parameter; that positions left for later are set in the order their
// restores ended, and a sweep's own position never after a restored one; that the restore that
// ended last stands; that nothing is left behind; and that no thread loops on.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

namespace
{
constexpr int initialMorph = 1;
constexpr int sweptMorph = 5;
constexpr int positionOf (int restore) { return restore * 10; }

enum Violation : std::uint8_t
{
    waitsForAnotherThreadsNotification = 1,
    leftPositionsOutOfOrder = 2,
    sweepWrittenAfterARestoredPosition = 4,
    loopsOn = 8,
    somethingLeftBehind = 16,
    lastEndedRestoreLost = 32,
};

enum class FrameKind : std::uint8_t { restore, setLeft, writeBack };

struct Frame
{
    FrameKind kind;
    std::uint8_t pc = 0;
    std::uint8_t restore = 0; // restore: which one (its position); setLeft: the one whose position was taken
    bool leaves = false;      // restore: leaves its position for later
    std::uint8_t number = 0;  // restore: its end number; setLeft: the last end number, as read
    std::uint8_t taken = 0;   // setLeft: the left position's end number, as read
    std::uint8_t rounds = 0;  // setLeft
};

struct Thread
{
    std::uint8_t restoresToRun = 0;  // one after the other, when the stack is empty
    bool isAudioThread = false;      // runs one block with a sweep's write-back first
    bool blockDone = false;
    std::uint8_t nestedRestores = 0; // audio thread: restores made inside its own notifications, one in each
    std::vector<Frame> stack;
};

struct State
{
    // The processor's atomics: restores (end number, count), the flag, the left position (end
    // number and, standing for its bits, the restore it came from) and parametersRestored.
    std::uint8_t ended = 0, underWay = 0;
    bool writeInFlight = false;
    std::uint8_t left = 0, leftRestore = 0; // 0: none
    bool restoredNotice = false;

    // morphPos and JUCE's lock around its notification.
    int morph = initialMorph;
    std::int8_t lockHolder = -1;
    std::uint8_t lockDepth = 0;
    bool lockHeldByOwnWrite = false; // by a restore's own write

    // What the checks need.
    std::uint8_t begun = 0;             // restores begun, which names them
    std::uint8_t lastEnded = 0;         // the restore that ended last
    bool lastEndedLeft = false;         // and whether it left its position
    bool lastWriteOwn = false;          // the last write of morphPos was a restore's own
    bool anyRestoredWritten = false;
    std::uint8_t newestLeftWritten = 0; // end number
    std::uint8_t violations = 0;

    std::vector<Thread> threads;

    std::string key() const
    {
        std::string k { (char) ended, (char) underWay, (char) writeInFlight, (char) left, (char) leftRestore,
                        (char) restoredNotice, (char) morph, (char) lockHolder, (char) lockDepth, (char) lockHeldByOwnWrite, (char) begun,
                        (char) lastEnded, (char) lastEndedLeft, (char) lastWriteOwn, (char) anyRestoredWritten,
                        (char) newestLeftWritten, (char) violations };

        for (const auto& t : threads)
        {
            k += { '|', (char) t.restoresToRun, (char) t.blockDone, (char) t.nestedRestores };

            for (const auto& f : t.stack)
                k += { (char) f.kind, (char) f.pc, (char) f.restore, (char) f.leaves, (char) f.number, (char) f.taken,
                       (char) f.rounds };
        }

        return k;
    }
};

struct Protocol
{
    bool setsOnlyTheLastEnded = true; // a left position is set only when its restore ended last
};

enum class WriteKind { sweep, restoresOwn, left };

class Model
{
public:
    explicit Model (Protocol p) : protocol (p) {}

    // Explores every interleaving from `start`; returns the violations of the first bad end found
    // (0 when there is none).
    std::uint8_t explore (const State& start)
    {
        seen.clear();
        return search (start);
    }

    size_t statesSeen() const { return seen.size(); }

private:
    std::uint8_t search (const State& s)
    {
        if (! seen.insert (s.key()).second)
            return 0;

        bool anyRan = false;

        for (size_t t = 0; t < s.threads.size(); ++t)
        {
            State next = s;

            if (! step (next, (int) t))
                continue;

            anyRan = true;

            if (const auto bad = search (next))
                return bad;
        }

        return anyRan ? 0 : checkEnd (s);
    }

    static std::uint8_t checkEnd (const State& s)
    {
        auto bad = s.violations;

        if (s.left != 0 || s.writeInFlight || s.underWay != 0 || s.lockHolder != -1)
            bad |= somethingLeftBehind;

        // The restore that ended last stands: its position, or its own write (or that of a restore
        // overlapping it, in JUCE's order as for every parameter), never a position left earlier.
        if (s.ended > 0 && (s.lastEndedLeft ? s.morph != positionOf (s.lastEnded) : ! s.lastWriteOwn))
            bad |= lastEndedRestoreLost;

        return bad;
    }

    // One atomic step of thread t; false when it has nothing left to do.
    bool step (State& s, int t)
    {
        auto& thread = s.threads[(size_t) t];

        if (thread.stack.empty())
        {
            if (thread.isAudioThread && ! thread.blockDone)
            {
                thread.blockDone = true;
                thread.stack.push_back ({ FrameKind::writeBack });
            }
            else if (thread.restoresToRun > 0)
            {
                --thread.restoresToRun;
                thread.stack.push_back ({ FrameKind::restore });
            }
            else
            {
                return false;
            }
        }

        auto& f = thread.stack.back();

        switch (f.kind)
        {
            case FrameKind::restore:   restoreStep (s, t, f); break;
            case FrameKind::setLeft:   setLeftStep (s, t, f); break;
            case FrameKind::writeBack: writeBackStep (s, t, f); break;
        }

        return true;
    }

    static void pop (State& s, int t) { s.threads[(size_t) t].stack.pop_back(); }

    static void call (State& s, int t, FrameKind kind) { s.threads[(size_t) t].stack.push_back ({ kind }); }

    // setMorphPercent: the value is stored, then the listeners are told under the parameter's lock.
    // The audio thread may make a restore inside its notification. Callers set their next step
    // first: the call may grow the thread's stack.
    static void beginWrite (State& s, int t, int value, WriteKind kind, int endNumber = 0)
    {
        // Two restores' own writes on two threads wait for each other as they do at every other
        // parameter; nothing else may wait.
        const bool bothRestoresOwn = kind == WriteKind::restoresOwn && s.lockHeldByOwnWrite;

        if (s.lockHolder != -1 && s.lockHolder != t && ! bothRestoresOwn)
            s.violations |= waitsForAnotherThreadsNotification;

        if (s.lockHolder != t)
            s.lockHeldByOwnWrite = kind == WriteKind::restoresOwn;

        s.lockHolder = (std::int8_t) t;
        ++s.lockDepth;
        s.morph = value;

        if (kind == WriteKind::sweep && s.anyRestoredWritten)
            s.violations |= sweepWrittenAfterARestoredPosition;

        if (kind == WriteKind::left)
        {
            if (endNumber < s.newestLeftWritten)
                s.violations |= leftPositionsOutOfOrder;

            s.newestLeftWritten = (std::uint8_t) endNumber;
        }

        s.anyRestoredWritten = s.anyRestoredWritten || kind != WriteKind::sweep;
        s.lastWriteOwn = kind == WriteKind::restoresOwn;

        if (auto& thread = s.threads[(size_t) t]; thread.isAudioThread && thread.nestedRestores > 0)
        {
            --thread.nestedRestores;
            call (s, t, FrameKind::restore);
        }
    }

    static void endWrite (State& s)
    {
        if (--s.lockDepth == 0)
            s.lockHolder = -1;
    }

    // ParameterRestoreScope: its constructor, the body's write of morphPos, its destructor.
    void restoreStep (State& s, int t, Frame& f)
    {
        switch (f.pc)
        {
            case 0: // restores.fetch_add
                f.restore = ++s.begun;
                ++s.underWay;
                f.pc = 1;
                break;
            case 1: // morphWriteInFlight.load
                f.leaves = s.writeInFlight;
                f.pc = f.leaves ? 4 : 2;
                break;
            case 2:
                f.pc = 3;
                beginWrite (s, t, positionOf (f.restore), WriteKind::restoresOwn);
                break;
            case 3:
                endWrite (s);
                f.pc = 4;
                break;
            case 4: // parametersRestored.exchange
                s.restoredNotice = true;
                f.pc = 5;
                break;
            case 5: // restores.fetch_add: counted out, with the next end number
                f.number = ++s.ended;
                --s.underWay;
                s.lastEnded = f.restore;
                s.lastEndedLeft = f.leaves;
                f.pc = f.leaves ? 6 : 7;
                break;
            case 6: // leaveMorphPosition: the exchange that succeeds, or the load that finds a later one
                if (s.left == 0 || s.left < f.number)
                {
                    s.left = f.number;
                    s.leftRestore = f.restore;
                }
                f.pc = 7;
                break;
            case 7:
                f.pc = 8;
                call (s, t, FrameKind::setLeft);
                break;
            default:
                pop (s, t);
                break;
        }
    }

    // setMorphPositionLeft.
    void setLeftStep (State& s, int t, Frame& f)
    {
        switch (f.pc)
        {
            case 0: // morphPositionLeft.load
                if (s.left == 0)
                    pop (s, t);
                else
                    f.pc = 1;
                break;
            case 1: // morphWriteInFlight.exchange
                if (std::exchange (s.writeInFlight, true))
                    pop (s, t);
                else
                    f.pc = 2;
                break;
            case 2: // restores.load
                f.number = s.ended;
                f.pc = s.underWay == 0 ? 3 : 7;
                break;
            case 3: // morphPositionLeft.load
                f.taken = s.left;
                f.restore = s.leftRestore;
                f.pc = f.taken != 0 && (f.taken <= f.number || ! protocol.setsOnlyTheLastEnded) ? 4 : 7;
                break;
            case 4: // morphPositionLeft.compare_exchange_strong
            {
                const bool took = s.left == f.taken;
                if (took)
                    s.left = s.leftRestore = 0;
                f.pc = took && (f.taken == f.number || ! protocol.setsOnlyTheLastEnded) ? 5 : 7;
                break;
            }
            case 5:
                f.pc = 6;
                beginWrite (s, t, positionOf (f.restore), WriteKind::left, f.taken);
                break;
            case 6: // the end of the write, and parametersRestored.exchange after it
                endWrite (s);
                s.restoredNotice = true;
                f.pc = 7;
                break;
            case 7: // morphWriteInFlight.store
                s.writeInFlight = false;
                f.pc = 8;
                break;
            default: // restores.load
                if (s.underWay != 0)
                {
                    pop (s, t);
                }
                else if (++f.rounds > 12)
                {
                    s.violations |= loopsOn;
                    pop (s, t);
                }
                else
                {
                    f.pc = 0;
                }
                break;
        }
    }

    // A block in which the sweep was switched off: its start, then writeBackSweptPosition.
    void writeBackStep (State& s, int t, Frame& f)
    {
        switch (f.pc)
        {
            case 0: // parametersRestored.exchange (false): a restore ended, no write-back this block
                f.pc = std::exchange (s.restoredNotice, false) ? 10 : 1;
                break;
            case 1: // isParameterRestoreUnderWay
                f.pc = s.underWay != 0 ? 10 : 2;
                break;
            case 2: // morphWriteInFlight.exchange
                f.pc = std::exchange (s.writeInFlight, true) ? 10 : 3;
                break;
            case 3: // restores.load
                f.pc = s.underWay == 0 ? 4 : 7;
                break;
            case 4: // parametersRestored.load
                f.pc = s.restoredNotice ? 7 : 5;
                break;
            case 5:
                f.pc = 6;
                beginWrite (s, t, sweptMorph, WriteKind::sweep);
                break;
            case 6:
                endWrite (s);
                f.pc = 7;
                break;
            case 7: // morphWriteInFlight.store
                s.writeInFlight = false;
                f.pc = 8;
                break;
            case 8:
                f.pc = 10;
                call (s, t, FrameKind::setLeft);
                break;
            default:
                pop (s, t);
                break;
        }
    }

    const Protocol protocol;
    std::unordered_set<std::string> seen;
};

struct Schedule
{
    const char* name;
    std::vector<int> restoresPerThread; // threads that restore, one restore after another
    bool writeBack;                     // an audio thread writes the sweep's position back
    int restoresInsideNotifications;    // made by the audio thread from inside its own notifications
};

State startOf (const Schedule& schedule)
{
    State s;

    for (const int restores : schedule.restoresPerThread)
    {
        Thread restoring;
        restoring.restoresToRun = (std::uint8_t) restores;
        s.threads.push_back (restoring);
    }

    if (schedule.writeBack)
    {
        Thread audio;
        audio.isAudioThread = true;
        audio.nestedRestores = (std::uint8_t) schedule.restoresInsideNotifications;
        s.threads.push_back (audio);
    }

    return s;
}

const Schedule schedules[] = {
    { "two restores on two threads", { 1, 1 }, false, 0 },
    { "two restores in a row against one on another thread", { 2, 1 }, false, 0 },
    { "three restores on three threads", { 1, 1, 1 }, false, 0 },
    { "a press, a state restore and a write-back", { 1, 1 }, true, 0 },
    { "a restore inside the write-back's notification, another thread's restore", { 1 }, true, 1 },
    { "two restores inside notifications, another thread's restore", { 1 }, true, 2 },
    { "a restore inside a notification, another thread's two in a row", { 2 }, true, 1 },
    { "five restores, each inside the notification of the write before", {}, true, 5 },
};
} // namespace

TEST (RestoreOrderModel, EveryInterleavingEndsWithTheRestoreThatEndedLastAndNothingLeft)
{
    for (const auto& schedule : schedules)
    {
        Model model ({});
        const auto bad = model.explore (startOf (schedule));
        EXPECT_EQ (bad, 0) << schedule.name << ": violations " << (int) bad;
        EXPECT_GT (model.statesSeen(), 20u) << schedule.name;
    }
}

// The model is no formality: setting every left position, whichever restore ended last, lets a
// press that ended first overwrite a restore that ended after it, as soon as two restores meet a
// write-back.
TEST (RestoreOrderModel, FindsAPositionLeftEarlierSetOverALaterRestore)
{
    Model model ({ false });
    EXPECT_NE (model.explore (startOf (schedules[3])), 0);
}
