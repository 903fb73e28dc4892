#pragma once

#include <windows.h>

#include "KeyOutput.h"
#include "Pause.h"

// What one press sent, and when the key went down.
struct Press {
    bool down = false;  // the system took the key down
    bool up = false;    // ... and the key up; a key down without it leaves the key down
    LONGLONG at = 0;
};

// Sends key down, holds it 100 ms, sends key up, both flagged as extended when `extended`. No
// modifier is pressed with it. A cancelled pause cuts the hold short, but the key always goes up
// again. A key down the system refused is not held and owes no key up. Sends nothing for 0.
Press PressKey(BYTE vk, bool extended, IKeyOutput& output, IPause& pause);

// One press into the system input stream; false for 0.
bool PressKey(BYTE vk, bool extended = false);
