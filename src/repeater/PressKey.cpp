#include "PressKey.h"

#include "common/Cycle.h"

Press PressKey(BYTE vk, bool extended, IKeyOutput& output, IPause& pause) {
    Press press;
    if (vk == 0)
        return press;
    const LONGLONG before = pause.Now();
    press.down = output.KeyDown(vk, extended);
    const LONGLONG after = pause.Now();
    if (!press.down)
        return press;
    // A key down is sent within a fraction of a millisecond, and the key is down from the start of
    // the call. A slow one went down only as it ended, and the hold starts from there instead of
    // losing that time: the first input call on a new thread takes 10-30 ms under Wine.
    press.at = after - before > pause.Ticks(1) ? after : before;
    pause.WaitUntil(press.at + pause.Ticks(kHoldMs));
    press.up = output.KeyUp(vk, extended);
    return press;
}

bool PressKey(BYTE vk, bool extended) {
    CPause pause;
    CSystemKeyOutput output;
    return PressKey(vk, extended, output, pause).down;
}
