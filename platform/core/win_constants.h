/*
 * Gives the platform's code and its callers one shared vocabulary of numbers, as typed
 * compile-time constants with no storage to manage. The values are an external contract: compiled
 * templates carry them as raw numbers, so changing one breaks data that no compiler checks. Three
 * kinds are mixed here: single bits to be combined, small numbers packed into a masked field, and
 * plain enumerations to be compared whole. Equal values recur across groups, so a number means
 * something only together with the argument or field it travels in.
 */
#pragma once
// Numeric values of the window system's messages, styles and codes. These are
// the values programs and resource files written for the original platform use,
// so templates compiled by a standard resource compiler mean the same here.

#include "platform/core/win_types.h"

// Window messages.
inline constexpr UINT WM_NULL = 0x0000;
inline constexpr UINT WM_CREATE = 0x0001;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_MOVE = 0x0003;
inline constexpr UINT WM_SIZE = 0x0005;
inline constexpr UINT WM_ACTIVATE = 0x0006;
inline constexpr UINT WM_SETFOCUS = 0x0007;
inline constexpr UINT WM_KILLFOCUS = 0x0008;
inline constexpr UINT WM_ENABLE = 0x000A;
inline constexpr UINT WM_SETTEXT = 0x000C;
inline constexpr UINT WM_GETTEXT = 0x000D;
inline constexpr UINT WM_GETTEXTLENGTH = 0x000E;
inline constexpr UINT WM_PAINT = 0x000F;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_QUIT = 0x0012;
inline constexpr UINT WM_ERASEBKGND = 0x0014;
inline constexpr UINT WM_SHOWWINDOW = 0x0018;
inline constexpr UINT WM_CANCELMODE = 0x001F;
inline constexpr UINT WM_SETCURSOR = 0x0020;
inline constexpr UINT WM_MOUSEACTIVATE = 0x0021;
inline constexpr UINT WM_GETMINMAXINFO = 0x0024;
inline constexpr UINT WM_ICONERASEBKGND = 0x0027;
inline constexpr UINT WM_NEXTDLGCTL = 0x0028;
inline constexpr UINT WM_DRAWITEM = 0x002B;
inline constexpr UINT WM_SETFONT = 0x0030;
inline constexpr UINT WM_GETFONT = 0x0031;
inline constexpr UINT WM_QUERYDRAGICON = 0x0037;
inline constexpr UINT WM_WINDOWPOSCHANGED = 0x0047;
inline constexpr UINT WM_GETICON = 0x007F;
inline constexpr UINT WM_SETICON = 0x0080;
// The non-client messages carry separate numbers, so a handler for WM_PAINT or WM_MOUSEMOVE does
// not see the frame's painting or mouse traffic.
inline constexpr UINT WM_NCCREATE = 0x0081;
inline constexpr UINT WM_NCDESTROY = 0x0082;
inline constexpr UINT WM_NCCALCSIZE = 0x0083;
inline constexpr UINT WM_NCHITTEST = 0x0084;
inline constexpr UINT WM_NCPAINT = 0x0085;
inline constexpr UINT WM_NCACTIVATE = 0x0086;
inline constexpr UINT WM_GETDLGCODE = 0x0087;
inline constexpr UINT WM_NCMOUSEMOVE = 0x00A0;
// Each non-client mouse message is its client counterpart less 0x0160: 0x00A1 + 0x0160 = 0x0201,
// WM_LBUTTONDOWN.
inline constexpr UINT WM_NCLBUTTONDOWN = 0x00A1;
inline constexpr UINT WM_NCLBUTTONUP = 0x00A2;
inline constexpr UINT WM_NCLBUTTONDBLCLK = 0x00A3;
inline constexpr UINT WM_NCRBUTTONDOWN = 0x00A4;
inline constexpr UINT WM_NCRBUTTONUP = 0x00A5;
inline constexpr UINT WM_KEYDOWN = 0x0100;
inline constexpr UINT WM_KEYUP = 0x0101;
inline constexpr UINT WM_CHAR = 0x0102;
// The system forms are the plain key messages plus 4: 0x0100 becomes 0x0104, and 0x0102 becomes
// 0x0106.
inline constexpr UINT WM_SYSKEYDOWN = 0x0104;
inline constexpr UINT WM_SYSKEYUP = 0x0105;
inline constexpr UINT WM_SYSCHAR = 0x0106;
inline constexpr UINT WM_INITDIALOG = 0x0110;
inline constexpr UINT WM_COMMAND = 0x0111;
inline constexpr UINT WM_SYSCOMMAND = 0x0112;
inline constexpr UINT WM_TIMER = 0x0113;
inline constexpr UINT WM_INITMENU = 0x0116;
inline constexpr UINT WM_INITMENUPOPUP = 0x0117;
inline constexpr UINT WM_MENUSELECT = 0x011F;
inline constexpr UINT WM_ENTERIDLE = 0x0121;
inline constexpr UINT WM_MOUSEMOVE = 0x0200;
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;
inline constexpr UINT WM_LBUTTONUP = 0x0202;
inline constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
inline constexpr UINT WM_RBUTTONDOWN = 0x0204;
inline constexpr UINT WM_RBUTTONUP = 0x0205;
inline constexpr UINT WM_MOUSEWHEEL = 0x020A;
inline constexpr UINT WM_CAPTURECHANGED = 0x0215;
// Lies outside the run from WM_MOUSEMOVE to WM_MOUSEWHEEL, so a range test for mouse messages
// misses it.
inline constexpr UINT WM_MOUSELEAVE = 0x02A3;
// From here up to WM_APP a number belongs to the receiving window's class, so the same value may
// mean different things to different windows.
inline constexpr UINT WM_USER = 0x0400;
// A program's own messages between its windows: WM_APP up to 0xBFFF; above
// that lie the messages RegisterWindowMessage hands out.
inline constexpr UINT WM_APP = 0x8000;

