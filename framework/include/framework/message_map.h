// SPDX-License-Identifier: MIT
// Message maps: each class has a static array of entries, ended by an entry
// with no handler and linked to its base class's map. A window message is
// looked up from the class's own map down to CCmdTarget's; a message found
// nowhere gets the default handling (DefWindowProc). One binding mechanism:
// the ON_ macros below, whose handler types are checked exactly, so a
// handler of the wrong signature does not compile.
#pragma once

#include "afxres.h"
#include "geometry.h"
#include "object.h"
#include "platform/constants.h"
#include "platform/types.h"

#include <type_traits>

class CCmdTarget;
class CWnd;

// The framework's window object of hWnd, or null when it has none.
CWnd* AfxWndFromHandle(HWND hWnd);

// Unpacks the message's parameters and calls the handler.
using AFX_PMSGCALL = LRESULT (*)(CCmdTarget* pTarget, WPARAM wParam, LPARAM lParam);

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;        // window message; WM_COMMAND for commands
    UINT nCode;           // WM_COMMAND only: notification code (CN_COMMAND for a menu command)
    UINT nID;             // WM_COMMAND only: command id
    AFX_PMSGCALL pfnCall; // null ends the map
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)(); // null only for CCmdTarget
    const AFX_MSGMAP_ENTRY* lpEntries;
};

namespace afx {

// Unpack a message's parameters and call the handler fn on p.
template <class T>
LRESULT CallCreate(CCmdTarget* p, WPARAM, LPARAM lParam, int (T::*fn)(LPCREATESTRUCT)) {
    return (static_cast<T*>(p)->*fn)(reinterpret_cast<LPCREATESTRUCT>(lParam));
}

template <class T> LRESULT CallVoid(CCmdTarget* p, WPARAM, LPARAM, void (T::*fn)()) {
    (static_cast<T*>(p)->*fn)();
    return 0;
}

template <class T>
LRESULT CallSize(CCmdTarget* p, WPARAM wParam, LPARAM lParam, void (T::*fn)(UINT, int, int)) {
    auto packed = static_cast<std::uintptr_t>(lParam);
    (static_cast<T*>(p)->*fn)(static_cast<UINT>(wParam), LOWORD(packed), HIWORD(packed));
    return 0;
}

template <class T>
LRESULT CallMouse(CCmdTarget* p, WPARAM wParam, LPARAM lParam, void (T::*fn)(UINT, CPoint)) {
    (static_cast<T*>(p)->*fn)(static_cast<UINT>(wParam),
                              CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
    return 0;
}

// The window handle in lParam.
template <class T> LRESULT CallWnd(CCmdTarget* p, WPARAM, LPARAM lParam, void (T::*fn)(CWnd*)) {
    (static_cast<T*>(p)->*fn)(AfxWndFromHandle(reinterpret_cast<HWND>(lParam)));
    return 0;
}

// The window handle in wParam.
template <class T> LRESULT CallWndW(CCmdTarget* p, WPARAM wParam, LPARAM, void (T::*fn)(CWnd*)) {
    (static_cast<T*>(p)->*fn)(AfxWndFromHandle(reinterpret_cast<HWND>(wParam)));
    return 0;
}

} // namespace afx

#define DECLARE_MESSAGE_MAP()                                                                      \
protected:                                                                                         \
    static const AFX_MSGMAP* GetThisMessageMap();                                                  \
    const AFX_MSGMAP* GetMessageMap() const override;

// clang-format off
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                     \
    const AFX_MSGMAP* theClass::GetMessageMap() const {                                            \
        return GetThisMessageMap();                                                                \
    }                                                                                              \
    const AFX_MSGMAP* theClass::GetThisMessageMap() {                                              \
        using ThisClass = theClass;                                                                \
        using TheBaseClass = baseClass;                                                            \
        static constexpr AFX_MSGMAP_ENTRY messageEntries[] = {

#define END_MESSAGE_MAP()                                                                          \
            {0, 0, 0, nullptr}};                                                                   \
        static_assert(std::is_base_of_v<TheBaseClass, ThisClass>, "a map chains to a base's map"); \
        static constexpr AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap,                \
                                                  &messageEntries[0]};                             \
        return &messageMap;                                                                        \
    }
