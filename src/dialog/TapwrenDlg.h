#pragma once

#include <windows.h>
#include <shellapi.h>

#include <atomic>
#include <cstdint>

#include "common/KeyValue.h"
#include "common/Setting.h"
#include "framework/Dialog.h"
#include "repeater/Pause.h"
#include "repeater/RepeaterState.h"
#include "res/resource.h"
#include "settings/Config.h"
#include "settings/SettingsSaver.h"
#include "shell/TrayIcon.h"

constexpr int HOTKEY_ID_NEXT = 4001;  // switches between key one and key two
constexpr int HOTKEY_ID_STOP = 4002;  // starts and stops repeating
constexpr UINT_PTR SYNC_TIMER_ID = 0;
constexpr UINT SYNC_PERIOD_MS = 1000;
constexpr UINT WM_TRAYNOTIFY = WM_USER + 100;
constexpr UINT WM_ADDTRAYICON = WM_APP + 1;
constexpr UINT TRAY_ICON_ID = IDR_MAINFRAME;
// How long the end of the program waits for its last save and for the shell to remove the icon: a
// share that never answers must not keep the process alive for ever (the file then stays as it was).
constexpr DWORD FINAL_SAVE_WAIT_MS = 10000;
constexpr DWORD TRAY_REMOVE_WAIT_MS = 2000;

// The main dialog. It holds all of the program's run-time state: the repeater state that the worker
// thread reads, the settings, the tray icon and the controls it edits them with.
class CTapwrenDlg : public CDialog, public IRepeaterState {
public:
    explicit CTapwrenDlg(CWnd* pParent = nullptr);

    // Acts on the two global hotkeys before anything else sees them.
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // The RegisterHotKey modifiers of a key value.
    static UINT HotKeyToModifiers(KeyValue value);
    // Once a second: re-registers hotkeys whose control changed and has the settings saved if any
    // control did, or if the last save could not be made. Returns whether anything changed.
    BOOL SyncHotKeys();
    // Fills the icon data and hands it to the tray icon's thread, which asks the shell for it until
    // the shell takes it; returns 0.
    LRESULT AddTrayIcon();

    // Registers the switch hotkey, then the start/stop hotkey.
    void RegisterHotKeys();
    void UnregisterHotKeys();
    void StartWorker();
    // Clears the alive flag, cuts the worker's current wait short and waits for its loop to end (it
    // lets go of any key it holds first). Afterwards the worker reads nothing of this object's.
    void StopWorker();
    void ToggleRunning();
    // Key one becomes current unless it already is; then key two does.
    void SwitchKey();
    // The interval edit's text changed (typed, pasted, or set by start-up or another program): the
    // worker gets its number from here, never from the window.
    void OnIntervalChanged();

    // The repeater state as the worker sees it.
    KeyValue CurrentKey() const override { return m_dwCurKey; }
    bool IsRunning() const override { return m_bRunning; }
    bool IsAlive() const override { return m_bAlive; }
    IPause& Pause() override { return m_pause; }
    std::int32_t Interval() const override { return m_nEditInterval; }
    std::uint32_t HotKeyModifiers() const override { return m_dwHotKeyModifiers; }

    HICON m_hIcon;
    NOTIFYICONDATAW m_nid;

    // Repeater state, shared with the worker. The user-interface thread writes the key and the flags,
    // the worker only reads them; each is atomic so that a write is seen at the worker's next test.
    std::atomic<KeyValue> m_dwCurKey{0};
    HANDLE m_hThread = nullptr;
    std::atomic<bool> m_bRunning{false};
    std::atomic<bool> m_bAlive{false};
    CWnd* m_pIntervalEdit = nullptr;

    CConfig m_config;
    CSetting m_setting;
    // The controls belong to the dialog's window; these only point at them.
    CWnd* m_pHotKeyNext = nullptr;
    CWnd* m_pHotKeyStop = nullptr;
    CWnd* m_pHotKey1 = nullptr;
    CWnd* m_pHotKey2 = nullptr;

    CPause m_pause;  // the worker's waits, cancelled by teardown
    // The interval edit's number and the registered hotkeys' modifiers, handed to the worker.
    std::atomic<std::int32_t> m_nEditInterval{0};
    std::atomic<std::uint32_t> m_dwHotKeyModifiers{0};
    CSettingsSaver m_saver;
    CTrayIcon m_tray;
    // Start-up got past the single-instance test and teardown has not run yet. A second instance
    // never starts, and its teardown must then leave the settings file, the hotkeys and the tray alone.
    bool m_bStarted = false;
    bool m_bClosing = false;  // the teardown's requests are made

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    bool OnPaint();
    HICON OnQueryDragIcon() const { return m_hIcon; }
    LRESULT OnTrayNotify(WPARAM wParam, LPARAM lParam);
    void OnSize(UINT nType);
    void OnDestroy();
    void OnTimer(UINT_PTR nIDEvent);
    void OnEndSession(BOOL bEnding);
    void SaveSettings();
    // Stops the worker, saves the settings with the edit's interval and lets go of the hotkeys and
    // the icon; once only.
    void Teardown();
    // The teardown's requests, which the worker, the saver and the shell carry out on their own
    // threads; Teardown then waits for them. Once only.
    void AskTeardown();
    void UpdateHotKeyModifiers();
};
