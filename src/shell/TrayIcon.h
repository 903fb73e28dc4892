#pragma once

#include <windows.h>
#include <shellapi.h>

#include <functional>
#include <memory>

// The notification-area icon, asked for on a thread of its own: the shell answers each request in
// its own time (on Windows it may keep the caller up to about 4 s) and refuses requests while it is
// busy or not yet up at log-on. The user-interface thread only hands requests over, so its hotkeys
// and dialog never wait on the shell.
class CTrayIcon {
public:
    // How the shell is asked; a test plays one of its own.
    using Notify = std::function<BOOL(DWORD message, NOTIFYICONDATAW& data)>;

    // A refused icon is asked for again after `firstRetryMs`, then after twice as long each time it
    // is refused again, up to `lastRetryMs`: a shell that refuses for an hour is asked 60-odd times.
    explicit CTrayIcon(Notify notify = ShellNotifyIcon, DWORD firstRetryMs = 1000, DWORD lastRetryMs = 60000);
    // Asks for the icon's removal as Remove does, without waiting for it.
    ~CTrayIcon();
    CTrayIcon(const CTrayIcon&) = delete;
    CTrayIcon& operator=(const CTrayIcon&) = delete;

    // Asks for the icon, once; it is asked for until the shell takes it, and never again after that.
    void Add(const NOTIFYICONDATAW& data);
    // The taskbar was created anew (Explorer restarted) and every icon went with the old one: the
    // icon, if it was asked for, is asked for again at once.
    void AddAgain();
    // Removes the icon if the shell has it and ends the thread; waits for that at most `timeoutMs`
    // and returns whether it is done.
    bool Remove(DWORD timeoutMs);

    static BOOL ShellNotifyIcon(DWORD message, NOTIFYICONDATAW& data);

    struct Shared;

private:
    std::shared_ptr<Shared> m_shared;
    HANDLE m_hThread = nullptr;
};
