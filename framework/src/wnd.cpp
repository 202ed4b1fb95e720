// SPDX-License-Identifier: MIT
// Window objects: binding to platform windows, dispatch, default handling.
#include "internal.h"

// Ties CWnd objects to platform windows and routes window messages to them. CreateEx passes the
// object through CreateWindowEx, AfxWndProc attaches it on WM_NCCREATE, and from then on the
// pointer in GWLP_USERDATA leads from the handle to the object. A message passes through
// AfxWndProc, Dispatch, WindowProc and OnWndMsg, and ends in DefWindowProc when nothing there
// takes it. Dispatch keeps the current message and the nesting depth, on which Default and the
// delayed PostNcDestroy rely. The link ends at WM_NCDESTROY or in the destructor.
IMPLEMENT_DYNAMIC(CWnd, CCmdTarget)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

namespace {

// What CreateEx hands to the window procedure through CreateWindowEx.
struct CreateParams {
    CWnd* wnd;
    LPVOID userParam; // what WM_CREATE's handler gets as lpCreateParams
};

// Win32 takes a system colour as a class brush in the form index plus one, so that colour 0 is not
// read as no brush: COLOR_WINDOW, 5, becomes 6.
HBRUSH SysColorBackground(int index) {
    return reinterpret_cast<HBRUSH>(static_cast<std::intptr_t>(index + 1));
}

// After a failed RegisterClass the flag stays false and the next call tries again. The name is
// returned either way.
LPCSTR RegisterOnce(LPCSTR name, HBRUSH background, bool* registered) {
    if (!*registered) {
        WNDCLASS wc{};
        wc.lpfnWndProc = &AfxWndProc;
        wc.hInstance = AfxGetInstanceHandle();
        wc.hbrBackground = background;
        wc.lpszClassName = name;
        *registered = ::RegisterClass(&wc) != 0;
    }
    return name;
}

} // namespace

namespace afx {

LPCSTR FrameClassName() {
    static bool registered = false;
    return RegisterOnce("AfxFrame", SysColorBackground(COLOR_WINDOW), &registered);
}

// With no background brush, default erasing paints nothing under a view, so the old pixels stay
// until the view draws over them.
LPCSTR ViewClassName() {
    static bool registered = false;
    return RegisterOnce("AfxView", nullptr, &registered);
}

} // namespace afx

LRESULT AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd* wnd = nullptr;
    if (message == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
        if (auto* params = static_cast<CreateParams*>(cs->lpCreateParams)) {
            wnd = params->wnd;
            // Swapped before Dispatch runs, so handlers see the pointer the caller of CreateEx
            // gave and not the CreateParams, which lives on CreateEx's stack.
            cs->lpCreateParams = params->userParam;
            wnd->Attach(hWnd);
        }
    } else {
        // Messages sent before WM_NCCREATE, or after Detach, find null here and get the platform's
        // default handling.
        wnd = reinterpret_cast<CWnd*>(GetWindowLongPtr(hWnd, GWLP_USERDATA));
    }
    if (!wnd)
        return ::DefWindowProc(hWnd, message, wParam, lParam);
    return wnd->Dispatch(message, wParam, lParam);
}

CWnd* AfxWndFromHandle(HWND hWnd) {
    return CWnd::FromHandle(hWnd);
}

CWnd* CWnd::FromHandle(HWND hWnd) {
    // The window procedure is compared because GWLP_USERDATA of a window of another class may hold
    // anything; only under AfxWndProc is it a CWnd pointer. A window already detached also gives
    // null.
    if (!hWnd || !::IsWindow(hWnd) ||
        GetWindowLongPtr(hWnd, GWLP_WNDPROC) != reinterpret_cast<std::intptr_t>(&AfxWndProc))
        return nullptr;
    return reinterpret_cast<CWnd*>(GetWindowLongPtr(hWnd, GWLP_USERDATA));
}

CWnd::CWnd() = default;

// Detaches first, so the messages DestroyWindow sends find no object and go to the default
// procedure. Otherwise they would be dispatched to an object whose derived part is already
// destroyed.
CWnd::~CWnd() {
    if (m_hWnd) {
        HWND hWnd = m_hWnd;
        Detach();
        ::DestroyWindow(hWnd);
    }
}

