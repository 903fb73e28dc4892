#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "shell/TrayIcon.h"
#include "support/KeyRecorder.h"
#include "support/Pump.h"

// The tray icon's thread over a shell of the test's own, which refuses the icon a number of times
// before it takes it. The back-off here starts at 20 ms instead of a second.
namespace {

class CPlayedShell {
public:
    explicit CPlayedShell(int refusals) : m_refusals(refusals) {}

    CTrayIcon::Notify Notify() {
        return [this](DWORD message, NOTIFYICONDATAW&) {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (message == NIM_DELETE) {
                ++m_deletes;
                return TRUE;
            }
            m_adds.push_back(CKeyRecorder::NowMs());
            return static_cast<int>(m_adds.size()) > m_refusals ? TRUE : FALSE;
        };
    }
    std::vector<double> Adds() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_adds;
    }
    int Deletes() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_deletes;
    }

private:
    std::mutex m_mutex;
    const int m_refusals;
    std::vector<double> m_adds;
    int m_deletes = 0;
};

NOTIFYICONDATAW IconData() {
    NOTIFYICONDATAW data = {};
    data.cbSize = sizeof(data);
    data.uID = 128;
    return data;
}

}  // namespace

TEST(TrayIconTest, RefusedIconIsAskedForWithABackOffUntilTakenThenOnlyOnANewTaskbar) {
    CPlayedShell shell(4);
    CTrayIcon tray(shell.Notify(), 20, 80);
    tray.Add(IconData());
    tray.Add(IconData());  // asked for once, however often start-up shows the dialog
    ASSERT_TRUE(PumpUntil([&] { return shell.Adds().size() >= 5; }, 5000));
    WatchFor(400);
    std::vector<double> adds = shell.Adds();
    ASSERT_EQ(adds.size(), 5u) << "taken at the fifth request, and then asked for again";
    // Each wait twice the one before, up to the last; load only lengthens them.
    const double waits[] = {20, 40, 80, 80};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_GE(adds[i + 1] - adds[i], waits[i] - 1) << "wait " << i;

    tray.AddAgain();
    ASSERT_TRUE(PumpUntil([&] { return shell.Adds().size() >= 6; }, 5000));
    WatchFor(200);
    EXPECT_EQ(shell.Adds().size(), 6u);
    EXPECT_EQ(shell.Deletes(), 0);
    EXPECT_TRUE(tray.Remove(5000));
    EXPECT_EQ(shell.Deletes(), 1);
}

TEST(TrayIconTest, IconTheShellNeverTookIsNotRemovedAndOneNeverAskedForIsLeftAlone) {
    CPlayedShell shell(1000);
    {
        CTrayIcon tray(shell.Notify(), 20, 80);
        tray.Add(IconData());
        ASSERT_TRUE(PumpUntil([&] { return !shell.Adds().empty(); }, 5000));
        EXPECT_TRUE(tray.Remove(5000));
        CTrayIcon never(shell.Notify());
    }
    EXPECT_EQ(shell.Deletes(), 0);
}
