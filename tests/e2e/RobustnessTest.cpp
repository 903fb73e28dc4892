#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "support/TapwrenProcess.h"
#include "support/Corpus.h"
#include "support/CpuTime.h"
#include "support/Inject.h"
#include "support/KeyRecorder.h"
#include "support/Launch.h"
#include "support/ProgramFacts.h"
#include "support/ProcessCounts.h"
#include "support/Pump.h"
#include "support/Scratch.h"

// The real program against hostile settings files and interval text, file-system faults and bursts
// of hotkeys. Same assumptions as the other end-to-end tests: a US layout, no other instance.
namespace {

const wchar_t* const kKeys[] = {L"next", L"stop", L"key1", L"key2", L"interval"};

// Whether every key of a settings file is present and not empty.
bool HasAllFiveKeys(const std::wstring& file) {
    ::WritePrivateProfileStringW(nullptr, nullptr, nullptr, file.c_str());
    for (const wchar_t* key : kKeys) {
        wchar_t text[MAX_PATH] = {};
        if (::GetPrivateProfileStringW(L"setting", key, nullptr, text, MAX_PATH, file.c_str()) == 0)
            return false;
    }
    return true;
}

// Waits until no key event has been seen for a while, so that no press is cut in two by what follows.
void WaitUntilQuiet(const CKeyRecorder& recorder) {
    size_t seen = recorder.Events().size();
    double since = CKeyRecorder::NowMs();
    PumpUntil(
        [&] {
            const size_t now = recorder.Events().size();
            if (now != seen) {
                seen = now;
                since = CKeyRecorder::NowMs();
            }
            return CKeyRecorder::NowMs() - since > 300;
        },
        5000);
}

// The processor time the program uses over the next `ms` milliseconds.
double CpuSecondsWhile(const CTapwrenProcess& app, double ms) {
    const std::wstring stat = StatFileOfProgram(app.Dir() + L"Tapwren.exe");
    const double before = CpuSeconds(stat);
    EXPECT_GE(before, 0) << "cannot read the program's processor time";
    PumpFor(ms);
    return CpuSeconds(stat) - before;
}

// Whether the window's thread still answers: a hung one never does, a busy one within seconds.
bool Responsive(HWND window) {
    DWORD_PTR result = 0;
    return ::SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 10000, &result) != 0;
}

std::string Narrow(const std::wstring& s) {
    return std::string(s.begin(), s.end());
}

class RobustnessTest : public testing::Test {
protected:
    RobustnessTest() : m_dir(testing::UnitTest::GetInstance()->current_test_info()->name()) {}

    std::wstring ConfigFile() const { return m_dir.File(L"cfg.ini"); }
    std::string Config() const { return m_dir.Bytes(L"cfg.ini"); }

    CScratchDir m_dir;
    CKeyRecorder m_recorder;
};

}  // namespace

// The whole corpus goes through the settings code in the unit tests; these few files of it go through
// the real program: the controls show what the file holds, and what the close saves shows again.
TEST_F(RobustnessTest, HostileSettingsFilesShowByTheRulesAndCloseWithThemSaved) {
    int checked = 0;
    for (const CorpusFile& file : ReadCorpus()) {
        if (file.name != "utf16-bom.ini" && file.name != "other-case.ini" && file.name != "huge-file.ini")
            continue;
        SCOPED_TRACE(file.name);
        ++checked;
        ASSERT_TRUE(::CopyFileW(file.path.c_str(), ConfigFile().c_str(), FALSE));
        for (const char* run : {"loaded", "saved"}) {
            SCOPED_TRACE(run);
            CTapwrenProcess app(m_dir.Path());
            ASSERT_TRUE(app.Start());
            const CSetting& s = file.expected;
            EXPECT_EQ(app.HotKey(IDC_HOTKEY_NEXT), s.m_dwNext & 0xFFFF);
            EXPECT_EQ(app.HotKey(IDC_HOTKEY_STOP), s.m_dwStop & 0xFFFF);
            EXPECT_EQ(app.HotKey(IDC_HOTKEY_KEY1), s.m_dwKey1 & 0xFFFF);
            EXPECT_EQ(app.HotKey(IDC_HOTKEY_KEY2), s.m_dwKey2 & 0xFFFF);
            EXPECT_EQ(app.Text(app.Control(IDC_EDIT_INTERVAL)), std::to_wstring(s.m_nInterval));
            EXPECT_GE(app.CloseWith(WM_CLOSE, 0, 0, 10000), 0) << "did not close";
            EXPECT_TRUE(HasAllFiveKeys(ConfigFile()));
            EXPECT_EQ(m_dir.List(), (std::vector<std::wstring>{L"Tapwren.exe", L"cfg.ini"}));
        }
    }
    EXPECT_EQ(checked, 3);
}