// Dialog and control messages.
inline constexpr UINT DM_GETDEFID = WM_USER + 0;
// This is 0x0401, so a dialog's private messages must not use WM_USER + 0 or WM_USER + 1.
inline constexpr UINT DM_SETDEFID = WM_USER + 1;
inline constexpr UINT BM_GETSTATE = 0x00F2;
inline constexpr UINT BM_SETSTATE = 0x00F3;
inline constexpr UINT BM_SETSTYLE = 0x00F4;
inline constexpr UINT BM_CLICK = 0x00F5;
inline constexpr UINT STM_SETICON = 0x0170;
inline constexpr UINT STM_GETICON = 0x0171;
// Travels in the high word of the DM_GETDEFID result with the identifier in the low word:
// identifier 1 gives 0x534B0001, which tells it from a plain 0.
inline constexpr LRESULT DC_HASDEFID = 0x534B;

// WM_GETDLGCODE results.
inline constexpr LRESULT DLGC_WANTARROWS = 0x0001;
// These are bits a control combines: arrows and characters together are 0x0081.
inline constexpr LRESULT DLGC_WANTTAB = 0x0002;
inline constexpr LRESULT DLGC_WANTALLKEYS = 0x0004;
// A push button answers with this or DLGC_UNDEFPUSHBUTTON, beside DLGC_BUTTON: 0x2000 | 0x0010 =
// 0x2010 for the current default.
inline constexpr LRESULT DLGC_DEFPUSHBUTTON = 0x0010;
inline constexpr LRESULT DLGC_UNDEFPUSHBUTTON = 0x0020;
inline constexpr LRESULT DLGC_WANTCHARS = 0x0080;
inline constexpr LRESULT DLGC_STATIC = 0x0100;
inline constexpr LRESULT DLGC_BUTTON = 0x2000;

// WM_SIZE kinds.
inline constexpr UINT SIZE_RESTORED = 0;
// The kinds are numbers, not bits, so compare them with equality; restored is 0.
inline constexpr UINT SIZE_MINIMIZED = 1;
inline constexpr UINT SIZE_MAXIMIZED = 2;

