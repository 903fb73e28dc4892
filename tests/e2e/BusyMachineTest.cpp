#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/Inject.h"
#include "support/KeyRecorder.h"
#include "support/ProgramFacts.h"
#include "support/Pump.h"
#include "support/Scratch.h"
#include "support/TapwrenProcess.h"

// The program repeating while the rest of the machine is slow to answer it: a save that takes seconds,
// a shell that answers each request late and refuses it. The hotkeys are plain keys typed into the
// input stream (see kPlainStop), the key is F8, back to back.
namespace {

// How long a press may be seen held, and how late a stop may take effect, on a busy machine: a
// press is held 100 ms and a stop is seen at the next press at the latest; a program that waits on
// the disk or the shell holds and stops seconds late.
constexpr double kLongestHoldMs = 400;
constexpr double kLatestStopMs = 400;

// What the hook saw of the program's presses around a stop typed at `stopAt`.
struct Seen {
    std::vector<double> holds;
    double lastDownAfterStop = -1;  // ms from the stop to the last key down after it, or -1
    size_t downsBetween(double from, double to) const {
        return static_cast<size_t>(
            std::count_if(downs.begin(), downs.end(), [&](double d) { return d >= from && d < to; }));
    }
    std::vector<double> downs;
};

Seen SeenAround(const std::vector<KeyEvent>& events, double stopAt) {
    Seen seen;
    const std::vector<KeyEvent> presses = OfKeys(events, {VK_F8});
    seen.holds = Holds(presses, VK_F8);
    seen.downs = DownTimes(presses, VK_F8);
    for (double down : seen.downs) {
        if (down > stopAt)
            seen.lastDownAfterStop = down - stopAt;
    }
    return seen;
}

// A stand-in for the notification area: a top-level window of the class the shell's requests go to,
// on a thread of its own, which answers each request 1.5 s late and refuses it. Under Wine the first
// such window found is the one asked, and a new one comes first.
class CSlowShell {
public:
    CSlowShell() : m_thread([this] { Run(); }) {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_bReady)
            m_ready.wait(lock);
    }
    ~CSlowShell() {
        ::PostThreadMessageW(m_threadId, WM_QUIT, 0, 0);
        m_thread.join();
    }
    CSlowShell(const CSlowShell&) = delete;
    CSlowShell& operator=(const CSlowShell&) = delete;

    bool Ready() const { return m_hWnd != nullptr; }
    // When each request came.
    std::vector<double> Requests() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_requests;
    }

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_COPYDATA) {
            auto* shell = reinterpret_cast<CSlowShell*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
            {
                std::lock_guard<std::mutex> lock(shell->m_mutex);
                shell->m_requests.push_back(CKeyRecorder::NowMs());
            }
            ::Sleep(1500);
            return FALSE;
        }
        return ::DefWindowProcW(window, message, wParam, lParam);
    }

    void Run() {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = WindowProc;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = L"Shell_TrayWnd";
        ::RegisterClassW(&wc);
        HWND window = ::CreateWindowExW(WS_EX_TOOLWINDOW, wc.lpszClassName, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                        wc.hInstance, nullptr);
        if (window != nullptr)
            ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_hWnd = window;
            m_threadId = ::GetCurrentThreadId();
            m_bReady = true;
        }
        m_ready.notify_all();
        MSG msg;
        while (::GetMessageW(&msg, nullptr, 0, 0) > 0)
            ::DispatchMessageW(&msg);
        if (window != nullptr)
            ::DestroyWindow(window);
        ::UnregisterClassW(wc.lpszClassName, wc.hInstance);
    }

    std::mutex m_mutex;
    std::condition_variable m_ready;
    bool m_bReady = false;
    HWND m_hWnd = nullptr;
    DWORD m_threadId = 0;
    std::vector<double> m_requests;
    std::thread m_thread;
};

class BusyMachineTest : public testing::Test {
protected:
    BusyMachineTest() : m_dir(testing::UnitTest::GetInstance()->current_test_info()->name()), m_app(m_dir.Path()) {}

    size_t Downs() const { return DownTimes(m_recorder.Events(), VK_F8).size(); }
    bool Exists(const wchar_t* name) const {
        return ::GetFileAttributesW(m_dir.File(name).c_str()) != INVALID_FILE_ATTRIBUTES;
    }
    // Starts repeating F8 with the start/stop hotkey and waits for two presses.
    void StartRepeating() {
        SettleKeyboardAfterFocusMoved();
        InjectCombo(kPlainStop);
        ASSERT_TRUE(PumpUntil([&] { return Downs() >= 2; }, 10000));
    }
    // Types the start/stop hotkey and returns when.
    double Stop() {
        const double at = CKeyRecorder::NowMs();
        InjectCombo(kPlainStop);
        return at;
    }

