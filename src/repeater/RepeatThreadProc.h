#pragma once

#include <windows.h>

#include "KeyOutput.h"
#include "KeyState.h"
#include "RepeaterState.h"

// While a press waits for a hotkey's modifier to be let go, the release itself wakes the worker, and
// what the system reported of it decides. The keyboard's state is looked at again too, 1 ms after
// the wait began, then after twice as long each time up to a second, for a release the system
// reported before the worker asked for reports or never reported (one let go on a secure desktop);
// where it reports nothing at all, every 5 ms. The looks end waits for input, which on Windows end
// on its timer tick (15.6 ms by default) rather than the millisecond. Each look costs as much
// processor time as a press, so a modifier held for minutes is looked at once a second.
constexpr LONGLONG kModifierFirstLookMs = 1;
constexpr LONGLONG kModifierBackstopMs = 1000;
constexpr LONGLONG kModifierPollMs = 5;
// A cycle shorter than this with no key to press is not run at all: the worker waits for a change
// (a switch, a stop, a new interval) instead of waking a thousand times a second for nothing.
constexpr LONGLONG kShortestEmptyCycleMs = 10;
// How often a key up that the system refused is sent again while repeating is off, and how long
// the worker keeps sending it once it is ending.
constexpr LONGLONG kOwedKeyUpRetryMs = 100;
constexpr int kFinalKeyUpTries = 20;
constexpr LONGLONG kFinalKeyUpRetryMs = 50;

// The worker's loop: while repeating is on it presses the current key through `output` and pauses
// for the interval, each cycle timed from its own start; a press that falls due while a modifier of
// the program's hotkeys is down waits until it is up. While off it sleeps until woken. A key up the
// system refused is sent again before anything else is pressed, until it goes out. It returns when
// the alive flag clears or the pause is cancelled.
DWORD RunRepeater(IRepeaterState& state, IKeyOutput& output, IKeyState& keys);

// The worker thread. `param` is the main dialog, as its repeater state; the presses go into the
// system input stream.
DWORD WINAPI RepeatThreadProc(LPVOID param);
