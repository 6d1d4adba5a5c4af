/*
 * Supplies the types and macros that turn a class's list of handlers into constant tables that can
 * be searched at run time. DECLARE_MESSAGE_MAP goes in the class and declares two accessors. In
 * the source file BEGIN_MESSAGE_MAP opens their definitions and an array, the ON_ macros add
 * elements, and END_MESSAGE_MAP closes the array and links it to the base class, so the three
 * parts must stand in that order. The virtual accessor yields the table of the object's real
 * class; from there the static accessors lead from base to base. A chosen entry's thunk turns the
 * two raw parameters into handler arguments and returns the message result.
 */
#pragma once
// Message maps: tables binding window messages and commands to handler
// members, one table per class, each naming its base class's table so a lookup
// walks up the hierarchy. Entries are made by the ON_* macros; each holds a
// small thunk that unpacks the message parameters and calls the member through
// a pointer of the exact handler signature, so a handler with the wrong
// signature does not compile.
//
//     class CMyWnd : public CWnd { ... DECLARE_MESSAGE_MAP() };
//     BEGIN_MESSAGE_MAP(CMyWnd, CWnd)
//         ON_WM_PAINT()
//         ON_WM_SIZE()
//     END_MESSAGE_MAP()

#include "platform/core/geometry.h"
#include "platform/core/win_constants.h"
#include "platform/core/win_types.h"

// A declaration is enough for the thunk type, and it avoids a circular include, since the header
// that defines CCmdTarget includes this one.
class CCmdTarget;

// Marks handler declarations, as framework code conventionally does.
#define afx_msg

using AfxMsgThunk = LRESULT (*)(CCmdTarget* target, WPARAM wParam, LPARAM lParam);

// One row of a table. Rows for plain window messages leave the code and both identifiers at 0;
// only command and control rows fill them in. A row for identifiers 100 to 109 covers ten
// commands, and a single command stores its identifier in both nID and nLastID.
struct AFX_MSGMAP_ENTRY {
    UINT nMessage; // window message; 0 ends the table
    UINT nCode;    // for WM_COMMAND: the notification code
    UINT nID;      // for WM_COMMAND: first command identifier
    UINT nLastID;  // and last (inclusive)
    AfxMsgThunk pfn;
};

// One class's table and the way to its base. The base is held as a function, not as a table
// address, because each table is a static local that can only be reached through its accessor.
struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// Notification code of a plain command (menu item, button click).
inline constexpr UINT CN_COMMAND = 0;

// Needed in the class body of each class that uses BEGIN_MESSAGE_MAP. It leaves the access level
// at protected, so members declared after it are protected unless a new access specifier follows.
#define DECLARE_MESSAGE_MAP()                                                                      \
protected:                                                                                         \
    static const AFX_MSGMAP* GetThisMessageMap();                                                  \
    const AFX_MSGMAP* GetMessageMap() const override;

// Leaves both the function and the array open for the entries that follow. ThisClass lets the
// entry macros name the class without being told it, and goes unused when a map has no entries.
// Because the thunks are written inside a member function, they may name protected and private
// handlers.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                     \
    const AFX_MSGMAP* theClass::GetMessageMap() const {                                            \
        return GetThisMessageMap();                                                                \
    }                                                                                              \
    const AFX_MSGMAP* theClass::GetThisMessageMap() {                                              \
        using ThisClass [[maybe_unused]] = theClass;                                               \
        using TheBaseClass = baseClass;                                                            \
        static const AFX_MSGMAP_ENTRY messageEntries[] = {

// The closing row has message 0, the mark that ends a search, and it also keeps the array from
// being empty in a class without entries, such as CWinApp. TheBaseClass must have a
// GetThisMessageMap of its own or inherit one.
#define END_MESSAGE_MAP()                                                                          \
    { 0, 0, 0, 0, nullptr }                                                                        \
    }                                                                                              \
    ;                                                                                              \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &messageEntries[0]};   \
    return &messageMap;                                                                            \
    }