TEST_F(RobustnessTest, IntervalTextOfAnyKindNeverHangsAndPressesByTheRules) {
    ASSERT_TRUE(WriteBytes(ConfigFile(), ConfigWith(VK_F8, VK_F7, 0)));
    CTapwrenProcess app(m_dir.Path());
    ASSERT_TRUE(app.Start());
    // Each cycle is the 100 ms hold and the pause. Load only lengthens cycles, so each row bounds its
    // cycle from below; all but the first well above the 100 ms that text read as 0 would give.
    const struct {
        std::wstring text;
        double atLeast;
    } rows[] = {
        {L"-300", 95},  // no pause, presses back to back; the fault here is a pause that never ends
        {L"400abc", 450},
        {L"\xFF12\xFF15\xFF10", 300},  // full-width 250
        {L" +150", 200},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(Narrow(row.text));
        app.SetIntervalText(row.text.c_str());
        m_recorder.Clear();
        app.PostHotKey(HOTKEY_ID_STOP);
        ASSERT_TRUE(PumpUntil([&] { return DownTimes(m_recorder.Events(), VK_F8).size() >= 3; }, 10000));
        app.PostHotKey(HOTKEY_ID_STOP);
        WaitUntilQuiet(m_recorder);
        EXPECT_GE(AverageGap(DownTimes(m_recorder.Events(), VK_F8)), row.atLeast);
        EXPECT_TRUE(EveryDownHasItsUp(m_recorder.Events()));
    }

    // Changed while repeating: the new text applies from the next cycle on, not to the pause under way.
    app.SetIntervalText(L"900");
    m_recorder.Clear();
    app.PostHotKey(HOTKEY_ID_STOP);
    // The first press has read the text once its key is up again.
    ASSERT_TRUE(PumpUntil([&] { return Holds(m_recorder.Events(), VK_F8).size() == 1; }, 10000));
    app.SetIntervalText(L"100");
    ASSERT_TRUE(PumpUntil([&] { return DownTimes(m_recorder.Events(), VK_F8).size() >= 3; }, 10000));
    app.PostHotKey(HOTKEY_ID_STOP);
    WaitUntilQuiet(m_recorder);
    const std::vector<double> downs = DownTimes(m_recorder.Events(), VK_F8);
    EXPECT_GT(downs[1] - downs[0], 600) << "the pause under way took the new text";
    EXPECT_LT(downs[2] - downs[1], 600) << "the next cycle did not take the new text";

    // 32,000 pasted digits: the largest pause there is, and the program still answers and closes.
    app.SetIntervalText(std::wstring(32000, L'9').c_str());
    m_recorder.Clear();
    // Wine's edit control takes a while to lay out that much centred text before the hotkey gets through.
    app.PostHotKey(HOTKEY_ID_STOP);
    EXPECT_TRUE(PumpUntil([&] { return Holds(m_recorder.Events(), VK_F8).size() == 1; }, 20000));
    EXPECT_TRUE(Responsive(app.Dialog()));
    EXPECT_LT(CpuSecondsWhile(app, 1000), 0.05) << "seconds of processor time in 1 s of the pause";
    EXPECT_EQ(DownTimes(m_recorder.Events(), VK_F8).size(), 1u);
    EXPECT_GE(app.CloseWith(WM_CLOSE), 0) << "the close waited for the pause";
    EXPECT_TRUE(EveryDownHasItsUp(m_recorder.Events()));
    EXPECT_EQ(Config(), ConfigWith(VK_F8, VK_F7, 2147483647));
}

