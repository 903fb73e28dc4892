#include "SettingsSaver.h"

#include <optional>

namespace {

struct Job {
    CConfig config;
    CSetting setting;
    unsigned long long number;
};

// Waits on `condition` until `done` holds or `timeoutMs` has passed; returns whether it holds.
template <typename Done>
bool WaitFor(CONDITION_VARIABLE& condition, CRITICAL_SECTION& lock, DWORD timeoutMs, Done done) {
    const ULONGLONG end = ::GetTickCount64() + timeoutMs;
    while (!done()) {
        const ULONGLONG now = ::GetTickCount64();
        if (timeoutMs != INFINITE && now >= end)
            return false;
        ::SleepConditionVariableCS(&condition, &lock, timeoutMs == INFINITE ? INFINITE : static_cast<DWORD>(end - now));
    }
    return true;
}

}  // namespace

struct CSettingsSaver::Shared {
    Shared() {
        ::InitializeCriticalSection(&lock);
        ::InitializeConditionVariable(&changed);
    }
    ~Shared() { ::DeleteCriticalSection(&lock); }

    CRITICAL_SECTION lock;
    CONDITION_VARIABLE changed;
    std::optional<Job> pending;
    unsigned long long asked = 0;  // saves asked for so far
    unsigned long long ended = 0;  // the number of the last save made or refused, or replaced by it
    bool failed = false;
    bool ending = false;
};

namespace {

// Makes the save, outside the lock, and records how it ended; called and returns with the lock held.
void MakeSave(CSettingsSaver::Shared& shared, const Job& job) {
    ::LeaveCriticalSection(&shared.lock);
    const bool saved = job.config.Save(job.setting);
    ::EnterCriticalSection(&shared.lock);
    shared.failed = !saved;
    shared.ended = job.number;
    ::WakeAllConditionVariable(&shared.changed);
}

DWORD WINAPI SaverThreadProc(LPVOID param) {
    // The thread keeps the shared state alive, also when the saver gave up waiting for it.
    const std::unique_ptr<std::shared_ptr<CSettingsSaver::Shared>> owned(
        static_cast<std::shared_ptr<CSettingsSaver::Shared>*>(param));
    CSettingsSaver::Shared& shared = **owned;
    ::EnterCriticalSection(&shared.lock);
    for (;;) {
        WaitFor(shared.changed, shared.lock, INFINITE, [&] { return shared.pending || shared.ending; });
        if (!shared.pending)
            break;
        const Job job = std::move(*shared.pending);
        shared.pending.reset();
        MakeSave(shared, job);
    }
    ::LeaveCriticalSection(&shared.lock);
    return 0;
}

}  // namespace

CSettingsSaver::CSettingsSaver() : m_shared(std::make_shared<Shared>()) {}

CSettingsSaver::~CSettingsSaver() {
    if (m_hThread == nullptr)
        return;
    ::EnterCriticalSection(&m_shared->lock);
    m_shared->ending = true;
    ::WakeAllConditionVariable(&m_shared->changed);
    ::LeaveCriticalSection(&m_shared->lock);
    ::CloseHandle(m_hThread);
}

void CSettingsSaver::Start() {
    if (m_hThread != nullptr)
        return;
    auto* param = new std::shared_ptr<Shared>(m_shared);
    m_hThread = ::CreateThread(nullptr, 0, SaverThreadProc, param, 0, nullptr);
    if (m_hThread == nullptr)
        delete param;
}

void CSettingsSaver::Save(const CConfig& config, const CSetting& setting) {
    Start();
    ::EnterCriticalSection(&m_shared->lock);
    const Job job{config, setting, ++m_shared->asked};
    // Without a thread of its own the save is made here: late is better than lost.
    if (m_hThread == nullptr)
        MakeSave(*m_shared, job);
    else
        m_shared->pending = job;
    ::WakeAllConditionVariable(&m_shared->changed);
    ::LeaveCriticalSection(&m_shared->lock);
}

bool CSettingsSaver::Flush(DWORD timeoutMs) {
    ::EnterCriticalSection(&m_shared->lock);
    const unsigned long long asked = m_shared->asked;
    const bool flushed =
        WaitFor(m_shared->changed, m_shared->lock, timeoutMs, [&] { return m_shared->ended >= asked; });
    ::LeaveCriticalSection(&m_shared->lock);
    return flushed;
}

bool CSettingsSaver::Finish(DWORD timeoutMs) {
    // The thread ends by itself rather than with the process, where ending it would lengthen the exit.
    ::EnterCriticalSection(&m_shared->lock);
    m_shared->ending = true;
    ::WakeAllConditionVariable(&m_shared->changed);
    ::LeaveCriticalSection(&m_shared->lock);
    return Flush(timeoutMs);
}

bool CSettingsSaver::Failed() const {
    ::EnterCriticalSection(&m_shared->lock);
    const bool failed = m_shared->failed;
    ::LeaveCriticalSection(&m_shared->lock);
    return failed;
}
