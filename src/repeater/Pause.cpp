#include "Pause.h"

#include <algorithm>

#include "common/Ticks.h"

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace {

LONGLONG Frequency() {
    static const LONGLONG frequency = [] {
        LARGE_INTEGER f;
        ::QueryPerformanceFrequency(&f);
        return f.QuadPart;
    }();
    return frequency;
}

template <typename Proc>
Proc NtdllProc(const char* name) {
    return reinterpret_cast<Proc>(reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), name)));
}

// Whether this is Wine rather than Windows: Wine's ntdll names its version.
bool RunsUnderWine() {
    return NtdllProc<FARPROC>("wine_get_version") != nullptr;
}

using RtlWaitOnAddressProc = LONG(WINAPI*)(const volatile void*, const void*, SIZE_T, const LARGE_INTEGER*);
using RtlWakeAddressAllProc = void(WINAPI*)(const void*);

}  // namespace

CPause::CPause(bool allowHighResolution) : CPause(allowHighResolution, RunsUnderWine() ? kSleptUnderWineMs : 0) {}

CPause::CPause(bool allowHighResolution, LONGLONG sleptMs)
    : m_hCancel(::CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      m_hWake(::CreateEventW(nullptr, FALSE, FALSE, nullptr)),
      m_hEnded(::CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      m_hTimer(allowHighResolution
                   ? ::CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS)
                   : nullptr),
      m_llSlept(Ticks(sleptMs)) {}

CPause::~CPause() {
    if (m_hTimer != nullptr)
        ::CloseHandle(m_hTimer);
    ::CloseHandle(m_hEnded);
    ::CloseHandle(m_hWake);
    ::CloseHandle(m_hCancel);
}

LONGLONG CPause::Now() {
    LARGE_INTEGER now;
    ::QueryPerformanceCounter(&now);
    return now.QuadPart;
}

LONGLONG CPause::Ticks(LONGLONG milliseconds) {
    return TicksFromMilliseconds(milliseconds, Frequency());
}

bool CPause::Wait(LONGLONG deadline, bool input) {
    const bool slept = !input && m_llSlept > 0;
    for (;;) {
        if (IsCancelled())
            return false;
        if (slept && deadline - Now() <= m_llSlept) {
            bool asleep = false;
            for (LONGLONG left; (left = deadline - m_llSleptLate - Now()) > 0; asleep = true) {
                if (IsCancelled())
                    return false;
                SleepTicks(left);
            }
            // Only a sleep says how late sleeps end.
            if (asleep)
                Learn(m_llSleptLate, deadline, Frequency() / 2000);  // 0.5 ms
            return true;
        }
        const LONGLONG remaining = (slept ? deadline - m_llSlept : deadline - m_llLate) - Now();
        if (remaining <= 0)
            return true;
        // A wait for input is ended by the input, and a key held on the keyboard repeats 30 times a
        // second: each repeat would set and cancel the timer, two more requests to the system (under
        // Wine, to its server, which the keyboard's own events wait for too).
        const bool timed = m_hTimer != nullptr && !input;
        DWORD waited;
        if (timed) {
            LARGE_INTEGER due;
            // Relative due times are negative, in 100 ns units. A due time that overflowed to a
            // positive number would be a date long past, and the timer would fire at once, over and
            // over, for the whole of a long pause.
            due.QuadPart = -HundredNanosecondsFromTicks(remaining, Frequency());
            ::SetWaitableTimer(m_hTimer, &due, 0, nullptr, nullptr, FALSE);
            const HANDLE handles[] = {m_hCancel, m_hTimer};
            waited = WaitHandles(2, handles, INFINITE, input);
        } else {
            const LONGLONG ms = MillisecondsFromTicks(remaining, Frequency());
            waited = WaitMilliseconds(ms > 0x7FFFFFFE ? 0x7FFFFFFE : static_cast<DWORD>(ms), input);
        }
        if (waited == WAIT_OBJECT_0)
            return false;
        if (waited == WAIT_FAILED) {
            ::Sleep(1);  // never spin if a handle is unusable
            continue;
        }
        if (waited == kInputArrived || waited == kMessageServed) {
            if (timed)
                ::CancelWaitableTimer(m_hTimer);
            if (waited == kInputArrived)
                return !IsCancelled();
            continue;
        }
        if (timed && !slept)
            Learn(m_llLate, deadline, Frequency() / 500);  // 2 ms
    }
}

void CPause::Learn(LONGLONG& late, LONGLONG deadline, LONGLONG limit) {
    // Slowly, and only from small lateness: a long delay (a busy machine) is not the wait's.
    const LONGLONG error = std::clamp(Now() - deadline, -limit, limit);
    late = std::clamp(late + error / 8, LONGLONG{0}, limit);
}

DWORD CPause::WaitMilliseconds(DWORD ms, bool input) {
    return WaitHandles(1, &m_hCancel, ms, input);
}

void CPause::SleepTicks(LONGLONG ticks) {
    // A wait on the cancel flag's address: under Wine a futex wait of this thread's own, to the 100 ns
    // asked for, which Cancel ends at once (Sleep rounds to milliseconds and first gives the
    // processor away).
    static const auto waitOnAddress = NtdllProc<RtlWaitOnAddressProc>("RtlWaitOnAddress");
    const bool notCancelled = false;
    LARGE_INTEGER due;
    due.QuadPart = -HundredNanosecondsFromTicks(ticks, Frequency());
    if (waitOnAddress != nullptr)
        waitOnAddress(&m_bCancelled, &notCancelled, sizeof(notCancelled), &due);
    else
        ::Sleep(1);
}

DWORD CPause::WaitHandles(DWORD count, const HANDLE* handles, DWORD ms, bool input) {
    const DWORD waited = ::MsgWaitForMultipleObjectsEx(count, handles, ms, QS_SENDMESSAGE | (input ? QS_RAWINPUT : 0),
                                                       MWMO_INPUTAVAILABLE);
    if (waited != WAIT_OBJECT_0 + count)
        return waited;
    // The thread's window (the worker's key watch) is sent messages as every window is, a program's
    // broadcast among them: they are served, or their sender would wait for as long as this does.
    MSG msg;
    ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    return input ? kInputArrived : kMessageServed;
}

bool CPause::WaitForWake() {
    const HANDLE handles[] = {m_hCancel, m_hWake};
    for (;;) {
        const DWORD waited = WaitHandles(2, handles, INFINITE, false);
        if (waited == WAIT_OBJECT_0)
            return false;
        if (waited == WAIT_OBJECT_0 + 1)
            return true;
        if (waited == WAIT_FAILED)
            ::Sleep(1);
    }
}

void CPause::Wake() {
    ::SetEvent(m_hWake);
}

void CPause::Cancel() {
    m_bCancelled = true;
    static const auto wakeAll = NtdllProc<RtlWakeAddressAllProc>("RtlWakeAddressAll");
    if (wakeAll != nullptr)
        wakeAll(&m_bCancelled);
    ::SetEvent(m_hCancel);
}

void CPause::WaitForEnd() {
    ::WaitForSingleObject(m_hEnded, INFINITE);
}

bool CPause::IsCancelled() const {
    return m_bCancelled;
}