// One entry for `message`, whose thunk binds `member` with signature `sig`
// (spelled with ThisClass) and runs `call` with `pf` and `self` in scope.
#define QUENDREL_MSG_ENTRY(message, code, id, lastId, sig, member, call)                           \
    {message, code, id, lastId,                                                                    \
     [](CCmdTarget* target, [[maybe_unused]] WPARAM wParam,                                        \
        [[maybe_unused]] LPARAM lParam) -> LRESULT {                                               \
         using Signature = sig;                                                                    \
         Signature pf = &ThisClass::member;                                                        \
         ThisClass* self = static_cast<ThisClass*>(target);                                        \
         call;                                                                                     \
     }},

// Paint carries no arguments, so the handler obtains its surface itself. The trailing return is
// part of the thunk body: each entry has to supply the LRESULT.
#define ON_WM_PAINT()                                                                              \
    QUENDREL_MSG_ENTRY(WM_PAINT, 0, 0, 0, void (ThisClass::*)(), OnPaint, (self->*pf)(); return 0)
// The sizes are unsigned halves of lParam: 0x01E00280 gives a width of 640 (0x0280) and a height
// of 480 (0x01E0).
#define ON_WM_SIZE()                                                                               \
    QUENDREL_MSG_ENTRY(WM_SIZE, 0, 0, 0, void (ThisClass::*)(UINT, int, int), OnSize,              \
                       (self->*pf)(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));     \
                       return 0)
// Positions are read as signed, unlike sizes, because a window may lie left of or above the
// origin: a low half of 0xFFF6 is -10, where LOWORD would give 65526.
#define ON_WM_MOVE()                                                                               \
    QUENDREL_MSG_ENTRY(WM_MOVE, 0, 0, 0, void (ThisClass::*)(int, int), OnMove,                    \
                       (self->*pf)(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));                    \
                       return 0)
// The timer identifier keeps its full pointer width; lParam is not passed on.
#define ON_WM_TIMER()                                                                              \
    QUENDREL_MSG_ENTRY(WM_TIMER, 0, 0, 0, void (ThisClass::*)(UINT_PTR), OnTimer,                  \
                       (self->*pf)(static_cast<UINT_PTR>(wParam));                                 \
                       return 0)
// wParam is passed whole. By Win32 convention its low four bits are reserved for the system, so a
// handler masks with 0xFFF0 before comparing it with a command.
#define ON_WM_SYSCOMMAND()                                                                         \
    QUENDREL_MSG_ENTRY(WM_SYSCOMMAND, 0, 0, 0, void (ThisClass::*)(UINT, LPARAM), OnSysCommand,    \
                       (self->*pf)(static_cast<UINT>(wParam), lParam);                             \
                       return 0)
// The cursor handle itself is the message result, so it is cast to LRESULT instead of being
// replaced by 0.
#define ON_WM_QUERYDRAGICON()                                                                      \
    QUENDREL_MSG_ENTRY(WM_QUERYDRAGICON, 0, 0, 0, HCURSOR (ThisClass::*)(), OnQueryDragIcon,       \
                       return reinterpret_cast<LRESULT>((self->*pf)()))
// The handler's int goes back to the sender as the result; by Win32 convention -1 refuses the
// window and 0 lets creation go on.
#define ON_WM_CREATE()                                                                             \
    QUENDREL_MSG_ENTRY(WM_CREATE, 0, 0, 0, int (ThisClass::*)(LPCREATESTRUCT), OnCreate,           \
                       return (self->*pf)(reinterpret_cast<LPCREATESTRUCT>(lParam)))
#define ON_WM_DESTROY()                                                                            \
    QUENDREL_MSG_ENTRY(WM_DESTROY, 0, 0, 0, void (ThisClass::*)(), OnDestroy, (self->*pf)();       \
                       return 0)
// In Win32 this comes after WM_DESTROY and is the last message a window gets, so final cleanup of
// the window's object belongs here and not in OnDestroy.
#define ON_WM_NCDESTROY()                                                                          \
    QUENDREL_MSG_ENTRY(WM_NCDESTROY, 0, 0, 0, void (ThisClass::*)(), OnNcDestroy, (self->*pf)();   \
                       return 0)
// The result is 0 whatever the handler does, so a handler that wants the window gone has to
// destroy it or call on to its base class.
#define ON_WM_CLOSE()                                                                              \
    QUENDREL_MSG_ENTRY(WM_CLOSE, 0, 0, 0, void (ThisClass::*)(), OnClose, (self->*pf)(); return 0)
