#pragma once

#include <windows.h>

#include <atomic>

// How much of a wait is slept through at its end under Wine (see CPause::m_llSlept): more than its
// server's turn usually takes, and short enough that a sent message (a broadcast to the worker's key
// watch), which the sleep does not serve, waits little.
constexpr LONGLONG kSleptUnderWineMs = 20;

// The worker's clock and its waits, in performance-counter ticks. The worker sees only this, so that
// its rules can be run against a clock of a test's own.
class IPause {
public:
    virtual ~IPause() = default;

    virtual LONGLONG Now() = 0;
    virtual LONGLONG Ticks(LONGLONG milliseconds) = 0;
    // Returns false when cancelled before the deadline; a deadline already past returns at once.
    virtual bool WaitUntil(LONGLONG deadline) = 0;
    // The same, but input to this thread (the raw input of IKeyState::Watch) also ends the wait, which
    // may end up to a timer tick late (15.6 ms on Windows unless a program asked for finer): the input
    // is what it waits for.
    virtual bool WaitUntilInput(LONGLONG deadline) = 0;
    // Blocks until woken or cancelled; returns false when cancelled.
    virtual bool WaitForWake() = 0;
    // Waits `milliseconds` whether cancelled or not: for what must still be done once it is.
    virtual void Rest(LONGLONG milliseconds) = 0;
    // The worker's last act on what it shares: after this it touches nothing but its own.
    virtual void Ended() = 0;
    virtual bool IsCancelled() const = 0;
};

// The real waits: until a deadline on the performance counter, or while idle until woken. Every
// wait ends at once when the pause is cancelled, which only teardown does.
class CPause : public IPause {
public:
    // Uses a high-resolution waitable timer where the system has one (Windows 10 1803 and later),
    // unless `allowHighResolution` is false; otherwise waits in whole milliseconds.
    explicit CPause(bool allowHighResolution = true);
    // The same, with the last `sleptMs` of every wait that input cannot end slept through.
    CPause(bool allowHighResolution, LONGLONG sleptMs);
    ~CPause() override;
    CPause(const CPause&) = delete;
    CPause& operator=(const CPause&) = delete;

    LONGLONG Now() override;
    LONGLONG Ticks(LONGLONG milliseconds) override;
    bool WaitUntil(LONGLONG deadline) override { return Wait(deadline, false); }
    bool WaitUntilInput(LONGLONG deadline) override { return Wait(deadline, true); }
    bool WaitForWake() override;
    void Rest(LONGLONG milliseconds) override { ::Sleep(static_cast<DWORD>(milliseconds)); }
    void Ended() override { ::SetEvent(m_hEnded); }
    bool IsCancelled() const override;

    // Called from the user-interface thread. A wake is kept until the worker waits for one.
    void Wake();
    void Cancel();
    // Waits until the worker has called Ended; its thread may still be letting go of its own things.
    void WaitForEnd();

    bool HasHighResolutionTimer() const { return m_hTimer != nullptr; }

protected:
    // How a wait ended other than by a handle, its time or a failure: input arrived (when asked for),
    // or a message sent to the thread's windows was served meanwhile.
    static constexpr DWORD kInputArrived = 0x10000;
    static constexpr DWORD kMessageServed = 0x10001;

    // The plain wait of `ms` milliseconds on the cancel event (and input, when `input`).
    // A test plays a clock that ticks.
    virtual DWORD WaitMilliseconds(DWORD ms, bool input);
    // A sleep of about `ticks`, which only a cancel ends early: the last stretch of a wait.
    virtual void SleepTicks(LONGLONG ticks);

private:
    bool Wait(LONGLONG deadline, bool input);
    // Moves `late`, what a kind of wait tends to end after its deadline, towards how late the one
    // that just ended did, within 0 to `limit`.
    void Learn(LONGLONG& late, LONGLONG deadline, LONGLONG limit);
    DWORD WaitHandles(DWORD count, const HANDLE* handles, DWORD ms, bool input);

    // Set once teardown has begun, before the cancel event: the worker looks at it before every
    // press and wait, where asking the event would be one more call into the system (under Wine, a
    // request to its server, which the input the worker waits for queues behind).
    std::atomic<bool> m_bCancelled{false};
    HANDLE m_hCancel;  // manual reset: stays set once teardown has begun
    HANDLE m_hWake;    // auto reset: one wake per change of the running flag
    HANDLE m_hEnded;   // manual reset: the worker has ended
    HANDLE m_hTimer;   // null when only the millisecond wait is available
    // How long before its deadline a wait stops waiting on handles and sleeps the rest (0: never).
    // Under Wine a wait on a handle ends only once the Wine server, another process, has had its
    // turn, which anything else asking it delays, while a sleep ends in this thread. On Windows the
    // high-resolution timer is the precise wait and sleeps end on the system's tick, so there the
    // whole wait is on the timer.
    LONGLONG m_llSlept;
    // How late the high-resolution timer's waits tend to end, learnt from the waits so far; each of
    // them aims this much early so that they end on their deadline on average instead of always
    // after it. The plain waits end on the system's tick, late by up to a whole tick: learning from
    // them would only make waits end early.
    LONGLONG m_llLate = 0;
    // The same for the sleeps at the end of a wait, which under Linux end late by the system's timer
    // slack and a halted core's wake-up, some 0.1-0.3 ms: a hold of 100 ms would be 100.2.
    LONGLONG m_llSleptLate = 0;
};
