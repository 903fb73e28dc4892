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
    // Never shown. Not message-only: Wine gives such a window no raw input. Its messages, a broadcast
    // of another program's among them, are served by the worker's waits.
    return ::CreateWindowExW(WS_EX_TOOLWINDOW, kWindowClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                             ::GetModuleHandleW(nullptr), nullptr);
}

// The MOD_* of a modifier key, or 0.
UINT ModifierOf(USHORT vk) {
    switch (vk) {
        case VK_SHIFT:
        case VK_LSHIFT:
        case VK_RSHIFT:
            return MOD_SHIFT;
        case VK_CONTROL:
        case VK_LCONTROL:
        case VK_RCONTROL:
            return MOD_CONTROL;
        case VK_MENU:
        case VK_LMENU:
        case VK_RMENU:
            return MOD_ALT;
        case VK_LWIN:
        case VK_RWIN:
            return MOD_WIN;
        default:
            return 0;
    }
}

}  // namespace

CSystemKeyState::~CSystemKeyState() {
    Watch(false);
    if (m_hWnd != nullptr)
        ::DestroyWindow(m_hWnd);
}

bool CSystemKeyState::IsAnyDown(UINT modifiers) {
    const UINT heard = modifiers & m_uSeen;
    if (heard & ~m_uUp)
        return true;
    const UINT look = modifiers & ~heard;
    return ((look & MOD_SHIFT) && IsDown(VK_SHIFT)) || ((look & MOD_CONTROL) && IsDown(VK_CONTROL)) ||
           ((look & MOD_ALT) && IsDown(VK_MENU)) || ((look & MOD_WIN) && (IsDown(VK_LWIN) || IsDown(VK_RWIN)));
}

void CSystemKeyState::TakeIn(const MSG& msg) {
    RAWINPUT input = {};
    UINT size = sizeof(input);
    if (msg.message != WM_INPUT ||
        ::GetRawInputData(reinterpret_cast<HRAWINPUT>(msg.lParam), RID_INPUT, &input, &size, sizeof(RAWINPUTHEADER)) ==
            static_cast<UINT>(-1) ||
        input.header.dwType != RIM_TYPEKEYBOARD)
        return;
    const UINT modifier = ModifierOf(input.data.keyboard.VKey);
    m_uSeen |= modifier;
    if (input.data.keyboard.Flags & RI_KEY_BREAK)
        m_uUp |= modifier;
    else
        m_uUp &= ~modifier;
}

void CSystemKeyState::Prepare() {
    if (m_hWnd == nullptr)
        m_hWnd = CreateWatchWindow();
}

bool CSystemKeyState::Watch(bool on) {
    if (!on && !m_bWatching)
        return true;
    Prepare();
    if (m_hWnd == nullptr)
        return false;
    if (on != m_bWatching) {
        // Keyboard input from anywhere, also while another application is in front, and only while
        // a press waits: the rest of the time the system has nothing to send here.
        const RAWINPUTDEVICE keyboard = {1, 6, static_cast<DWORD>(on ? RIDEV_INPUTSINK : RIDEV_REMOVE),
                                         on ? m_hWnd : nullptr};
        m_bWatching = ::RegisterRawInputDevices(&keyboard, 1, sizeof(keyboard)) ? on : false;
        m_uSeen = 0;
        m_uUp = 0;
    }
    // One message at a time, so that the release is looked at as soon as it is in: the wait after
    // the look ends at once while more is queued. Each WM_INPUT goes on to the default window
    // procedure, which frees its data.
    MSG msg;
    if (::PeekMessageW(&msg, m_hWnd, 0, 0, PM_REMOVE)) {
        if (m_bWatching)
            TakeIn(msg);
        ::DispatchMessageW(&msg);
    }
    if (!on) {
        while (::PeekMessageW(&msg, m_hWnd, 0, 0, PM_REMOVE))
            ::DispatchMessageW(&msg);
        ::DestroyWindow(m_hWnd);
        m_hWnd = nullptr;
    }
    return m_bWatching == on;
}