// wParam holds the surface handle, which the handler sees as a CDC. Its BOOL is returned, nonzero
// meaning by Win32 convention that the background is done. CDC, and CWnd in the macros below, are
// not declared here, so the file that uses such an entry must include their headers.
#define ON_WM_ERASEBKGND()                                                                         \
    QUENDREL_MSG_ENTRY(WM_ERASEBKGND, 0, 0, 0, BOOL (ThisClass::*)(CDC*), OnEraseBkgnd,            \
                       return (self->*pf)(CDC::FromHandle(reinterpret_cast<HDC>(wParam))))
// Takes the surface like ON_WM_ERASEBKGND, but the handler has no result and the message always
// returns 0.
#define ON_WM_ICONERASEBKGND()                                                                     \
    QUENDREL_MSG_ENTRY(WM_ICONERASEBKGND, 0, 0, 0, void (ThisClass::*)(CDC*), OnIconEraseBkgnd,    \
                       (self->*pf)(CDC::FromHandle(reinterpret_cast<HDC>(wParam)));                \
                       return 0)
#define ON_WM_SHOWWINDOW()                                                                         \
    QUENDREL_MSG_ENTRY(WM_SHOWWINDOW, 0, 0, 0, void (ThisClass::*)(BOOL, UINT), OnShowWindow,      \
                       (self->*pf)(static_cast<BOOL>(wParam), static_cast<UINT>(lParam));          \
                       return 0)
#define ON_WM_ENABLE()                                                                             \
    QUENDREL_MSG_ENTRY(WM_ENABLE, 0, 0, 0, void (ThisClass::*)(BOOL), OnEnable,                    \
                       (self->*pf)(static_cast<BOOL>(wParam));                                     \
                       return 0)
// By Win32 convention the window passed is the one losing the focus; for ON_WM_KILLFOCUS it is the
// one receiving it.
#define ON_WM_SETFOCUS()                                                                           \
    QUENDREL_MSG_ENTRY(WM_SETFOCUS, 0, 0, 0, void (ThisClass::*)(CWnd*), OnSetFocus,               \
                       (self->*pf)(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)));              \
                       return 0)
#define ON_WM_KILLFOCUS()                                                                          \
    QUENDREL_MSG_ENTRY(WM_KILLFOCUS, 0, 0, 0, void (ThisClass::*)(CWnd*), OnKillFocus,             \
                       (self->*pf)(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)));              \
                       return 0)
// wParam carries two values: 0x00010002 gives state 2 from the low half and a minimized flag of 1
// from the high half. The other window comes from lParam, not wParam as in the focus messages.
#define ON_WM_ACTIVATE()                                                                           \
    QUENDREL_MSG_ENTRY(WM_ACTIVATE, 0, 0, 0, void (ThisClass::*)(UINT, CWnd*, BOOL), OnActivate,   \
                       (self->*pf)(LOWORD(wParam),                                                 \
                                   CWnd::FromHandle(reinterpret_cast<HWND>(lParam)),               \
                                   static_cast<BOOL>(HIWORD(wParam)));                             \
                       return 0)
// The returned bits tell the dialog code which keys the control wants for itself, so they must
// reach the sender unchanged.
#define ON_WM_GETDLGCODE()                                                                         \
    QUENDREL_MSG_ENTRY(WM_GETDLGCODE, 0, 0, 0, UINT (ThisClass::*)(), OnGetDlgCode,                \
                       return static_cast<LRESULT>((self->*pf)()))
// Shared by the move and button entries. wParam holds the key and button flags. The coordinates
// are signed because the pointer can be outside the window while the mouse is captured: lParam
// 0x0014FFFB becomes the point (-5, 20).
#define QUENDREL_ON_MOUSE(message, member)                                                         \
    QUENDREL_MSG_ENTRY(message, 0, 0, 0, void (ThisClass::*)(UINT, CPoint), member,                \
                       (self->*pf)(static_cast<UINT>(wParam),                                      \
                                   CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));            \
                       return 0)
