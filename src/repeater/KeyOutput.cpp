#include "KeyOutput.h"

namespace {

// One keyboard event, as keybd_event makes it, but told whether the system inserted it.
bool Send(BYTE vk, DWORD flags) {
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.wScan = static_cast<BYTE>(::MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
    input.ki.dwFlags = flags;
    return ::SendInput(1, &input, sizeof(input)) == 1;
}

DWORD ExtendedFlag(bool extended) {
    return extended ? KEYEVENTF_EXTENDEDKEY : 0;
}

}  // namespace

bool CSystemKeyOutput::KeyDown(BYTE vk, bool extended) {
    return Send(vk, ExtendedFlag(extended));
}

bool CSystemKeyOutput::KeyUp(BYTE vk, bool extended) {
    return Send(vk, ExtendedFlag(extended) | KEYEVENTF_KEYUP);
}
