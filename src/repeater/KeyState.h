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
    // release is seen when it happens; Watch(true) again takes in what woke the last wait, and
    // IsAnyDown then goes by it. Returns false when the system will not tell.
    virtual bool Watch(bool on) = 0;
    // Gets ready to watch, ahead of the next Watch(true): for a moment when there is nothing else to do.
    virtual void Prepare() = 0;
};

// The system's key state, as the input stream has it now, and its raw input, read by a hidden
// window of the thread that uses this object (the worker's), asked for only while watching. Under
// Wine, making the window takes a millisecond or more, and so does a thread's end while it has one:
// it is made by Prepare, or when first needed, and let go when watching ends.
class CSystemKeyState : public IKeyState {
public:
    CSystemKeyState() = default;
    ~CSystemKeyState() override;
    CSystemKeyState(const CSystemKeyState&) = delete;
    CSystemKeyState& operator=(const CSystemKeyState&) = delete;

    bool IsAnyDown(UINT modifiers) override;
    bool Watch(bool on) override;
    void Prepare() override;

private:
    void TakeIn(const MSG& msg);

    HWND m_hWnd = nullptr;
    bool m_bWatching = false;
    // The modifiers (MOD_*) whose key went down or up since watching began, and those of them that
    // went up last. The input itself says so first: under Wine the key state follows it only once
    // every low-level hook has seen it, milliseconds later.
    UINT m_uSeen = 0;
    UINT m_uUp = 0;
};