// Window styles.
inline constexpr DWORD WS_OVERLAPPED = 0x00000000;
// WS_OVERLAPPED is 0 and cannot be tested with a mask; an overlapped window is one with neither
// this bit nor WS_CHILD.
inline constexpr DWORD WS_POPUP = 0x80000000;
inline constexpr DWORD WS_CHILD = 0x40000000;
inline constexpr DWORD WS_MINIMIZE = 0x20000000;
inline constexpr DWORD WS_VISIBLE = 0x10000000;
inline constexpr DWORD WS_DISABLED = 0x08000000;
inline constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
inline constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
inline constexpr DWORD WS_MAXIMIZE = 0x01000000;
// This is WS_BORDER | WS_DLGFRAME, so compare (style & WS_CAPTION) with WS_CAPTION; a nonzero test
// would also accept a window with a border alone.
inline constexpr DWORD WS_CAPTION = 0x00C00000;
inline constexpr DWORD WS_BORDER = 0x00800000;
inline constexpr DWORD WS_DLGFRAME = 0x00400000;
inline constexpr DWORD WS_VSCROLL = 0x00200000;
inline constexpr DWORD WS_HSCROLL = 0x00100000;
inline constexpr DWORD WS_SYSMENU = 0x00080000;
inline constexpr DWORD WS_THICKFRAME = 0x00040000;
inline constexpr DWORD WS_GROUP = 0x00020000;
inline constexpr DWORD WS_TABSTOP = 0x00010000;
// Shares its bit with WS_GROUP, as WS_MAXIMIZEBOX does with WS_TABSTOP. The box meaning applies to
// framed windows and the other to controls in a dialog, so look at the kind of window first.
inline constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
inline constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;

// Extended styles occupy a word of their own: WS_EX_CONTROLPARENT equals WS_TABSTOP, so the two
// words must never be merged.
inline constexpr DWORD WS_EX_DLGMODALFRAME = 0x00000001;
inline constexpr DWORD WS_EX_TOPMOST = 0x00000008;
inline constexpr DWORD WS_EX_WINDOWEDGE = 0x00000100;
inline constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200;
inline constexpr DWORD WS_EX_CONTROLPARENT = 0x00010000;
inline constexpr DWORD WS_EX_STATICEDGE = 0x00020000;
inline constexpr DWORD WS_EX_APPWINDOW = 0x00040000;

// Dialog styles.
inline constexpr DWORD DS_ABSALIGN = 0x0001;
// Dialog, static and button styles share the low 16 bits of the style word, whose meaning depends
// on the window class; the WS_ bits stay in the high half.
inline constexpr DWORD DS_SYSMODAL = 0x0002;
inline constexpr DWORD DS_3DLOOK = 0x0004;
// In a dialog template this bit says that font fields follow the title, so a reader must test it
// before taking the bytes that come next.
inline constexpr DWORD DS_SETFONT = 0x0040;
inline constexpr DWORD DS_MODALFRAME = 0x0080;
inline constexpr DWORD DS_CENTER = 0x0800;

// Static control styles.
inline constexpr DWORD SS_LEFT = 0x0000;
// The types up to SS_WHITEFRAME are numbers, not bits: SS_ICON (3) has the bits of both SS_CENTER
// and SS_RIGHT.
inline constexpr DWORD SS_CENTER = 0x0001;
inline constexpr DWORD SS_RIGHT = 0x0002;
inline constexpr DWORD SS_ICON = 0x0003;
inline constexpr DWORD SS_BLACKRECT = 0x0004;
inline constexpr DWORD SS_GRAYRECT = 0x0005;
inline constexpr DWORD SS_WHITERECT = 0x0006;
inline constexpr DWORD SS_BLACKFRAME = 0x0007;
inline constexpr DWORD SS_GRAYFRAME = 0x0008;
inline constexpr DWORD SS_WHITEFRAME = 0x0009;
// Cuts the type out of a style: 0x1003 & 0x001F = 3, a sunken icon.
inline constexpr DWORD SS_TYPEMASK = 0x001F;
inline constexpr DWORD SS_NOPREFIX = 0x0080;
inline constexpr DWORD SS_SUNKEN = 0x1000;

// Button styles.
inline constexpr DWORD BS_PUSHBUTTON = 0x0000;
inline constexpr DWORD BS_DEFPUSHBUTTON = 0x0001;
// The button type is a number in the low four bits, so a group box (7) also has the
// BS_DEFPUSHBUTTON bit and must be compared after masking.
inline constexpr DWORD BS_TYPEMASK = 0x000F;
// State bits as BM_GETSTATE reports them; a pressed button with the focus gives 0x000C.
inline constexpr UINT BST_PUSHED = 0x0004;
inline constexpr UINT BST_FOCUS = 0x0008;

// Window class styles.
inline constexpr UINT CS_VREDRAW = 0x0001;
inline constexpr UINT CS_HREDRAW = 0x0002;
inline constexpr UINT CS_DBLCLKS = 0x0008;

