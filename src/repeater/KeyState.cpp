#include "KeyState.h"

namespace {

bool IsDown(int vk) {
    return (::GetAsyncKeyState(vk) & 0x8000) != 0;
}

const wchar_t kWindowClass[] = L"TapwrenKeyWatch";

HWND CreateWatchWindow() {
    static const ATOM atom = [] {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = ::DefWindowProcW;
        wc.hInstance = ::GetModuleHandleW(nullptr);
        wc.lpszClassName = kWindowClass;
        return ::RegisterClassW(&wc);
    }();
    if (atom == 0)
        return nullptr;
    // Never shown; a message-only window is not given raw input on every Windows.
    return ::CreateWindowExW(WS_EX_TOOLWINDOW, kWindowClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                             ::GetModuleHandleW(nullptr), nullptr);
}

}  // namespace

CSystemKeyState::~CSystemKeyState() {
    Watch(false);
}

bool CSystemKeyState::IsAnyDown(UINT modifiers) {
    return ((modifiers & MOD_SHIFT) && IsDown(VK_SHIFT)) || ((modifiers & MOD_CONTROL) && IsDown(VK_CONTROL)) ||
           ((modifiers & MOD_ALT) && IsDown(VK_MENU)) ||
           ((modifiers & MOD_WIN) && (IsDown(VK_LWIN) || IsDown(VK_RWIN)));
}

bool CSystemKeyState::Watch(bool on) {
    if (!on) {
        if (m_hWnd == nullptr)
            return true;
        const RAWINPUTDEVICE keyboard = {1, 6, RIDEV_REMOVE, nullptr};
        ::RegisterRawInputDevices(&keyboard, 1, sizeof(keyboard));
        ::DestroyWindow(m_hWnd);
        m_hWnd = nullptr;
        // Input that came after the last look is of no use any more.
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, WM_INPUT, WM_INPUT, PM_REMOVE)) {
        }
        return true;
    }
    if (m_hWnd == nullptr) {
        m_hWnd = CreateWatchWindow();
        // Keyboard input from anywhere, also while another application is in front.
        const RAWINPUTDEVICE keyboard = {1, 6, RIDEV_INPUTSINK, m_hWnd};
        if (m_hWnd != nullptr && !::RegisterRawInputDevices(&keyboard, 1, sizeof(keyboard))) {
            ::DestroyWindow(m_hWnd);
            m_hWnd = nullptr;
        }
    }
    if (m_hWnd == nullptr)
        return false;
    // What woke the wait is only a sign to look at the keyboard again; each WM_INPUT goes to the
    // default window procedure, which frees its data.
    MSG msg;
    while (::PeekMessageW(&msg, m_hWnd, 0, 0, PM_REMOVE))
        ::DispatchMessageW(&msg);
    return true;
}