    CScratchDir m_dir;
    CTapwrenProcess m_app;
    CKeyRecorder m_recorder;
};

}  // namespace

TEST_F(BusyMachineTest, SaveThatTakesSecondsHoldsNoKeyLongerAndDelaysNoStop) {
    // A settings file that a user's notes made 32 MB: the profile functions rewrite it whole at each
    // of a save's five writes, which takes seconds, as a disk waking up or a network share would.
    std::string file = ConfigWithPlainHotKeys(VK_F8, VK_F7, 0) + "[notes]\r\n";
    const std::string line = "=a line of the user's notes, kept in the settings file by hand\r\n";
    for (int i = 0; file.size() < 32 * 1024 * 1024; ++i)
        file += "note" + std::to_string(i) + line;
    ASSERT_TRUE(WriteBytes(m_dir.File(L"cfg.ini"), file));
    ASSERT_TRUE(m_app.Start());
    StartRepeating();
    m_app.SetHotKey(IDC_HOTKEY_KEY2, VK_F9);
    // The sync as the program's timer runs it; the save is under way once its copy is there.
    ::PostMessageW(m_app.Dialog(), WM_TIMER, SYNC_TIMER_ID, 0);
    ASSERT_TRUE(PumpUntil([&] { return Exists(L"cfg.ini.tmp"); }, 10000)) << "no save began";
    const double saving = CKeyRecorder::NowMs();
    PumpFor(1000);
    const double stopAt = Stop();
    const bool savingAtStop = Exists(L"cfg.ini.tmp");
    ASSERT_TRUE(PumpUntil([&] { return !Exists(L"cfg.ini.tmp"); }, 60000)) << "the save never ended";
    WatchFor(300);
    ASSERT_TRUE(savingAtStop) << "the save ended within a second: too quick to show anything here";

    const Seen seen = SeenAround(m_recorder.Events(), stopAt);
    EXPECT_GE(seen.downsBetween(saving, stopAt), 3u) << "the presses stopped while the settings were saved";
    ASSERT_FALSE(seen.holds.empty());
    EXPECT_LT(*std::max_element(seen.holds.begin(), seen.holds.end()), kLongestHoldMs);
    EXPECT_LT(seen.lastDownAfterStop, kLatestStopMs) << "the stop came late";
    EXPECT_TRUE(EveryDownHasItsUp(OfKeys(m_recorder.Events(), {VK_F8})));

    EXPECT_GE(m_app.CloseWith(WM_CLOSE, 0, 0, 60000), 0);
    const std::string saved = m_dir.Bytes(L"cfg.ini");
    EXPECT_NE(saved.substr(0, 80).find("key2=120\r\n"), std::string::npos) << saved.substr(0, 80);
    EXPECT_EQ(saved.size(), file.size()) << "the notes did not survive the saves whole";
}

TEST_F(BusyMachineTest, ShellThatAnswersLateAndRefusesDelaysNoStopAndIsAskedLessAndLessOften) {
    ASSERT_TRUE(WriteBytes(m_dir.File(L"cfg.ini"), ConfigWithPlainHotKeys(VK_F8, VK_F7, 0)));
    ASSERT_TRUE(m_app.Start());
    CSlowShell shell;
    ASSERT_TRUE(shell.Ready());
    StartRepeating();
    // Explorer restarted: the program asks the new, slow one for its icon.
    const double created = CKeyRecorder::NowMs();
    ::PostMessageW(m_app.Dialog(), ::RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return !shell.Requests().empty(); }, 5000)) << "the shell was not asked";
    PumpFor(300);  // inside the shell's answer
    const double stopAt = Stop();
    WatchFor(600);
    const Seen seen = SeenAround(m_recorder.Events(), stopAt);
    ASSERT_FALSE(seen.holds.empty());
    EXPECT_LT(*std::max_element(seen.holds.begin(), seen.holds.end()), kLongestHoldMs);
    EXPECT_LT(seen.lastDownAfterStop, kLatestStopMs) << "the stop came late";

    // Refused, the icon is asked for again 1 s after the answer, then 2 s, then 4 s...
    PumpUntil(nullptr, 10500 - (CKeyRecorder::NowMs() - created));
    const std::vector<double> requests = shell.Requests();
    ASSERT_GE(requests.size(), 3u) << "a refused icon was not asked for again";
    EXPECT_LE(requests.size(), 4u) << "asked for over and over";
    EXPECT_GE((requests[2] - requests[1]) - (requests[1] - requests[0]), 500) << "no back-off";
}