// Window-menu commands.
inline constexpr UINT SC_SIZE = 0xF000;
// Windows uses the low four bits of a WM_SYSCOMMAND code itself, so mask before comparing: 0xF012
// & 0xFFF0 = 0xF010.
inline constexpr UINT SC_MOVE = 0xF010;
inline constexpr UINT SC_MINIMIZE = 0xF020;
inline constexpr UINT SC_MAXIMIZE = 0xF030;
inline constexpr UINT SC_CLOSE = 0xF060;
inline constexpr UINT SC_MOUSEMENU = 0xF090;
inline constexpr UINT SC_KEYMENU = 0xF100;
inline constexpr UINT SC_RESTORE = 0xF120;

// Menu item flags.
inline constexpr UINT MF_STRING = 0x0000;
// Zero, like MF_STRING: look-up by command is the absence of MF_BYPOSITION and cannot be tested as
// a bit.
inline constexpr UINT MF_BYCOMMAND = 0x0000;
inline constexpr UINT MF_GRAYED = 0x0001;
inline constexpr UINT MF_DISABLED = 0x0002;
inline constexpr UINT MF_CHECKED = 0x0008;
inline constexpr UINT MF_POPUP = 0x0010;
inline constexpr UINT MF_BYPOSITION = 0x0400;
inline constexpr UINT MF_SEPARATOR = 0x0800;
inline constexpr UINT MFS_DEFAULT = 0x1000;

// Command identifiers.
inline constexpr int IDOK = 1;
// The dialog manager's Escape key also arrives as this command, so a control numbered 2 is taken
// for the cancel button.
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;
// An identifier from the framework's own command range; it stays below SC_SIZE (0xF000), so it
// cannot be confused with a window-menu command.
inline constexpr UINT ID_HELP = 0xE146;

// Icon kinds for WM_SETICON.
inline constexpr WPARAM ICON_SMALL = 0;
inline constexpr WPARAM ICON_BIG = 1;

// Non-client hit-test codes.
inline constexpr LRESULT HTNOWHERE = 0;
inline constexpr LRESULT HTCLIENT = 1;
inline constexpr LRESULT HTCAPTION = 2;
inline constexpr LRESULT HTSYSMENU = 3;
inline constexpr LRESULT HTMAXBUTTON = 9;
// The eight sizing codes run from 10 to 17 without a gap, so one range test recognises a resizable
// edge or corner. HTBORDER (18) is the edge of a window that cannot be sized and stays outside.
inline constexpr LRESULT HTLEFT = 10;
inline constexpr LRESULT HTRIGHT = 11;
inline constexpr LRESULT HTTOP = 12;
inline constexpr LRESULT HTTOPLEFT = 13;
inline constexpr LRESULT HTTOPRIGHT = 14;
inline constexpr LRESULT HTBOTTOM = 15;
inline constexpr LRESULT HTBOTTOMLEFT = 16;
inline constexpr LRESULT HTBOTTOMRIGHT = 17;
inline constexpr LRESULT HTBORDER = 18;
inline constexpr LRESULT HTCLOSE = 20;

// Virtual keys.
inline constexpr UINT VK_LBUTTON = 0x01;
inline constexpr UINT VK_RBUTTON = 0x02;
inline constexpr UINT VK_MBUTTON = 0x04;
inline constexpr UINT VK_BACK = 0x08;
inline constexpr UINT VK_TAB = 0x09;
inline constexpr UINT VK_RETURN = 0x0D;
inline constexpr UINT VK_SHIFT = 0x10;
inline constexpr UINT VK_CONTROL = 0x11;
// This is the Alt key.
inline constexpr UINT VK_MENU = 0x12;
inline constexpr UINT VK_CAPITAL = 0x14;
inline constexpr UINT VK_ESCAPE = 0x1B;
inline constexpr UINT VK_SPACE = 0x20;
// The arrows run left, up, right, down from 0x25 to 0x28, so a range test covers them.
inline constexpr UINT VK_LEFT = 0x25;
inline constexpr UINT VK_UP = 0x26;
inline constexpr UINT VK_RIGHT = 0x27;
inline constexpr UINT VK_DOWN = 0x28;
// Key codes are not characters: 0x73 is also ASCII 's', while the S key itself is 0x53. Compare
// these with WM_KEYDOWN values, not WM_CHAR ones.
inline constexpr UINT VK_F4 = 0x73;
inline constexpr UINT VK_NUMLOCK = 0x90;
inline constexpr UINT VK_SCROLL = 0x91;
// Letters and digits are their upper-case ASCII codes ('A' = 0x41).

