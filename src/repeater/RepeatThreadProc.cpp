#include "RepeatThreadProc.h"

#include "PressKey.h"
#include "common/Cycle.h"

namespace {

// A key whose key up the system refused: it is down for every application until one goes out.
struct OwedKeyUp {
    BYTE vk = 0;
    bool extended = false;
};

// Sends the owed key up, if any; returns whether none is owed any more.
bool SendOwedKeyUp(IKeyOutput& output, OwedKeyUp& owed) {
    if (owed.vk != 0 && output.KeyUp(owed.vk, owed.extended))
        owed.vk = 0;
    return owed.vk == 0;
}

// Waits while the user holds a modifier of one of the program's hotkeys, so that the press does not
// join the hotkey being typed in a chord. Other modifiers (Shift held to sprint in a game) are the
// user's business and hold nothing back. Returns false, at once, when repeating stops or the worker
// is ending meanwhile: that press is not made. `waited` tells whether the press was held back at all.
// The keyboard may still be watched on return, so that nothing but the look itself stands between
// the release and the press: the caller stops watching after the press.
bool WaitForHotKeyModifiersUp(IRepeaterState& state, IKeyState& keys, bool& waited) {
    waited = false;
    if (!keys.IsAnyDown(state.HotKeyModifiers()))
        return true;
    IPause& pause = state.Pause();
    // Watching starts before the next look, so that a release just after it still wakes the wait.
    const bool told = keys.Watch(true);
    LONGLONG next = kModifierFirstLookMs;
    while (keys.IsAnyDown(state.HotKeyModifiers())) {
        waited = true;
        const LONGLONG look = pause.Now() + pause.Ticks(told ? next : kModifierPollMs);
        next = next * 2 < kModifierBackstopMs ? next * 2 : kModifierBackstopMs;
        if (!pause.WaitUntilInput(look) || !state.IsRunning() || !state.IsAlive()) {
            keys.Watch(false);
            return false;
        }
        if (told)
            keys.Watch(true);  // takes in what woke the wait
    }
    return true;
}

}  // namespace

DWORD RunRepeater(IRepeaterState& state, IKeyOutput& output, IKeyState& keys) {
    IPause& pause = state.Pause();
    OwedKeyUp owed;
    // When the coming cycle is due. Cycles follow a fixed schedule so that the time spent sending
    // input does not add up over many presses; once the worker is a whole cycle behind (or was idle),
    // the schedule starts again from now instead of pressing in a burst.
    LONGLONG due = 0;
    LONGLONG period = 0;
    bool ran = false;
    while (state.IsAlive()) {
        if (!state.IsRunning()) {
            // Stopped with the start/stop hotkey, whose modifier the next start will most likely have
            // down too: watching for its release is made ready now rather than when it is needed.
            if (ran)
                keys.Prepare();
            const bool wait = SendOwedKeyUp(output, owed)
                                  ? pause.WaitForWake()
                                  : pause.WaitUntil(pause.Now() + pause.Ticks(kOwedKeyUpRetryMs));
            if (!wait)
                break;
            due = 0;
            continue;
        }
        if (VirtualKeyOf(state.CurrentKey()) == 0 && owed.vk == 0 &&
            CycleMilliseconds(false, state.Interval()) < kShortestEmptyCycleMs) {
            if (!pause.WaitForWake())
                break;
            due = 0;
            continue;
        }
        ran = true;
        bool waited = false;
        if (VirtualKeyOf(state.CurrentKey()) != 0 && !WaitForHotKeyModifiersUp(state, keys, waited))
            continue;
        if (pause.IsCancelled())
            break;
        const LONGLONG now = pause.Now();
        // A press that waited for the user's modifiers starts the schedule afresh, from its key down.
        const bool onSchedule = !waited && due != 0 && now - due <= period;
        LONGLONG start = onSchedule ? due : now;
        // Read after the wait, so that a switch made with the modifiers still down applies to this press;
        // the interval as the key goes down applies to the pause after this press.
        const KeyValue key = state.CurrentKey();
        const std::int32_t interval = state.Interval();
        // No key goes down while another is still owed its key up: the application would see both down.
        if (SendOwedKeyUp(output, owed)) {
            const Press press = PressKey(VirtualKeyOf(key), IsExtendedKey(key), output, pause);
            if (press.down && !press.up)
                owed = {VirtualKeyOf(key), IsExtendedKey(key)};
            // A schedule starting afresh starts when the key went down, so a slow first key down does
            // not shorten the first cycle.
            if (press.down && !onSchedule)
                start = press.at;
        }
        keys.Watch(false);
        // A refused press still takes its cycle: repeating into a locked workstation is no busy loop.
        period = pause.Ticks(CycleMilliseconds(VirtualKeyOf(key) != 0, interval));
        due = start + period;
        pause.WaitUntil(due);
    }
    for (int i = 0; !SendOwedKeyUp(output, owed) && i < kFinalKeyUpTries; ++i)
        pause.Rest(kFinalKeyUpRetryMs);
    return 0;
}

DWORD WINAPI RepeatThreadProc(LPVOID param) {
    IRepeaterState& state = *static_cast<IRepeaterState*>(param);
    CSystemKeyOutput output;
    CSystemKeyState keys;
    const DWORD result = RunRepeater(state, output, keys);
    // The teardown goes on from here while this thread lets go of its window, or the process ends it.
    state.Pause().Ended();
    return result;
}
