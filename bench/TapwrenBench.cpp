// Measures the real Tapwren.exe under Wine beside its two yardsticks, the work floor (only the work
// Tapwren must do at start-up and exit) and the plain repeater (the straightforward design), each
// figure taken from all of them in the same run, interleaved. Prints raw samples, one
// "figure,program,value" line each, for bench/bench.py to summarise and draw.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/TapwrenProcess.h"
#include "support/CpuTime.h"
#include "support/Inject.h"
#include "support/KeyRecorder.h"
#include "support/Launch.h"
#include "support/ProgramFacts.h"
#include "support/Pump.h"
#include "support/Scratch.h"

namespace {

constexpr UINT kKey = 'S';  // key one by default, and what the plain repeater presses

void Sample(const char* figure, const wchar_t* program, double value) {
    std::printf("%s,%ls,%.3f\n", figure, program, value);
    std::fflush(stdout);
}

// A figure that could not be taken: reported with its cause, never as a sample.
void Failed(const char* figure, const wchar_t* program, const char* cause) {
    std::printf("FAILED,%s,%ls,%s\n", figure, program, cause);
    std::fflush(stdout);
}

// Samples `value` unless it is negative, which the measurements below return when they failed.
void SampleOrFail(const char* figure, const wchar_t* program, double value, const char* cause) {
    if (value < 0)
        Failed(figure, program, cause);
    else
        Sample(figure, program, value);
}

// One of the three programs, started from a folder of its own with Tapwren's default settings. With
// `arguments`, its samples go under `label`.
class CProgram {
public:
    CProgram(const wchar_t* name,
             const CScratchDir& dir,
             const wchar_t* arguments = L"",
             const wchar_t* label = nullptr)
        : m_name(name), m_label(label != nullptr ? label : name), m_arguments(arguments), m_dir(dir.Path()) {
        ::CopyFileW((ExecutableDir() + name + L".exe").c_str(), (m_dir + name + L".exe").c_str(), FALSE);
    }
    ~CProgram() {
        if (m_pi.hProcess != nullptr) {
            Close();
            ::CloseHandle(m_pi.hProcess);
            ::CloseHandle(m_pi.hThread);
        }
    }
    CProgram(const CProgram&) = delete;
    CProgram& operator=(const CProgram&) = delete;

    // Starts it and returns the milliseconds to its dialog visible, then waits for the rest of its
    // start-up (Tapwren and the floor add their tray icon last); negative when it did not start.
    double Start() {
        // The shell and the server are still busy with the previous program's exit for a while (a
        // removed tray icon, a destroyed window): let that settle so it does not count against this.
        PumpFor(500);
        const double started = CKeyRecorder::NowMs();
        if (!Launch(m_dir + m_name + L".exe", m_dir, m_pi, m_arguments))
            return -1;
        if (!PumpUntil(
                [&] { return (m_hDialog = FindDialogOf(m_pi.dwProcessId)) != nullptr && ::IsWindowVisible(m_hDialog); },
                10000))
            return -1;
        const double startup = CKeyRecorder::NowMs() - started;
        if (HasTrayIcon())
            PumpUntil([&] { return TrayIconExists(m_hDialog); }, 5000);
        SettleKeyboardAfterFocusMoved();  // the new dialog took the focus
        return startup;
    }

    // Posts WM_CLOSE and returns the milliseconds until the process has ended.
    double Close() {
        const double closing = CKeyRecorder::NowMs();
        ::PostMessageW(m_hDialog, WM_CLOSE, 0, 0);
        if (!WaitForProcess(m_pi.hProcess, 10000)) {
            ::TerminateProcess(m_pi.hProcess, 1);
            return -1;
        }
        return CKeyRecorder::NowMs() - closing;
    }

    void SetInterval(int ms) const {
        ::SendMessageW(::GetDlgItem(m_hDialog, IDC_EDIT_INTERVAL), WM_SETTEXT, 0,
                       reinterpret_cast<LPARAM>(std::to_wstring(ms).c_str()));
    }
    // Its processor time over `ms`; with `repeatedKey`, that key goes down 30 times a second meanwhile,
    // as a keyboard repeats a key held down.
    double CpuSecondsOver(double ms, BYTE repeatedKey = 0) const {
        const std::wstring stat = StatFileOfProgram(m_dir + m_name + L".exe");
        const double before = CpuSeconds(stat);
        const double end = CKeyRecorder::NowMs() + ms;
        while (repeatedKey != 0 && CKeyRecorder::NowMs() < end) {
            InjectKey(repeatedKey, false);
            PumpFor(1000.0 / 30);
        }
        PumpFor(end - CKeyRecorder::NowMs());
        const double after = CpuSeconds(stat);
        return before < 0 || after < 0 ? -1 : after - before;
    }
    const wchar_t* Name() const { return m_label; }

private:
    bool HasTrayIcon() const { return std::wstring(m_name) != L"PlainRepeater"; }