// Drawing: text alignment, background modes, raster operations, pens.
inline constexpr UINT TA_NOUPDATECP = 0;
inline constexpr UINT TA_UPDATECP = 1;
inline constexpr UINT TA_LEFT = 0;
inline constexpr UINT TA_RIGHT = 2;
// Contains the TA_RIGHT bit, so mask with 6 and compare: TA_CENTER | TA_BASELINE is 30, and 30 & 6
// = 6.
inline constexpr UINT TA_CENTER = 6;
inline constexpr UINT TA_TOP = 0;
inline constexpr UINT TA_BOTTOM = 8;
// Contains the TA_BOTTOM bit in the same way; the vertical field is the value masked with 24.
inline constexpr UINT TA_BASELINE = 24;
// Neither background mode is 0, which leaves 0 free as a failure result.
inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;
// With pattern 0xF0, source 0xCC and destination 0xAA, the table byte is the wanted operation on
// those values: 0xCC copies the source.
inline constexpr DWORD SRCCOPY = 0x00CC0020;
// 0xCC | 0xAA = 0xEE; likewise SRCAND is 0xCC & 0xAA = 0x88 and SRCINVERT is 0xCC ^ 0xAA = 0x66.
inline constexpr DWORD SRCPAINT = 0x00EE0086;
inline constexpr DWORD SRCAND = 0x008800C6;
inline constexpr DWORD SRCINVERT = 0x00660046;
inline constexpr DWORD PATCOPY = 0x00F00021;
// Tables 0x00 and 0xFF depend on no input, so these two fill without reading a source.
inline constexpr DWORD BLACKNESS = 0x00000042;
inline constexpr DWORD WHITENESS = 0x00FF0062;
inline constexpr int PS_SOLID = 0;
inline constexpr int PS_DASH = 1;
inline constexpr int PS_DOT = 2;
inline constexpr int PS_NULL = 5;

// Font parameters.
inline constexpr int FW_DONTCARE = 0;
inline constexpr int FW_LIGHT = 300;
inline constexpr int FW_NORMAL = 400;
inline constexpr int FW_BOLD = 700;
// Zero means this set and not the default one, so a zero-filled font description asks for ANSI
// characters.
inline constexpr BYTE ANSI_CHARSET = 0;
inline constexpr BYTE DEFAULT_CHARSET = 1;
inline constexpr BYTE OUT_DEFAULT_PRECIS = 0;
inline constexpr BYTE CLIP_DEFAULT_PRECIS = 0;
inline constexpr BYTE DEFAULT_QUALITY = 0;
inline constexpr BYTE NONANTIALIASED_QUALITY = 3;
inline constexpr BYTE ANTIALIASED_QUALITY = 4;
inline constexpr BYTE DEFAULT_PITCH = 0;
// Pitch and family share one byte: FIXED_PITCH | FF_MODERN = 0x31, and masking with 0xF0 gives the
// family back.
inline constexpr BYTE FIXED_PITCH = 1;
inline constexpr BYTE VARIABLE_PITCH = 2;
inline constexpr BYTE FF_DONTCARE = 0x00;
inline constexpr BYTE FF_ROMAN = 0x10;
inline constexpr BYTE FF_SWISS = 0x20;
inline constexpr BYTE FF_MODERN = 0x30;

// System metrics.
inline constexpr int SM_CXSCREEN = 0;
// These are indices to ask for a metric with, not sizes in pixels.
inline constexpr int SM_CYSCREEN = 1;
inline constexpr int SM_CYCAPTION = 4;
inline constexpr int SM_CXBORDER = 5;
inline constexpr int SM_CYBORDER = 6;
inline constexpr int SM_CXDLGFRAME = 7;
inline constexpr int SM_CYDLGFRAME = 8;
inline constexpr int SM_CXICON = 11;
inline constexpr int SM_CYICON = 12;
inline constexpr int SM_CYMENU = 15;
inline constexpr int SM_CXSIZE = 30;
inline constexpr int SM_CYSIZE = 31;
inline constexpr int SM_CXEDGE = 45;
inline constexpr int SM_CYEDGE = 46;
inline constexpr int SM_CXSMICON = 49;
inline constexpr int SM_CYSMICON = 50;

