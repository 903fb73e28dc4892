#pragma once

#include <windows.h>

// What the worker reads of the keyboard before each press. A key down sent while the user still holds
// a modifier of one of the program's hotkeys (the Ctrl of the Ctrl + F12 that started repeating, say)
// reaches the application as a chord: Ctrl + S saves, Ctrl + W closes a tab. A test can hold a
// modifier of its own instead.
class IKeyState {
public:
    virtual ~IKeyState() = default;
    // Whether a modifier of `modifiers` (RegisterHotKey's MOD_ALT, MOD_CONTROL, MOD_SHIFT) is down.
    virtual bool IsAnyDown(UINT modifiers) = 0;
    // From Watch(true) until Watch(false), keyboard input ends the pause's WaitUntilInput, so that a
    // release is seen when it happens. Returns false when the system will not tell.
    virtual bool Watch(bool on) = 0;
};

// The system's key state, as the input stream has it now, and its raw input, read by a hidden
// window of the calling thread (the worker's) that exists only while watching.
class CSystemKeyState : public IKeyState {
public:
    CSystemKeyState() = default;
    ~CSystemKeyState() override;
    CSystemKeyState(const CSystemKeyState&) = delete;
    CSystemKeyState& operator=(const CSystemKeyState&) = delete;

    bool IsAnyDown(UINT modifiers) override;
    bool Watch(bool on) override;

private:
    HWND m_hWnd = nullptr;
};