    const wchar_t* m_name;
    const wchar_t* m_label;
    const wchar_t* m_arguments;
    std::wstring m_dir;
    PROCESS_INFORMATION m_pi = {};
    HWND m_hDialog = nullptr;
};

// From the release of the last Ctrl to the first key down of `vk`; negative when that key went down
// while Ctrl was held, or never.
double FirstDownAfterRelease(const std::vector<KeyEvent>& events, unsigned vk) {
    double released = -1;
    for (const KeyEvent& e : events) {
        const bool ctrl = e.vk == VK_CONTROL || e.vk == VK_LCONTROL;
        if (ctrl)
            released = e.up ? e.ms : -1;
        else if (e.vk == vk && !e.up)
            return released < 0 ? -1 : e.ms - released;
    }
    return -1;
}

// Start-up and exit of Tapwren against the floor, and the first press of a freshly started Tapwren
// and plain repeater, round after round. The exit in the middle of a pause is set against the floor's
// exit at the same moment after the same hotkey: both just had their hotkey typed and a key into
// their dialog, which the system is still busy with.
void MeasureStartUpAndExit(CKeyRecorder& recorder, int rounds) {
    CScratchDir dir("bench-startup");
    for (int i = 0; i < rounds; ++i) {
        for (const wchar_t* name : {L"WorkFloor", L"Tapwren"}) {
            WriteBytes(dir.File(L"cfg.ini"), kDefaultsFile);
            CProgram program(name, dir);
            SampleOrFail("startup_ms", name, program.Start(), "no dialog showed within 10 s");
            SampleOrFail("exit_idle_ms", name, program.Close(), "still running 10 s after WM_CLOSE");
        }
        for (const wchar_t* name : {L"Tapwren", L"WorkFloor", L"PlainRepeater"}) {
            const std::wstring programName = name;
            WriteBytes(dir.File(L"cfg.ini"), kDefaultsFile);  // interval 5000
            CProgram program(name, dir);
            const double startup = program.Start();
            recorder.Clear();
            // The worker's very first press, started as a hand does: Ctrl let go 250 ms after it went down.
            TypeLikeAPerson(kCtrlF12, 250);
            if (programName == L"WorkFloor") {
                PumpFor(100);  // as long as the others' first press
            } else if (PumpUntil([&] { return !Holds(recorder.Events(), kKey).empty(); }, 2000)) {
                const std::vector<KeyEvent> events = recorder.Events();
                Sample("first_hold_ms", name, Holds(events, kKey)[0]);
                // The plain repeater presses into the held Ctrl by design.
                if (programName == L"Tapwren")
                    SampleOrFail("first_press_after_release_ms", name, FirstDownAfterRelease(events, kKey),
                                 "the first press went down while Ctrl was held");
            } else {
                Failed("first_hold_ms", name, "no press within 2 s of the start/stop hotkey");
            }
            if (programName == L"Tapwren")
                SampleOrFail("startup_ms", name, startup, "no dialog showed within 10 s");
            if (programName != L"PlainRepeater") {
                PumpFor(500);  // well inside Tapwren's pause
                SampleOrFail("exit_pausing_ms", name, program.Close(), "still running 10 s after WM_CLOSE");
            }
        }
    }
}

// From the key down of the hotkey's key to the first event after it that `picked` accepts; negative
// when none.
template <typename Pick>
double FirstAfterHotKey(const std::vector<KeyEvent>& events, unsigned hotKey, Pick picked) {
    double typed = -1;
    for (const KeyEvent& e : events) {
        if (e.vk == hotKey && !e.up && typed < 0)
            typed = e.ms;
        else if (typed >= 0 && picked(e))
            return e.ms - typed;
    }
    return -1;
}

// The start of a program already running, again and again: the start/stop hotkey typed as a chord
// let go at once, to the first key down. `suffix` names what ran beside the programs meanwhile. The
// plain repeater is also run with an idle loop that sleeps instead of spinning. The programs take
// turns of a few starts each, so that a machine that is quicker or slower for a minute is so for all
// of them; each turn begins with a start that is not counted, since Tapwren's worker makes its watch
// for the Ctrl's release only once it has first been stopped.
void MeasureStartLatency(CKeyRecorder& recorder, const CScratchDir& dir, int times, const std::string& suffix) {
    struct Run {
        const wchar_t* name;
        const wchar_t* arguments;
        const wchar_t* label;
    };
    const Run runs[] = {{L"Tapwren", L"", nullptr},
                        {L"PlainRepeater", L"", nullptr},
                        {L"PlainRepeater", L"sleep", L"PlainRepeaterSleeping"}};
    constexpr int kStartsPerTurn = 5;
    for (int done = 0; done < times; done += kStartsPerTurn) {
        for (const Run& run : runs) {
            WriteBytes(dir.File(L"cfg.ini"), kDefaultsFile);
            CProgram program(run.name, dir, run.arguments, run.label);
            const wchar_t* name = program.Name();
            program.Start();
            program.SetInterval(0);
            for (int i = -1; i < kStartsPerTurn && done + i < times; ++i) {
                PumpFor(300);  // idle, its last press long over
                recorder.Clear();
                InjectCombo(kCtrlF12);
                PumpUntil([&] { return !DownTimes(recorder.Events(), kKey).empty(); }, 2000);
                const std::vector<KeyEvent> events = recorder.Events();
                InjectCombo(kCtrlF12);
                if (i < 0)
                    continue;
                SampleOrFail(("start_latency_ms" + suffix).c_str(), name,
                             FirstAfterHotKey(events, VK_F12, [](const KeyEvent& e) { return e.vk == kKey && !e.up; }),
                             "no press within 2 s of the start/stop hotkey");
                // When the chord's Ctrl went up: a press before that joined the chord.
                SampleOrFail(("chord_ctrl_up_ms" + suffix).c_str(), name,
                             FirstAfterHotKey(
                                 events, VK_F12,
                                 [](const KeyEvent& e) { return (e.vk == VK_CONTROL || e.vk == VK_LCONTROL) && e.up; }),
                             "no Ctrl went up");
            }
        }
    }
}

// Processor time while a press waits for a held Ctrl, held still and held on a keyboard that repeats it.
void MeasureHeldModifier(const CScratchDir& dir) {
    // A press that falls due while the user holds a modifier waits for it: Ctrl held for 10 s.
    WriteBytes(dir.File(L"cfg.ini"), ConfigWith(kDefaultKey1, kDefaultKey2, 0));
    CProgram tapwren(L"Tapwren", dir);
    tapwren.Start();
    InjectCombo(kCtrlF12);
    PumpFor(300);
    InjectKey(VK_CONTROL, false);
    PumpFor(500);
    const double cpu = tapwren.CpuSecondsOver(10000);
    InjectKey(VK_CONTROL, true);
    SampleOrFail("held_modifier_cpu_percent", tapwren.Name(), cpu < 0 ? -1 : 100 * cpu / 10,
                 "its processor time could not be read");
    InjectCombo(kCtrlF12);
    // Held on a real keyboard, the key repeats, and each repeat reaches a wait that watches for its
    // release: the same hold with the keyboard's repeats, a press waiting and, for comparison,
    // stopped (the dialog in front gets the repeats either way).
    for (const bool running : {true, false}) {
        const char* figure = running ? "repeated_modifier_cpu_percent" : "repeated_modifier_stopped_cpu_percent";
        if (running)
            InjectCombo(kCtrlF12);
        PumpFor(300);
        const double repeated = tapwren.CpuSecondsOver(10000, VK_CONTROL);
        InjectKey(VK_CONTROL, true);
        SampleOrFail(figure, tapwren.Name(), repeated < 0 ? -1 : 100 * repeated / 10,
                     "its processor time could not be read");
        if (running)
            InjectCombo(kCtrlF12);
    }
}

// Hold, period and drift at several intervals, the start of a program already running, and processor
// time idle, with nothing to press and in the longest pause. `loaded` (two busy loops run beside
// the programs meanwhile) takes the cadence at interval 20 and the start alone, with "_loaded" after
// each figure.
void MeasureRepeating(CKeyRecorder& recorder, bool loaded) {
    CScratchDir dir("bench-repeat");
    const std::string suffix = loaded ? "_loaded" : "";
    const int intervals[] = {20, 250, 1000};
    const int cycles[] = {101, 40, 20};
    // Beside the busy loops the tails are the point: three rounds, the programs taking turns, so that
    // both meet the same moments of a machine whose load comes and goes.
    const int rounds = loaded ? 3 : 1;
    for (int k = 0; k < (loaded ? 1 : 3); ++k) {
        for (int round = 0; round < rounds; ++round) {
            for (const wchar_t* name : {L"Tapwren", L"PlainRepeater"}) {
                WriteBytes(dir.File(L"cfg.ini"), kDefaultsFile);
                CProgram program(name, dir);
                program.Start();
                program.SetInterval(intervals[k]);
                recorder.Clear();
                InjectCombo(kCtrlF12);
                if (!PumpUntil(
                        [&] { return DownTimes(recorder.Events(), kKey).size() >= static_cast<size_t>(cycles[k]) + 1; },
                        (100.0 + intervals[k]) * (cycles[k] + 5) + 2000))
                    Failed("period_error_ms", name, "fewer presses than asked for arrived");
                InjectCombo(kCtrlF12);
                PumpFor(300.0 + intervals[k]);
                const std::vector<KeyEvent> events = recorder.Events();
                const std::vector<double> downs = DownTimes(events, kKey);
                const std::vector<double> holds = Holds(events, kKey);
                // The first press is measured apart, from freshly started programs.
                for (size_t i = 1; i < holds.size(); ++i)
                    Sample(("hold_ms" + suffix).c_str(), name, holds[i]);
                const double cycle = 100.0 + intervals[k];
                const std::string period = "period_error_ms_" + std::to_string(intervals[k]) + suffix;
                for (size_t i = 1; i < downs.size() && i <= static_cast<size_t>(cycles[k]); ++i)
                    Sample(period.c_str(), name, downs[i] - downs[i - 1] - cycle);
                if (intervals[k] == 20) {
                    for (size_t i = 0; i < downs.size() && i < 100; ++i)
                        Sample(("press_error_ms_20" + suffix).c_str(), name,
                               downs[i] - downs[0] - static_cast<double>(i) * cycle);
                }
            }
        }
    }
    MeasureStartLatency(recorder, dir, 40, suffix);
    if (loaded)
        return;
    for (const wchar_t* name : {L"Tapwren", L"PlainRepeater"}) {
        WriteBytes(dir.File(L"cfg.ini"), kDefaultsFile);
        CProgram program(name, dir);
        program.Start();
        const double cpu = program.CpuSecondsOver(10000);
        SampleOrFail("idle_cpu_percent", name, cpu < 0 ? -1 : 100 * cpu / 10, "its processor time could not be read");
    }
    MeasureHeldModifier(dir);
    {
        // Repeating an empty key one (nothing to press) with no pause.
        WriteBytes(dir.File(L"cfg.ini"), ConfigWith(0, kDefaultKey2, 0));
        CProgram tapwren(L"Tapwren", dir);
        tapwren.Start();
        InjectCombo(kCtrlF12);
        PumpFor(300);
        const double cpu = tapwren.CpuSecondsOver(5000);
        SampleOrFail("empty_key_cpu_percent", tapwren.Name(), cpu < 0 ? -1 : 100 * cpu / 5,
                     "its processor time could not be read");
        InjectCombo(kCtrlF12);
    }
    WriteBytes(dir.File(L"cfg.ini"), ConfigWith(kDefaultKey1, kDefaultKey2, 2147483647));
    CProgram tapwren(L"Tapwren", dir);
    tapwren.Start();
    recorder.Clear();
    InjectCombo(kCtrlF12);
    PumpUntil([&] { return !Holds(recorder.Events(), kKey).empty(); }, 2000);
    const double cpu = tapwren.CpuSecondsOver(5000);
    SampleOrFail("longest_pause_cpu_percent", tapwren.Name(), cpu < 0 ? -1 : 100 * cpu / 5,
                 "its processor time could not be read");
    InjectCombo(kCtrlF12);
}

}  // namespace

// Arguments: ROUNDS [0 to skip the repeating figures] [loaded], or ROUNDS start NAME for the start of a
// running program alone, its figures ending in "_NAME", or ROUNDS held for the held Ctrl alone.
int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 20;
    const bool repeating = argc > 2 ? std::atoi(argv[2]) != 0 : true;
    const bool loaded = argc > 3 && std::string(argv[3]) == "loaded";
    CKeyRecorder recorder;
    if (argc > 3 && std::string(argv[2]) == "start") {
        CScratchDir dir("bench-start");
        MeasureStartLatency(recorder, dir, rounds, std::string("_") + argv[3]);
        return 0;
    }
    if (argc > 2 && std::string(argv[2]) == "held") {
        CScratchDir dir("bench-held");
        for (int i = 0; i < rounds; ++i)
            MeasureHeldModifier(dir);
        return 0;
    }
    if (repeating)
        MeasureRepeating(recorder, loaded);
    MeasureStartUpAndExit(recorder, rounds);
    return 0;
}