// System colour indices.
inline constexpr int COLOR_SCROLLBAR = 0;
// Index 0 is a real colour, so it cannot stand for none. Window classes store a colour as index
// plus one: COLOR_WINDOW becomes 6.
inline constexpr int COLOR_BACKGROUND = 1;
inline constexpr int COLOR_ACTIVECAPTION = 2;
inline constexpr int COLOR_INACTIVECAPTION = 3;
inline constexpr int COLOR_MENU = 4;
inline constexpr int COLOR_WINDOW = 5;
inline constexpr int COLOR_WINDOWFRAME = 6;
inline constexpr int COLOR_MENUTEXT = 7;
inline constexpr int COLOR_WINDOWTEXT = 8;
inline constexpr int COLOR_CAPTIONTEXT = 9;
inline constexpr int COLOR_ACTIVEBORDER = 10;
inline constexpr int COLOR_INACTIVEBORDER = 11;
inline constexpr int COLOR_APPWORKSPACE = 12;
inline constexpr int COLOR_HIGHLIGHT = 13;
inline constexpr int COLOR_HIGHLIGHTTEXT = 14;
inline constexpr int COLOR_BTNFACE = 15;
inline constexpr int COLOR_BTNSHADOW = 16;
inline constexpr int COLOR_GRAYTEXT = 17;
inline constexpr int COLOR_BTNTEXT = 18;
inline constexpr int COLOR_INACTIVECAPTIONTEXT = 19;
inline constexpr int COLOR_BTNHIGHLIGHT = 20;
inline constexpr int COLOR_3DDKSHADOW = 21;
inline constexpr int COLOR_3DLIGHT = 22;

// Resource types.
inline constexpr WORD RT_CURSOR_ID = 1;
inline constexpr WORD RT_BITMAP_ID = 2;
inline constexpr WORD RT_ICON_ID = 3;
inline constexpr WORD RT_MENU_ID = 4;
inline constexpr WORD RT_DIALOG_ID = 5;
// Strings are stored in blocks of sixteen, and the resource number is the block's: string 100 is
// in block 100 / 16 + 1 = 7, at entry 4.
inline constexpr WORD RT_STRING_ID = 6;
// Names a directory of sizes and depths whose entries point to separate RT_ICON images; the number
// is the icon type plus 11.
inline constexpr WORD RT_GROUP_ICON_ID = 14;
inline constexpr WORD RT_VERSION_ID = 16;
// As macros these expand where they are used, so MAKEINTRESOURCE has to be defined there and not
// here.
#define RT_ICON MAKEINTRESOURCE(RT_ICON_ID)
#define RT_DIALOG MAKEINTRESOURCE(RT_DIALOG_ID)
#define RT_STRING MAKEINTRESOURCE(RT_STRING_ID)
#define RT_GROUP_ICON MAKEINTRESOURCE(RT_GROUP_ICON_ID)
#define RT_VERSION MAKEINTRESOURCE(RT_VERSION_ID)

// More raster operations (ternary codes: the high word's low byte is the truth
// table over pattern, source and destination).
inline constexpr DWORD NOTSRCCOPY = 0x00330008;
// With the same inputs, ~(0xCC | 0xAA) leaves 0x11; NOTSRCCOPY is ~0xCC = 0x33, and SRCERASE is
// 0xCC & ~0xAA = 0x44.
inline constexpr DWORD NOTSRCERASE = 0x001100A6;
inline constexpr DWORD SRCERASE = 0x00440328;
inline constexpr DWORD MERGECOPY = 0x00C000CA;
inline constexpr DWORD MERGEPAINT = 0x00BB0226;
// The one code here that uses all three inputs: 0xF0 | 0x33 | 0xAA = 0xFB, pattern or inverted
// source or destination.
inline constexpr DWORD PATPAINT = 0x00FB0A09;
inline constexpr DWORD PATINVERT = 0x005A0049;
inline constexpr DWORD DSTINVERT = 0x00550009;

// More pen styles.
inline constexpr int PS_DASHDOT = 3;
// Styles 1 to 4 are the broken lines; 5 is the null pen, so a test for anything above PS_SOLID
// would take too much.
inline constexpr int PS_DASHDOTDOT = 4;
inline constexpr int PS_INSIDEFRAME = 6;

