/*
 * Keeps the notification-area icon asked for on a worker thread. Add copies the icon into the
 * shared state and starts the thread, which calls notify outside the lock and asks again after
 * each refusal. AddAgain makes the thread ask again at once. Remove sets removing; the thread then
 * deletes a shown icon, sets removed and wakes the waiter. The thread holds its own shared_ptr
 * copy, so the state outlives the object if Remove stops waiting.
 */
#include "TrayIcon.h"

#include <algorithm>

struct CTrayIcon::Shared {
    Shared(Notify n, DWORD first, DWORD last) : notify(std::move(n)), firstRetryMs(first), lastRetryMs(last) {
        ::InitializeCriticalSection(&lock);
        ::InitializeConditionVariable(&changed);
    }
    ~Shared() { ::DeleteCriticalSection(&lock); }

    const Notify notify;
    const DWORD firstRetryMs;
    const DWORD lastRetryMs;
    CRITICAL_SECTION lock;
    CONDITION_VARIABLE changed;
    NOTIFYICONDATAW data = {};
    bool shown = false;   // the shell took the icon
    bool askNow = false;  // asked for and not yet tried, or the taskbar is new
    bool removing = false;
    bool removed = false;
    ULONGLONG retryAt = 0;  // when a refused icon is asked for again
    DWORD retryMs = 0;      // the wait after the next refusal
};

namespace {

DWORD WINAPI TrayThreadProc(LPVOID param) {
    // Takes over the heap-allocated shared_ptr that Add made, and frees it when the thread
    // returns.
    const std::unique_ptr<std::shared_ptr<CTrayIcon::Shared>> owned(
        static_cast<std::shared_ptr<CTrayIcon::Shared>*>(param));
    CTrayIcon::Shared& s = **owned;
    ::EnterCriticalSection(&s.lock);
    while (!s.removing) {
        const ULONGLONG now = ::GetTickCount64();
        if (!s.shown && (s.askNow || (s.retryAt != 0 && now >= s.retryAt))) {
            s.askNow = false;
            NOTIFYICONDATAW data = s.data;
            ::LeaveCriticalSection(&s.lock);
            // Called outside the lock, so AddAgain and Remove never wait on the shell's answer.
            const bool taken = s.notify(NIM_ADD, data) != FALSE;
            ::EnterCriticalSection(&s.lock);
            // A new taskbar meanwhile makes the answer of the old one moot: askNow asks the new one.
            if (s.askNow)
                continue;
            s.shown = taken;
            // With the defaults a refusal retries after 1000 ms, then 2000, then 4000, and so on,
            // capped at 60000.
            s.retryAt = taken ? 0 : ::GetTickCount64() + s.retryMs;
            s.retryMs = std::min(s.retryMs * 2, s.lastRetryMs);
            continue;
        }
        // The branch above has handled now >= retryAt, so retryAt - now is positive. With no retry
        // pending, the thread sleeps until woken.
        const DWORD wait = !s.shown && s.retryAt != 0 ? static_cast<DWORD>(s.retryAt - now) : INFINITE;
        ::SleepConditionVariableCS(&s.changed, &s.lock, wait);
    }
    const bool shown = s.shown;
    // Copied under the lock so the delete can run outside it.
    NOTIFYICONDATAW data = s.data;
    ::LeaveCriticalSection(&s.lock);
    if (shown)
        s.notify(NIM_DELETE, data);
    ::EnterCriticalSection(&s.lock);
    s.removed = true;
    ::WakeAllConditionVariable(&s.changed);
    ::LeaveCriticalSection(&s.lock);
    return 0;
}

}  // namespace

CTrayIcon::CTrayIcon(Notify notify, DWORD firstRetryMs, DWORD lastRetryMs)
    : m_shared(std::make_shared<Shared>(std::move(notify), firstRetryMs, lastRetryMs)) {}

CTrayIcon::~CTrayIcon() {
    // A zero timeout sets removing and wakes the thread, but returns without sleeping.
    Remove(0);
    if (m_hThread != nullptr)
        ::CloseHandle(m_hThread);
}

BOOL CTrayIcon::ShellNotifyIcon(DWORD message, NOTIFYICONDATAW& data) {
    return ::Shell_NotifyIconW(message, &data);
}

void CTrayIcon::Add(const NOTIFYICONDATAW& data) {
    if (m_hThread != nullptr)
        return;
    // Written without the lock, because no thread exists yet.
    m_shared->data = data;
    m_shared->askNow = true;
    m_shared->retryMs = m_shared->firstRetryMs;
    auto* param = new std::shared_ptr<Shared>(m_shared);
    m_hThread = ::CreateThread(nullptr, 0, TrayThreadProc, param, 0, nullptr);
    // With no thread, AddAgain and Remove do nothing, and a later Add tries again.
    if (m_hThread == nullptr)
        delete param;
}

void CTrayIcon::AddAgain() {
    if (m_hThread == nullptr)
        return;
    ::EnterCriticalSection(&m_shared->lock);
    m_shared->shown = false;
    m_shared->askNow = true;
    m_shared->retryMs = m_shared->firstRetryMs;
    ::WakeAllConditionVariable(&m_shared->changed);
    ::LeaveCriticalSection(&m_shared->lock);
}

bool CTrayIcon::Remove(DWORD timeoutMs) {
    if (m_hThread == nullptr)
        return true;
    const ULONGLONG end = ::GetTickCount64() + timeoutMs;
    ::EnterCriticalSection(&m_shared->lock);
    m_shared->removing = true;
    ::WakeAllConditionVariable(&m_shared->changed);
    for (ULONGLONG now = ::GetTickCount64(); !m_shared->removed && now < end; now = ::GetTickCount64())
        ::SleepConditionVariableCS(&m_shared->changed, &m_shared->lock, static_cast<DWORD>(end - now));
    const bool removed = m_shared->removed;
    ::LeaveCriticalSection(&m_shared->lock);
    return removed;
}