TEST_F(RobustnessTest, LongestIntervalFromTheFilePausesWithoutProcessorTime) {
    ASSERT_TRUE(WriteBytes(ConfigFile(), ConfigWith(VK_F8, VK_F7, 2147483647)));
    CTapwrenProcess app(m_dir.Path());
    ASSERT_TRUE(app.Start());
    app.PostHotKey(HOTKEY_ID_STOP);
    ASSERT_TRUE(PumpUntil([&] { return Holds(m_recorder.Events(), VK_F8).size() == 1; }, 10000));
    EXPECT_LT(CpuSecondsWhile(app, 2000), 0.05) << "seconds of processor time in 2 s of the pause";
    EXPECT_EQ(DownTimes(m_recorder.Events(), VK_F8).size(), 1u);
    EXPECT_GE(app.CloseWith(WM_CLOSE), 0);
    EXPECT_TRUE(EveryDownHasItsUp(m_recorder.Events()));
}

TEST_F(RobustnessTest, ReadOnlySettingsFileIsLeftAsItWas) {
    const std::string original = ConfigWith(VK_F8, VK_F7, 250);
    ASSERT_TRUE(WriteBytes(ConfigFile(), original));
    ASSERT_TRUE(::SetFileAttributesW(ConfigFile().c_str(), FILE_ATTRIBUTE_READONLY));
    {
        CTapwrenProcess app(m_dir.Path());
        ASSERT_TRUE(app.Start());
        app.SetHotKey(IDC_HOTKEY_KEY2, 0x78);  // the sync tries to save
        ASSERT_TRUE(app.Sync());
        app.SetIntervalText(L"999");
        EXPECT_GE(app.CloseWith(WM_CLOSE), 0);
    }
    EXPECT_EQ(Config(), original);
    EXPECT_EQ(m_dir.List(), (std::vector<std::wstring>{L"Tapwren.exe", L"cfg.ini"}));
    ::SetFileAttributesW(ConfigFile().c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(RobustnessTest, FolderNamedLikeTheSettingsFileIsLeftAlone) {
    ASSERT_TRUE(::CreateDirectoryW(ConfigFile().c_str(), nullptr));
    {
        CTapwrenProcess app(m_dir.Path());
        ASSERT_TRUE(app.Start());
        EXPECT_EQ(app.Text(app.Control(IDC_EDIT_INTERVAL)), L"0");
        EXPECT_EQ(app.HotKey(IDC_HOTKEY_STOP), 0u);
        EXPECT_GE(app.CloseWith(WM_CLOSE), 0);
    }
    EXPECT_TRUE(::GetFileAttributesW(ConfigFile().c_str()) & FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(m_dir.List(), (std::vector<std::wstring>{L"Tapwren.exe", L"cfg.ini"}));
}

// Running as root here, a read-only folder cannot be made; a folder in the way of the save's copy
// makes the copy fail the same way, and the save falls back to writing the file in place.
TEST_F(RobustnessTest, SaveFallsBackToWritingInPlaceWhenNoCopyCanBeMade) {
    ASSERT_TRUE(::CreateDirectoryW(m_dir.File(L"cfg.ini.tmp").c_str(), nullptr));
    {
        CTapwrenProcess app(m_dir.Path());
        ASSERT_TRUE(app.Start());
        EXPECT_GE(app.CloseWith(WM_CLOSE), 0);
    }
    EXPECT_EQ(Config(), ConfigWith(0x253, 0x76, 5000));
    EXPECT_TRUE(::GetFileAttributesW(m_dir.File(L"cfg.ini.tmp").c_str()) & FILE_ATTRIBUTE_DIRECTORY);
}

TEST_F(RobustnessTest, SettingsLiveBesideTheProgramInAChineseFolder) {
    const std::wstring folder = m_dir.Path() + L"连按 工具\\";
    ASSERT_TRUE(::CreateDirectoryW(folder.c_str(), nullptr));
    {
        CTapwrenProcess app(folder);
        ASSERT_TRUE(app.Start());
        app.SetIntervalText(L"321");
        EXPECT_GE(app.CloseWith(WM_CLOSE), 0);
    }
    std::string bytes;
    ASSERT_TRUE(ReadBytes(folder + L"cfg.ini", bytes));
    EXPECT_EQ(bytes, ConfigWith(0x253, 0x76, 321));
    EXPECT_EQ(m_dir.List(), std::vector<std::wstring>{L"连按 工具"});
}

TEST_F(RobustnessTest, FolderTooDeepForTheSettingsPathIsNeitherReadNorWritten) {
    // A program named T.exe whose path fits in MAX_PATH while its folder plus "cfg.ini" does not.
    std::wstring folder = L"\\\\?\\" + m_dir.Path();
    const size_t plainLength = m_dir.Path().size();
    while (plainLength + (folder.size() - 4 - plainLength) < 200) {
        folder += L"deep-folder\\";
        ::CreateDirectoryW(folder.c_str(), nullptr);
    }
    const size_t length = folder.size() - 4;
    folder += std::wstring(MAX_PATH - 8 - length, L'd') + L"\\";  // the folder is MAX_PATH - 6 long
    ASSERT_TRUE(::CreateDirectoryW(folder.c_str(), nullptr));
    const std::wstring plain = folder.substr(4);
    ASSERT_LE((plain + L"T.exe").size(), static_cast<size_t>(MAX_PATH - 1));
    ASSERT_GT((plain + L"cfg.ini").size(), static_cast<size_t>(MAX_PATH - 1));
    ASSERT_TRUE(::CopyFileW((ExecutableDir() + L"Tapwren.exe").c_str(), (folder + L"T.exe").c_str(), FALSE));
    ASSERT_TRUE(WriteBytes(folder + L"cfg.ini", ConfigWith(VK_F8, VK_F7, 250)));

    PROCESS_INFORMATION pi = {};
    if (!Launch(plain + L"T.exe", L"", pi))
        GTEST_SKIP() << "this system cannot start a program at such a path";
    HWND dialog = nullptr;
    PumpUntil(
        [&] {
            dialog = ::FindWindowW(L"#32770", kTitle.c_str());
            return dialog != nullptr && ::GetDlgItem(dialog, IDC_EDIT_INTERVAL) != nullptr;
        },
        10000);
    ASSERT_NE(dialog, nullptr);
    PumpFor(300);
    wchar_t text[16] = {};
    ::SendMessageW(::GetDlgItem(dialog, IDC_EDIT_INTERVAL), WM_GETTEXT, 16, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, L"5000") << "settings were read although their path did not fit";
    ::PostMessageW(dialog, WM_CLOSE, 0, 0);
    EXPECT_TRUE(WaitForProcess(pi.hProcess, 5000));
    ::CloseHandle(pi.hProcess);
    ::CloseHandle(pi.hThread);
    std::string bytes;
    ASSERT_TRUE(ReadBytes(folder + L"cfg.ini", bytes));
    EXPECT_EQ(bytes, ConfigWith(VK_F8, VK_F7, 250));
    // Nothing was written anywhere along the path either.
    for (std::wstring up = folder; up.size() > 4 + plainLength;
         up = up.substr(0, up.find_last_of(L'\\', up.size() - 2) + 1)) {
        WIN32_FIND_DATAW found;
        HANDLE find = ::FindFirstFileW((up + L"cfg*").c_str(), &found);
        const bool any = find != INVALID_HANDLE_VALUE;
        if (any)
            ::FindClose(find);
        EXPECT_EQ(any, up == folder) << "a settings file appeared above the program's folder";
    }
    RemoveTree(m_dir.File(L"deep-folder"));
}

TEST_F(RobustnessTest, ClosedAtRandomMomentsWhileRepeatingNothingIsLost) {
    std::mt19937 rng(20261208);
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        ASSERT_TRUE(WriteBytes(ConfigFile(), ConfigWith(VK_F8, VK_F7, 0)));
        m_recorder.Clear();
        CTapwrenProcess app(m_dir.Path());
        ASSERT_TRUE(app.Start());
        app.PostHotKey(HOTKEY_ID_STOP);
        PumpFor(static_cast<double>(rng() % 300));
        EXPECT_GE(app.CloseWith(WM_CLOSE), 0);
        EXPECT_TRUE(EveryDownHasItsUp(m_recorder.Events()));
        EXPECT_TRUE(HasAllFiveKeys(ConfigFile()));
        EXPECT_EQ(m_dir.List(), (std::vector<std::wstring>{L"Tapwren.exe", L"cfg.ini"}));
        if (HasFailure())
            break;
    }
}

TEST_F(RobustnessTest, HotkeysSharingACombinationOrTheRepeatedKeyCauseNoRunaway) {
    // Start/stop is F8 alone, the very key being repeated: each press the program makes stops it.
    ASSERT_TRUE(
        WriteBytes(ConfigFile(), "[setting]\r\nnext=704\r\nstop=119\r\nkey1=119\r\nkey2=118\r\ninterval=0\r\n"));
    CTapwrenProcess app(m_dir.Path());
    ASSERT_TRUE(app.Start());
    InjectCombo(VK_F8);
    WatchFor(1000);
    EXPECT_TRUE(Responsive(app.Dialog()));
    EXPECT_LE(DownTimes(m_recorder.Events(), VK_F8).size(), 4u) << "the presses kept restarting themselves";

    // Both hotkeys on one combination: the switch's new registration fails and the other still works.
    app.SetHotKey(IDC_HOTKEY_NEXT, 0x77);
    ASSERT_TRUE(app.Sync());
    WaitUntilQuiet(m_recorder);
    m_recorder.Clear();
    InjectCombo(VK_F8);
    WaitUntilQuiet(m_recorder);
    EXPECT_TRUE(Responsive(app.Dialog()));
    // The program's press starts before this test's own F8 has gone up, so the two overlap: count
    // instead of pairing, and the key must end up.
    const std::vector<KeyEvent> events = m_recorder.Events();
    const size_t downs = DownTimes(events, VK_F8).size();
    EXPECT_EQ(downs * 2, events.size());
    ASSERT_FALSE(events.empty());
    EXPECT_TRUE(events.back().up);
    EXPECT_GE(app.CloseWith(WM_CLOSE), 0);
    EXPECT_NE(Config().find("next=119\r\nstop=119\r\n"), std::string::npos);
}

// Two thousand hotkeys reach the program's queue as the system delivers them, posted, while it repeats
// with no pause. Whether repeating ends up on or off is told by the start/stop hotkeys that the queue
// took: one the program lost still shows. (Injected as keys instead, the input system's matching
// under load lost a hotkey in about one run of five although the hook saw every key.)
TEST_F(RobustnessTest, BurstOfTwoThousandHotkeysKeepsItResponsiveAndCounted) {
    ASSERT_TRUE(WriteBytes(ConfigFile(), ConfigWith(VK_F8, VK_F7, 0)));
    CTapwrenProcess app(m_dir.Path());
    ASSERT_TRUE(app.Start());
    app.PostHotKey(HOTKEY_ID_STOP);
    ASSERT_TRUE(PumpUntil([&] { return !DownTimes(m_recorder.Events(), VK_F8).empty(); }, 10000));
    size_t delivered = 1;
    for (int i = 0; i < 1000; ++i) {
        delivered += app.PostHotKey(HOTKEY_ID_STOP) ? 1 : 0;
        app.PostHotKey(HOTKEY_ID_NEXT);
        if (i % 100 == 0)
            PumpFor(1);
    }
    EXPECT_TRUE(Responsive(app.Dialog()));
    // Shown again only once the tray's double-click, posted after the burst, is taken from the
    // queue: by then every hotkey before it has been handled.
    ::SendMessageW(app.Dialog(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    ASSERT_TRUE(PumpUntil([&] { return !::IsWindowVisible(app.Dialog()); }, 10000));
    ::PostMessageW(app.Dialog(), WM_TRAYNOTIFY, TRAY_ICON_ID, WM_LBUTTONDBLCLK);
    ASSERT_TRUE(PumpUntil([&] { return ::IsWindowVisible(app.Dialog()) != FALSE; }, 60000))
        << "the queue never drained";
    const auto presses = [&] {
        return DownTimes(m_recorder.Events(), VK_F8).size() + DownTimes(m_recorder.Events(), VK_F7).size();
    };
    m_recorder.Clear();
    if (delivered % 2 == 1) {
        EXPECT_TRUE(PumpUntil([&] { return presses() >= 2; }, 10000))
            << "repeating should be on after " << delivered << " start/stop hotkeys";
    } else {
        // The cycle under way when the last stop was handled may still press once.
        WatchFor(1000);
        EXPECT_LE(presses(), 1u) << "repeating should be off after " << delivered << " start/stop hotkeys";
    }
    EXPECT_GE(app.CloseWith(WM_CLOSE), 0);
}

// TAPWREN_SOAK_MINUTES at interval 0 with the sync running; skipped unless asked for. Under Wine only
// what ProcessCounts reads can be counted: GDI and USER objects of another process cannot, and are
// not reported. The handle count moves in steps of the server's table (64), so the bound is one step:
// a leak of one handle a second passes it within a few minutes.
TEST_F(RobustnessTest, SoakKeepsHandlesThreadsDescriptorsAndMemoryFlat) {
    const char* minutesText = std::getenv("TAPWREN_SOAK_MINUTES");
    if (minutesText == nullptr)
        GTEST_SKIP() << "set TAPWREN_SOAK_MINUTES to run the soak";
    const double minutes = std::atof(minutesText);
    ASSERT_TRUE(WriteBytes(ConfigFile(), ConfigWith(VK_F8, VK_F7, 0)));
    CTapwrenProcess app(m_dir.Path());
    ASSERT_TRUE(app.Start());
    const auto report = [&](const char* when) {
        const ProcessCounts counts = CountsOf(app.ProcessId(), app.Dir() + L"Tapwren.exe");
        std::printf("soak %s: handles %lu, threads %lu, descriptors %lu, private %lu KiB\n", when, counts.handles,
                    counts.threads, counts.descriptors, counts.privateKiB);
        std::fflush(stdout);
        return counts;
    };
    app.PostHotKey(HOTKEY_ID_STOP);
    PumpFor(60000);  // settle first
    const ProcessCounts start = report("after one minute");
    ASSERT_TRUE(start.read) << "the program's counts could not be read";
    const double end = CKeyRecorder::NowMs() + (minutes - 1) * 60000;
    ProcessCounts finish = start;
    for (int minute = 2; CKeyRecorder::NowMs() < end; ++minute) {
        PumpFor(60000);
        m_recorder.Clear();  // keep the recorder's own memory flat
        ASSERT_TRUE(Responsive(app.Dialog()));
        finish = report(("at minute " + std::to_string(minute)).c_str());
        ASSERT_TRUE(finish.read);
    }
    EXPECT_LE(finish.handles, start.handles + 64);
    EXPECT_LE(finish.threads, start.threads);
    EXPECT_LE(finish.descriptors, start.descriptors + 4);
    EXPECT_LE(finish.privateKiB, start.privateKiB + 1024);
    app.PostHotKey(HOTKEY_ID_STOP);
    EXPECT_GE(app.CloseWith(WM_CLOSE), 0);
}

namespace {

// A settings file as a Unix editor or a sync tool leaves it: LF line ends, and lines added by hand
// after the program's five until it is `size` bytes long.
std::string HandExtendedFile(size_t size, const char* lineEnd) {
    const std::string end = lineEnd;
    std::string text = "[setting]" + end + "next=704" + end + "stop=635" + end + "key1=119" + end + "key2=118" + end +
                       "interval=300" + end;
    for (int note = 0; text.size() < size; ++note)
        text += "; note " + std::to_string(note) + " kept by hand" + end;
    return text;
}

size_t Count(const std::string& text, const std::string& what) {
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

// The program in a folder of its own on a small tmpfs (mounted for the test, as root), which the test
// fills up around it.
class FullDiskTest : public testing::Test {
protected:
    void SetUp() override {
        m_mount = "/tmp/tapwren-disk-" + std::to_string(::GetCurrentProcessId());
        if (RunUnixCommand("mkdir -p " + m_mount + " && mount -t tmpfs -o size=2m,nr_inodes=64 tapwren-test " +
                           m_mount) != 0) {
            RunUnixCommand("rmdir " + m_mount);
            GTEST_SKIP() << "mounting a small tmpfs needs root here (mount -t tmpfs failed): full-disk cases not run";
        }
        m_mounted = true;
        m_dir = L"Z:" + std::wstring(m_mount.begin(), m_mount.end()) + L"\\";
        for (wchar_t& c : m_dir)
            c = c == L'/' ? L'\\' : c;
        ASSERT_TRUE(::CopyFileW((ExecutableDir() + L"Tapwren.exe").c_str(), (m_dir + L"Tapwren.exe").c_str(), FALSE));
    }

    void TearDown() override {
        if (m_mounted) {
            // Wine reports a process ended before its Unix process has let go of its files (the
            // program's own executable is on this tmpfs), so the tmpfs may stay busy a moment longer.
            const std::string unmount =
                "for i in $(seq 50); do umount " + m_mount + " 2>/dev/null && break; sleep 0.1; done; rmdir " + m_mount;
            EXPECT_EQ(RunUnixCommand(unmount, 15000), 0) << "the tmpfs stayed mounted";
        }
    }

    // Starts the program on `original` as its settings file, then fills the disk up but for `leave` bytes.
    void StartOnAFullDisk(CTapwrenProcess& app, const std::string& original, DWORD leave) {
        ASSERT_TRUE(WriteBytes(m_dir + L"cfg.ini", original));
        ASSERT_TRUE(app.Start());
        FillUp(leave);
    }

    // Fills the file system up but for `leave` bytes.
    void FillUp(DWORD leave) {
        HANDLE filler =
            ::CreateFileW((m_dir + L"filler").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(filler, INVALID_HANDLE_VALUE);
        std::vector<char> block(65536);
        for (DWORD chunk : {65536u, 4096u, 1u}) {
            bool room = true;
            while (room) {
                DWORD written = 0;
                room = ::WriteFile(filler, block.data(), chunk, &written, nullptr) && written == chunk;
            }
        }
        LARGE_INTEGER size;
        ::GetFileSizeEx(filler, &size);
        size.QuadPart -= leave;
        ::SetFilePointerEx(filler, size, nullptr, FILE_BEGIN);
        ::SetEndOfFile(filler);
        ::CloseHandle(filler);
    }

    std::string Config() const {
        std::string bytes;
        ReadBytes(m_dir + L"cfg.ini", bytes);
        return bytes;
    }

    // Edits key two and runs the sync, which then tries to save, then closes: after each of the two
    // saves, the file must be as `expected` says and no temporary copy may be left. The program saves
    // on a thread of its own: a file that should change is waited for, one that must not is watched.
    void SaveTwiceExpecting(CTapwrenProcess& app, const std::function<bool(const std::string&)>& expected) {
        const std::vector<std::wstring> names = {L"Tapwren.exe", L"cfg.ini", L"filler"};
        app.SetHotKey(IDC_HOTKEY_KEY2, 0x78);  // F9
        ASSERT_TRUE(app.Sync());
        PumpUntil([&] { return expected(Config()) && NamesIn(m_dir) == names; }, 5000);
        WatchFor(1000);
        {
            SCOPED_TRACE("after the sync's save");
            EXPECT_TRUE(expected(Config())) << Config();
            EXPECT_EQ(NamesIn(m_dir), names);
        }
        EXPECT_GE(app.CloseWith(WM_CLOSE), 0);
        SCOPED_TRACE("after the close's save");
        EXPECT_TRUE(expected(Config())) << Config();
        EXPECT_EQ(NamesIn(m_dir), names);
    }

    std::string m_mount;
    bool m_mounted = false;
    std::wstring m_dir;
};

}  // namespace

TEST_F(FullDiskTest, FileThatWouldGrowIsLeftWholeWhenNoBlockIsFree) {
    const std::string original = HandExtendedFile(20 * 1024, "\n");
    CTapwrenProcess app(m_dir);
    StartOnAFullDisk(app, original, 0);
    SaveTwiceExpecting(app, [&](const std::string& bytes) { return bytes == original; });
}

TEST_F(FullDiskTest, FileWithTooLittleRoomForItsCopyIsLeftAsItWas) {
    for (DWORD leave : {0u, 8192u}) {
        SCOPED_TRACE(testing::Message() << leave << " bytes free");
        const std::string original = HandExtendedFile(17 * 1024, "\r\n");
        CTapwrenProcess app(m_dir);
        StartOnAFullDisk(app, original, leave);
        SaveTwiceExpecting(app, [&](const std::string& bytes) { return bytes == original; });
        ::DeleteFileW((m_dir + L"filler").c_str());
    }
}

TEST_F(FullDiskTest, SaveRefusedForWantOfRoomIsMadeOnceThereIsRoom) {
    const std::string original = HandExtendedFile(20 * 1024, "\n");
    CTapwrenProcess app(m_dir);
    StartOnAFullDisk(app, original, 0);
    app.SetHotKey(IDC_HOTKEY_KEY2, 0x78);  // F9
    ASSERT_TRUE(app.Sync());
    WatchFor(1000);  // the save, made on the program's own thread, is refused meanwhile
    ASSERT_EQ(Config(), original) << "saved although the disk was full";
    ASSERT_TRUE(::DeleteFileW((m_dir + L"filler").c_str()));
    // The timer's sync tries again within a second; killed after that, the program has lost nothing.
    EXPECT_TRUE(PumpUntil([&] { return Config().find("key2=120\r\n") != std::string::npos; }, 2000))
        << "the refused save was not tried again";
    EXPECT_TRUE(app.IsRunning());
    EXPECT_EQ(NamesIn(m_dir), (std::vector<std::wstring>{L"Tapwren.exe", L"cfg.ini"}));
    app.Kill();
}

TEST_F(FullDiskTest, WithRoomTheWholeFileIsSavedWithTheNewSettings) {
    const std::string original = HandExtendedFile(20 * 1024, "\n");
    CTapwrenProcess app(m_dir);
    StartOnAFullDisk(app, original, 128 * 1024);
    SaveTwiceExpecting(app, [&](const std::string& bytes) {
        // The new settings, and every hand-added line kept.
        return bytes.find("[setting]\r\nnext=704\r\nstop=635\r\nkey1=119\r\nkey2=120\r\ninterval=300\r\n") !=
                   std::string::npos &&
               Count(bytes, " kept by hand\r\n") == Count(original, " kept by hand\n");
    });
}

TEST_F(RobustnessTest, SettingsFileThatIsALinkIsSavedThroughToItsTarget) {
    const std::wstring elsewhere = m_dir.File(L"synced\\");
    ASSERT_TRUE(::CreateDirectoryW(elsewhere.c_str(), nullptr));
    CScratchDir program("SettingsFileThatIsALinkProgram");
    ASSERT_TRUE(WriteBytes(elsewhere + L"real.ini", ConfigWith(VK_F8, VK_F7, 250)));
    const std::string link = UnixPathOf(program.File(L"cfg.ini"));
    ASSERT_FALSE(link.empty());
    ASSERT_EQ(RunUnixCommand("ln -sf " + UnixPathOf(elsewhere + L"real.ini") + " " + link), 0);
    {
        CTapwrenProcess app(program.Path());
        ASSERT_TRUE(app.Start());
        EXPECT_EQ(app.Text(app.Control(IDC_EDIT_INTERVAL)), L"250");
        app.SetHotKey(IDC_HOTKEY_KEY2, 0x78);  // F9: the sync saves
        ASSERT_TRUE(app.Sync());
        app.SetIntervalText(L"640");
        EXPECT_GE(app.CloseWith(WM_CLOSE), 0);
    }
    EXPECT_EQ(RunUnixCommand("test -L " + link), 0) << "the link was replaced by a file";
    std::string target;
    ASSERT_TRUE(ReadBytes(elsewhere + L"real.ini", target));
    EXPECT_EQ(target, ConfigWith(VK_F8, VK_F9, 640));
    EXPECT_EQ(program.List(), (std::vector<std::wstring>{L"Tapwren.exe", L"cfg.ini"}));
    EXPECT_EQ(NamesIn(elsewhere), std::vector<std::wstring>{L"real.ini"});
}