// Stock objects.
inline constexpr int WHITE_BRUSH = 0;
inline constexpr int LTGRAY_BRUSH = 1;
inline constexpr int GRAY_BRUSH = 2;
inline constexpr int DKGRAY_BRUSH = 3;
inline constexpr int BLACK_BRUSH = 4;
inline constexpr int NULL_BRUSH = 5;
// The same value as NULL_BRUSH, so a switch cannot have a case for each.
inline constexpr int HOLLOW_BRUSH = NULL_BRUSH;
inline constexpr int WHITE_PEN = 6;
inline constexpr int BLACK_PEN = 7;
inline constexpr int NULL_PEN = 8;
// Brushes, pens and fonts share one numbering, with 9 and 15 not defined here, so a loop over the
// range must cope with gaps.
inline constexpr int OEM_FIXED_FONT = 10;
inline constexpr int ANSI_FIXED_FONT = 11;
inline constexpr int ANSI_VAR_FONT = 12;
inline constexpr int SYSTEM_FONT = 13;
inline constexpr int DEVICE_DEFAULT_FONT = 14;
inline constexpr int SYSTEM_FIXED_FONT = 16;
inline constexpr int DEFAULT_GUI_FONT = 17;

// Object kinds (GetObjectType, GetCurrentObject).
inline constexpr UINT OBJ_PEN = 1;
inline constexpr UINT OBJ_BRUSH = 2;
inline constexpr UINT OBJ_DC = 3;
inline constexpr UINT OBJ_FONT = 6;
inline constexpr UINT OBJ_BITMAP = 7;
// A memory context has its own kind, so a test for any device context must accept both this and
// OBJ_DC.
inline constexpr UINT OBJ_MEMDC = 10;

// Results of drawing calls.
inline constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;
// Signed here; converted to a 32-bit unsigned result it becomes 0xFFFFFFFF, the same bits as
// CLR_INVALID.
inline constexpr int GDI_ERROR = -1;

// DrawIconEx flags.
inline constexpr UINT DI_MASK = 0x0001;
inline constexpr UINT DI_IMAGE = 0x0002;
// Both parts together: DI_MASK | DI_IMAGE = 3.
inline constexpr UINT DI_NORMAL = 0x0003;
inline constexpr UINT DI_DEFAULTSIZE = 0x0008;

// Font weights, italic and pitch details for text metrics.
inline constexpr int FW_THIN = 100;
inline constexpr int FW_EXTRALIGHT = 200;
inline constexpr int FW_MEDIUM = 500;
inline constexpr int FW_SEMIBOLD = 600;
inline constexpr int FW_EXTRABOLD = 800;
inline constexpr int FW_HEAVY = 900;
inline constexpr BYTE FF_SCRIPT = 0x40;
// Families are numbers in the high four bits: 0x50 has the bits of FF_SCRIPT and FF_ROMAN, so
// compare the masked value whole.
inline constexpr BYTE FF_DECORATIVE = 0x50;
// The name is the reverse of its meaning in Windows text metrics: the bit is set for a
// variable-pitch font and clear for a fixed one.
inline constexpr BYTE TMPF_FIXED_PITCH = 0x01;
inline constexpr BYTE TMPF_VECTOR = 0x02;
inline constexpr BYTE TMPF_TRUETYPE = 0x04;

// Text drawing formats (DrawText).
inline constexpr UINT DT_TOP = 0x0000;
inline constexpr UINT DT_LEFT = 0x0000;
inline constexpr UINT DT_CENTER = 0x0001;
inline constexpr UINT DT_RIGHT = 0x0002;
// Vertical placement applies only together with DT_SINGLELINE; text centred both ways is 0x01 |
// 0x04 | 0x20 = 0x25.
inline constexpr UINT DT_VCENTER = 0x0004;
inline constexpr UINT DT_BOTTOM = 0x0008;
inline constexpr UINT DT_WORDBREAK = 0x0010;
inline constexpr UINT DT_SINGLELINE = 0x0020;
inline constexpr UINT DT_EXPANDTABS = 0x0040;
inline constexpr UINT DT_NOCLIP = 0x0100;
// Measures the text and adjusts the rectangle instead of drawing.
inline constexpr UINT DT_CALCRECT = 0x0400;
inline constexpr UINT DT_NOPREFIX = 0x0800;
// Drops the ampersand without underlining the next letter, whereas DT_NOPREFIX shows it as an
// ordinary character.
inline constexpr UINT DT_HIDEPREFIX = 0x00100000;