// clang-format on

// One entry for window message `message` (WM_COMMAND: notification code
// `code`, command id `id`): the handler ThisClass::memberFxn, which must have
// exactly the type `type`, called through `caller`.
#define AFX_MSG_ENTRY(message, code, id, caller, type, memberFxn)                                  \
    {message, code, id, [](CCmdTarget* p, WPARAM wParam, LPARAM lParam) -> LRESULT {               \
         return afx::caller<ThisClass>(p, wParam, lParam,                                          \
                                       static_cast<type>(&ThisClass::memberFxn));                  \
     }},
#define AFX_WM_ENTRY(message, caller, type, memberFxn)                                             \
    AFX_MSG_ENTRY(message, 0, 0, caller, type, memberFxn)

// int OnCreate(LPCREATESTRUCT): -1 fails the creation.
#define ON_WM_CREATE()                                                                             \
    AFX_WM_ENTRY(WM_CREATE, CallCreate, int (ThisClass::*)(LPCREATESTRUCT), OnCreate)
#define ON_WM_DESTROY() AFX_WM_ENTRY(WM_DESTROY, CallVoid, void (ThisClass::*)(), OnDestroy)
#define ON_WM_CLOSE() AFX_WM_ENTRY(WM_CLOSE, CallVoid, void (ThisClass::*)(), OnClose)
#define ON_WM_PAINT() AFX_WM_ENTRY(WM_PAINT, CallVoid, void (ThisClass::*)(), OnPaint)
// void OnSize(UINT nType, int cx, int cy)
#define ON_WM_SIZE() AFX_WM_ENTRY(WM_SIZE, CallSize, void (ThisClass::*)(UINT, int, int), OnSize)
// void OnXxx(UINT nFlags, CPoint point), point in client coordinates
#define ON_WM_LBUTTONDOWN()                                                                        \
    AFX_WM_ENTRY(WM_LBUTTONDOWN, CallMouse, void (ThisClass::*)(UINT, CPoint), OnLButtonDown)
#define ON_WM_LBUTTONUP()                                                                          \
    AFX_WM_ENTRY(WM_LBUTTONUP, CallMouse, void (ThisClass::*)(UINT, CPoint), OnLButtonUp)
#define ON_WM_RBUTTONDOWN()                                                                        \
    AFX_WM_ENTRY(WM_RBUTTONDOWN, CallMouse, void (ThisClass::*)(UINT, CPoint), OnRButtonDown)
#define ON_WM_RBUTTONUP()                                                                          \
    AFX_WM_ENTRY(WM_RBUTTONUP, CallMouse, void (ThisClass::*)(UINT, CPoint), OnRButtonUp)
#define ON_WM_MOUSEMOVE()                                                                          \
    AFX_WM_ENTRY(WM_MOUSEMOVE, CallMouse, void (ThisClass::*)(UINT, CPoint), OnMouseMove)
// void OnCaptureChanged(CWnd* pWnd): the window taking the capture, or null.
#define ON_WM_CAPTURECHANGED()                                                                     \
    AFX_WM_ENTRY(WM_CAPTURECHANGED, CallWnd, void (ThisClass::*)(CWnd*), OnCaptureChanged)
// void OnSetFocus(CWnd* pOldWnd)
#define ON_WM_SETFOCUS() AFX_WM_ENTRY(WM_SETFOCUS, CallWndW, void (ThisClass::*)(CWnd*), OnSetFocus)

// void memberFxn(): a command (menu item) with this id.
#define ON_COMMAND(id, memberFxn)                                                                  \
    AFX_MSG_ENTRY(WM_COMMAND, CN_COMMAND, static_cast<UINT>(id), CallVoid, void (ThisClass::*)(),  \
                  memberFxn)