void CWnd::Attach(HWND hWnd) {
    m_hWnd = hWnd;
    SetWindowLongPtr(hWnd, GWLP_USERDATA, reinterpret_cast<std::intptr_t>(this));
}

// Can be called again without effect: m_hWnd is null after the first call. The IsWindow test
// covers a handle whose window has already gone.
void CWnd::Detach() {
    if (m_hWnd && ::IsWindow(m_hWnd))
        SetWindowLongPtr(m_hWnd, GWLP_USERDATA, 0);
    m_hWnd = nullptr;
}

// The object is deleted, at the earliest, once the outermost message of its
// window returns, so no handler runs on a deleted object.
LRESULT CWnd::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
    // A handler may send further messages to the same window. Saving and restoring m_msgCur lets
    // Default, called after such a nested message, still forward the outer one.
    CurrentMessage saved = m_msgCur;
    m_msgCur = {message, wParam, lParam};
    ++m_nDispatchDepth;
    LRESULT result = WindowProc(message, wParam, lParam);
    --m_nDispatchDepth;
    m_msgCur = saved;

    if (message == WM_NCDESTROY) {
        Detach();
        CWinApp* app = AfxGetApp();
        // Losing the main window ends the message loop; the pointer is cleared so that nobody
        // reaches the object through the application afterwards.
        if (app && app->m_pMainWnd == this) {
            app->m_pMainWnd = nullptr;
            ::PostQuitMessage(0);
        }
        // A window that dies inside CreateEx, as when WM_CREATE is refused, gets no PostNcDestroy:
        // CreateEx returns FALSE and its caller still holds the object.
        m_bNcDestroyPending = !m_bCreating;
    }
    // If a WM_CLOSE handler destroys the window, WM_NCDESTROY runs at depth 2 and returns to depth
    // 1, so only the flag is set. When WM_CLOSE itself returns, the depth is 0 and PostNcDestroy
    // runs. No member may be touched after that call, which is why the result is held in a local.
    if (m_bNcDestroyPending && m_nDispatchDepth == 0) {
        m_bNcDestroyPending = false;
        PostNcDestroy(); // may delete this
    }
    return result;
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT& /*cs*/) {
    return TRUE;
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle,
                    int x, int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu,
                    LPVOID lpParam) {
    ASSERT(m_hWnd == nullptr);
    // The initializer follows the field order of CREATESTRUCT, which puts height before width and
    // y before x. PreCreateWindow may change the fields, so the creation call below reads them
    // from cs and not from the parameters.
    CREATESTRUCT cs{
        lpParam, AfxGetInstanceHandle(),     nIDorHMenu,     hWndParent,    nHeight,  nWidth, y,
        x,       static_cast<LONG>(dwStyle), lpszWindowName, lpszClassName, dwExStyle};
    if (!PreCreateWindow(cs))
        return FALSE;
    CreateParams params{this, cs.lpCreateParams};
    m_bCreating = true;
    HWND hWnd =
        ::CreateWindowEx(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style),
                         cs.x, cs.y, cs.cx, cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, &params);
    m_bCreating = false;
    // Creation can fail after WM_NCCREATE has attached the object. Detach clears a handle left
    // from that, so the object can be used for another CreateEx.
    if (!hWnd) {
        Detach();
        return FALSE;
    }
    return TRUE;
}

BOOL CWnd::Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID, CCreateContext* pContext) {
    // CreateEx wants a size, not edges: a rect of 10, 20, 110, 70 gives position 10, 20 and size
    // 100 by 50. For a child window the menu argument carries the control ID.
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | static_cast<DWORD>(WS_CHILD),
                    rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                    pParentWnd ? pParentWnd->m_hWnd : nullptr,
                    reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(nID)), pContext);
}

// The object may be deleted when this returns, if PostNcDestroy is overridden to do so and no
// outer message of the window is still running.
BOOL CWnd::DestroyWindow() {
    return m_hWnd ? ::DestroyWindow(m_hWnd) : FALSE;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result))
        result = DefWindowProc(message, wParam, lParam);
    return result;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    // Commands go by ID and notification code through OnCommand, not by message number through the
    // map. One that nobody handles returns FALSE and so reaches DefWindowProc.
    if (message == WM_COMMAND) {
        if (!OnCommand(wParam, lParam))
            return FALSE;
        *pResult = 0;
        return TRUE;
    }
    const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(message, 0, 0);
    if (!entry)
        return FALSE;
    *pResult = entry->pfnCall(this, wParam, lParam);
    return TRUE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM /*lParam*/) {
    // The low word is the command ID, the high word the notification code: wParam 0x00010064 is ID
    // 100 with code 1.
    return OnCmdMsg(LOWORD(wParam), HIWORD(wParam));
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::DefWindowProc(m_hWnd, message, wParam, lParam);
}