#define ON_WM_MOUSEMOVE() QUENDREL_ON_MOUSE(WM_MOUSEMOVE, OnMouseMove)
#define ON_WM_LBUTTONDOWN() QUENDREL_ON_MOUSE(WM_LBUTTONDOWN, OnLButtonDown)
#define ON_WM_LBUTTONUP() QUENDREL_ON_MOUSE(WM_LBUTTONUP, OnLButtonUp)
#define ON_WM_LBUTTONDBLCLK() QUENDREL_ON_MOUSE(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() QUENDREL_ON_MOUSE(WM_RBUTTONDOWN, OnRButtonDown)
#define ON_WM_RBUTTONUP() QUENDREL_ON_MOUSE(WM_RBUTTONUP, OnRButtonUp)
// The pointer comes in screen coordinates, the key state and the signed
// distance (WHEEL_DELTA a notch) from wParam.
#define ON_WM_MOUSEWHEEL()                                                                         \
    QUENDREL_MSG_ENTRY(WM_MOUSEWHEEL, 0, 0, 0, BOOL (ThisClass::*)(UINT, short, CPoint),           \
                       OnMouseWheel,                                                               \
                       return (self->*pf)(LOWORD(wParam), static_cast<short>(HIWORD(wParam)),      \
                                          CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam))))
// The message brings no position, so the handler takes no arguments.
#define ON_WM_MOUSELEAVE()                                                                         \
    QUENDREL_MSG_ENTRY(WM_MOUSELEAVE, 0, 0, 0, void (ThisClass::*)(), OnMouseLeave, (self->*pf)(); \
                       return 0)
// lParam splits into repeat count and flags: 0x001E0001 means one repeat with flags 0x001E. The
// meaning of wParam depends on the message: a virtual key for the key messages, a character code
// for the two character messages.
#define QUENDREL_ON_KEY(message, member)                                                           \
    QUENDREL_MSG_ENTRY(message, 0, 0, 0, void (ThisClass::*)(UINT, UINT, UINT), member,            \
                       (self->*pf)(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));     \
                       return 0)
#define ON_WM_KEYDOWN() QUENDREL_ON_KEY(WM_KEYDOWN, OnKeyDown)
#define ON_WM_KEYUP() QUENDREL_ON_KEY(WM_KEYUP, OnKeyUp)
#define ON_WM_CHAR() QUENDREL_ON_KEY(WM_CHAR, OnChar)
#define ON_WM_SYSKEYDOWN() QUENDREL_ON_KEY(WM_SYSKEYDOWN, OnSysKeyDown)
#define ON_WM_SYSCHAR() QUENDREL_ON_KEY(WM_SYSCHAR, OnSysChar)

// WM_COMMAND with notification code 0 and identifier `id` → void member().
#define ON_COMMAND(id, memberFxn)                                                                  \
    QUENDREL_MSG_ENTRY(WM_COMMAND, CN_COMMAND, static_cast<UINT>(id), static_cast<UINT>(id),       \
                       void (ThisClass::*)(), memberFxn, (self->*pf)();                            \
                       return 0)
// The handler is told which command came, so one member can serve the whole range: with 100 to
// 109, command 104 calls it with 104. The full wParam serves as the identifier because its high
// half, the notification code, is 0 for these entries.
#define ON_COMMAND_RANGE(id, lastId, memberFxn)                                                    \
    QUENDREL_MSG_ENTRY(WM_COMMAND, CN_COMMAND, static_cast<UINT>(id), static_cast<UINT>(lastId),   \
                       void (ThisClass::*)(UINT), memberFxn,                                       \
                       (self->*pf)(static_cast<UINT>(wParam));                                     \
                       return 0)
// A control's notification `code` from control `id` → void member().
#define ON_CONTROL(code, id, memberFxn)                                                            \
    QUENDREL_MSG_ENTRY(WM_COMMAND, static_cast<UINT>(code), static_cast<UINT>(id),                 \
                       static_cast<UINT>(id), void (ThisClass::*)(), memberFxn, (self->*pf)();     \
                       return 0)
// The click code 0 equals CN_COMMAND, so this makes the same entry as ON_COMMAND with the same
// identifier and member.
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(0, id, memberFxn)
// Any message → LRESULT member(WPARAM, LPARAM).
#define ON_MESSAGE(message, memberFxn)                                                             \
    QUENDREL_MSG_ENTRY(static_cast<UINT>(message), 0, 0, 0,                                        \
                       LRESULT (ThisClass::*)(WPARAM, LPARAM), memberFxn,                          \
                       return (self->*pf)(wParam, lParam))