// Window-menu (and menu) item identifiers and queries.
inline constexpr UINT MF_ENABLED = 0x0000;
// Enabled and unchecked are both 0, so test for them by the absence of MF_GRAYED, MF_DISABLED or
// MF_CHECKED.
inline constexpr UINT MF_UNCHECKED = 0x0000;
inline constexpr UINT MF_BITMAP = 0x0004;
inline constexpr UINT MF_OWNERDRAW = 0x0100;
inline constexpr UINT MF_MENUBREAK = 0x0040;
inline constexpr UINT MF_HILITE = 0x0080;
// The same bit as MFS_DEFAULT, under the name used with the older menu calls.
inline constexpr UINT MF_DEFAULT = 0x1000;
inline constexpr UINT TPM_LEFTALIGN = 0x0000;
// The chosen command comes back as the call's result. The value equals MF_OWNERDRAW, but it
// belongs to the tracking flags and not to an item.
inline constexpr UINT TPM_RETURNCMD = 0x0100;
inline constexpr UINT TPM_RIGHTBUTTON = 0x0002;

// Dialog codes and styles used by the dialog manager.
inline constexpr LRESULT DLGC_HASSETSEL = 0x0008;
inline constexpr LRESULT DLGC_RADIOBUTTON = 0x0040;
inline constexpr DWORD WS_EX_NOPARENTNOTIFY = 0x00000004;
inline constexpr DWORD DS_CONTROL = 0x0400;
inline constexpr DWORD DS_NOIDLEMSG = 0x0100;
// A type number under BS_TYPEMASK, not a bit: 0x000B also contains the BS_DEFPUSHBUTTON bit.
inline constexpr DWORD BS_OWNERDRAW = 0x000B;
inline constexpr DWORD BS_GROUPBOX = 0x0007;
inline constexpr DWORD BS_LEFT = 0x0100;
inline constexpr DWORD BS_RIGHT = 0x0200;
// Both side bits together, 0x0100 | 0x0200, so mask with 0x0300 and compare before deciding on
// left or right.
inline constexpr DWORD BS_CENTER = 0x0300;
inline constexpr DWORD BS_MULTILINE = 0x2000;
inline constexpr DWORD SS_CENTERIMAGE = 0x0200;
inline constexpr DWORD SS_REALSIZEIMAGE = 0x0800;
inline constexpr DWORD SS_NOTIFY = 0x0100;
// This and SS_SIMPLE are type numbers under SS_TYPEMASK, while SS_CENTERIMAGE is a bit outside it:
// 0x0203 & 0x001F = 3 is still an icon.
inline constexpr DWORD SS_LEFTNOWORDWRAP = 0x000C;
inline constexpr DWORD SS_SIMPLE = 0x000B;
inline constexpr UINT BST_UNCHECKED = 0x0000;
// Shares the BM_GETSTATE result with BST_PUSHED: a checked box held down gives 0x0005.
inline constexpr UINT BST_CHECKED = 0x0001;
// Notification codes travel in the high word of WM_COMMAND's wParam: code 2 from control 100 is
// 0x00020064.
inline constexpr UINT BN_PUSHED = 2;
inline constexpr UINT BN_UNPUSHED = 3;
inline constexpr UINT VK_PRIOR = 0x21; // Page Up
inline constexpr UINT VK_NEXT = 0x22;  // Page Down
// Page Up to Home (0x21 to 0x24) run straight into the arrows, so 0x21 to 0x28 is one range of
// navigation keys.
inline constexpr UINT VK_END = 0x23;
inline constexpr UINT VK_HOME = 0x24;
inline constexpr UINT VK_INSERT = 0x2D;
// As a character 0x2E is a full stop, so mixing up key codes and WM_CHAR values would turn typing
// one into a delete.
inline constexpr UINT VK_DELETE = 0x2E;
// Windows reports this key as WM_SYSKEYDOWN even without Alt, so a WM_KEYDOWN handler alone does
// not see it.
inline constexpr UINT VK_F10 = 0x79;

// Extended styles of windows that float above the others without taking the
// activation (popup menus).
inline constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080;
// In the ordinary style word the same value is WS_DISABLED, so passing it in the wrong argument
// gives a window that takes no input.
inline constexpr DWORD WS_EX_NOACTIVATE = 0x08000000;