// The base deletes nothing, so whoever made the object still owns it. A class that owns itself
// overrides this.
void CWnd::PostNcDestroy() {}

// Forwards the message as it arrived, from m_msgCur; parameters a handler has changed locally have
// no effect here.
LRESULT CWnd::Default() {
    return DefWindowProc(m_msgCur.message, m_msgCur.wParam, m_msgCur.lParam);
}

// The return value is the answer to WM_CREATE, where -1 cancels the creation of the window.
int CWnd::OnCreate(LPCREATESTRUCT) {
    return static_cast<int>(Default());
}
void CWnd::OnDestroy() {
    Default();
}
void CWnd::OnClose() {
    Default();
}
void CWnd::OnPaint() {
    Default();
}
void CWnd::OnSize(UINT, int, int) {
    Default();
}
void CWnd::OnLButtonDown(UINT, CPoint) {
    Default();
}
void CWnd::OnLButtonUp(UINT, CPoint) {
    Default();
}
void CWnd::OnRButtonDown(UINT, CPoint) {
    Default();
}
void CWnd::OnRButtonUp(UINT, CPoint) {
    Default();
}
void CWnd::OnMouseMove(UINT, CPoint) {
    Default();
}
void CWnd::OnCaptureChanged(CWnd*) {
    Default();
}
void CWnd::OnSetFocus(CWnd*) {
    Default();
}

BOOL CWnd::ShowWindow(int nCmdShow) {
    return ::ShowWindow(m_hWnd, nCmdShow);
}

void CWnd::UpdateWindow() {
    ::UpdateWindow(m_hWnd);
}

void CWnd::Invalidate(BOOL bErase) {
    ::InvalidateRect(m_hWnd, nullptr, bErase);
}

void CWnd::GetClientRect(LPRECT lpRect) const {
    ::GetClientRect(m_hWnd, lpRect);
}

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint) {
    ::MoveWindow(m_hWnd, x, y, nWidth, nHeight, bRepaint);
}

BOOL CWnd::IsWindowVisible() const {
    return ::IsWindowVisible(m_hWnd);
}

// Gives the window that held the capture before, or null if there was none or it has no CWnd
// attached.
CWnd* CWnd::SetCapture() {
    return FromHandle(::SetCapture(m_hWnd));
}

CWnd* CWnd::GetParent() const {
    return FromHandle(::GetParent(m_hWnd));
}

// The search starts at the parent, so a frame never finds itself. It stops at the first ancestor
// without a CWnd, even if a frame lies further up.
CFrameWnd* CWnd::GetParentFrame() const {
    for (CWnd* w = GetParent(); w; w = w->GetParent())
        if (w->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
            return static_cast<CFrameWnd*>(w);
    return nullptr;
}

void CWnd::SetWindowText(LPCSTR lpszString) {
    ::SetWindowText(m_hWnd, lpszString);
}

std::string CWnd::GetWindowText() const {
    auto length = ::SendMessage(m_hWnd, WM_GETTEXTLENGTH, 0, 0);
    // One extra character leaves room for the terminator: a title of 5 gets a buffer of 6, then
    // the resize below cuts it to the 5 copied. A failed or empty copy gives an empty string.
    std::string text(static_cast<size_t>(length) + 1, '\0');
    int copied = ::GetWindowText(m_hWnd, text.data(), static_cast<int>(text.size()));
    text.resize(static_cast<size_t>(copied > 0 ? copied : 0));
    return text;
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::SendMessage(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::PostMessage(m_hWnd, message, wParam, lParam);
}

void CWnd::AssertValid() const {
    CCmdTarget::AssertValid();
    // An object without a window is valid, since it exists before CreateEx and may outlive its
    // window.
    if (m_hWnd)
        ASSERT(::IsWindow(m_hWnd));
}

void CWnd::Dump(CDumpContext& dc) const {
    CCmdTarget::Dump(dc);
    dc << "m_hWnd = " << static_cast<const void*>(m_hWnd) << "\n";
}
