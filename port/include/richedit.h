// Rich edit: the edit messages, notification codes, styles and records of the rich-text services.
// Names, record layouts and constant values are Windows'. Records that hold wide characters are as
// large as this platform's wchar_t makes them; callers put sizeof(record) in the size field.
#pragma once

#include "port/include/win_types.h"
#include "port/include/user.h"

// Scroll bars and scroll codes, as the services read and report them.
#ifndef SB_HORZ
#define SB_HORZ 0
// Defined here only when the earlier include has not defined SB_HORZ; the guard tests that one
// name alone, so a header that defines SB_HORZ is taken to supply every name in this block.
#define SB_VERT 1
#define SB_CTL 2
#define SB_BOTH 3
// Vertical and horizontal codes share values (SB_LINEUP and SB_LINELEFT are both 0), so a handler
// tells the direction from the message or bar, not from the code.
#define SB_LINEUP 0
#define SB_LINELEFT 0
#define SB_LINEDOWN 1
#define SB_LINERIGHT 1
#define SB_PAGEUP 2
#define SB_PAGELEFT 2
#define SB_PAGEDOWN 3
#define SB_PAGERIGHT 3
#define SB_THUMBPOSITION 4
#define SB_THUMBTRACK 5
#define SB_TOP 6
#define SB_LEFT 6
#define SB_BOTTOM 7
#define SB_RIGHT 7
#define SB_ENDSCROLL 8
// 0x0003 sets both low bits, one per arrow of the bar.
#define ESB_ENABLE_BOTH 0x0000
#define ESB_DISABLE_BOTH 0x0003
#endif

// Edit-control styles (the rich edit reads the same bits).
#define ES_LEFT 0x0000L
// ES_LEFT is 0, so alignment is the value of the low two bits (0 left, 1 center, 2 right); testing
// style & ES_LEFT is always false.
#define ES_CENTER 0x0001L
#define ES_RIGHT 0x0002L
#define ES_MULTILINE 0x0004L
#define ES_UPPERCASE 0x0008L
#define ES_LOWERCASE 0x0010L
#define ES_PASSWORD 0x0020L
#define ES_AUTOVSCROLL 0x0040L
#define ES_AUTOHSCROLL 0x0080L
#define ES_NOHIDESEL 0x0100L
#define ES_OEMCONVERT 0x0400L
#define ES_READONLY 0x0800L
#define ES_WANTRETURN 0x1000L
#define ES_NUMBER 0x2000L
// The same bit as ES_NUMBER, so what 0x2000 means depends on which control reads the style.
#define ES_DISABLENOSCROLL 0x00002000L
#define ES_SUNKEN 0x00004000L
#define ES_SAVESEL 0x00008000L
#define ES_SELECTIONBAR 0x01000000L

// Edit-control messages.
#define EM_GETSEL 0x00B0
#define EM_SETSEL 0x00B1
#define EM_GETRECT 0x00B2
#define EM_SETRECT 0x00B3
#define EM_SETRECTNP 0x00B4
#define EM_SCROLL 0x00B5
#define EM_LINESCROLL 0x00B6
#define EM_SCROLLCARET 0x00B7
#define EM_GETMODIFY 0x00B8
#define EM_SETMODIFY 0x00B9
#define EM_GETLINECOUNT 0x00BA
#define EM_LINEINDEX 0x00BB
#define EM_LINELENGTH 0x00C1
#define EM_REPLACESEL 0x00C2
#define EM_GETLINE 0x00C4
#define EM_LIMITTEXT 0x00C5
#define EM_CANUNDO 0x00C6
#define EM_UNDO 0x00C7
#define EM_FMTLINES 0x00C8
#define EM_LINEFROMCHAR 0x00C9
#define EM_SETTABSTOPS 0x00CB
#define EM_SETPASSWORDCHAR 0x00CC
#define EM_EMPTYUNDOBUFFER 0x00CD
#define EM_GETFIRSTVISIBLELINE 0x00CE
#define EM_SETREADONLY 0x00CF
#define EM_GETPASSWORDCHAR 0x00D2
#define EM_SETMARGINS 0x00D3
#define EM_GETMARGINS 0x00D4
// The two names send the same message number.
#define EM_SETLIMITTEXT EM_LIMITTEXT
#define EM_GETLIMITTEXT 0x00D5
#define EM_POSFROMCHAR 0x00D6
#define EM_CHARFROMPOS 0x00D7

// Rich-edit messages.
#define EM_CANPASTE (WM_USER + 50)
#define EM_DISPLAYBAND (WM_USER + 51)
#define EM_EXGETSEL (WM_USER + 52)
#define EM_EXLIMITTEXT (WM_USER + 53)
#define EM_EXLINEFROMCHAR (WM_USER + 54)
#define EM_EXSETSEL (WM_USER + 55)
#define EM_FINDTEXT (WM_USER + 56)
#define EM_FORMATRANGE (WM_USER + 57)
#define EM_GETCHARFORMAT (WM_USER + 58)
#define EM_GETEVENTMASK (WM_USER + 59)
#define EM_GETOLEINTERFACE (WM_USER + 60)
#define EM_GETPARAFORMAT (WM_USER + 61)
#define EM_GETSELTEXT (WM_USER + 62)
#define EM_HIDESELECTION (WM_USER + 63)
#define EM_PASTESPECIAL (WM_USER + 64)
#define EM_REQUESTRESIZE (WM_USER + 65)
#define EM_SELECTIONTYPE (WM_USER + 66)
#define EM_SETBKGNDCOLOR (WM_USER + 67)
#define EM_SETCHARFORMAT (WM_USER + 68)
#define EM_SETEVENTMASK (WM_USER + 69)
#define EM_SETOLECALLBACK (WM_USER + 70)
#define EM_SETPARAFORMAT (WM_USER + 71)
#define EM_SETTARGETDEVICE (WM_USER + 72)
#define EM_STREAMIN (WM_USER + 73)
#define EM_STREAMOUT (WM_USER + 74)
#define EM_GETTEXTRANGE (WM_USER + 75)
#define EM_FINDWORDBREAK (WM_USER + 76)
#define EM_SETOPTIONS (WM_USER + 77)
#define EM_GETOPTIONS (WM_USER + 78)
#define EM_FINDTEXTEX (WM_USER + 79)
#define EM_GETWORDBREAKPROCEX (WM_USER + 80)
#define EM_SETWORDBREAKPROCEX (WM_USER + 81)
#define EM_SETUNDOLIMIT (WM_USER + 82)
// WM_USER + 83 is left out, so these numbers do not follow on from EM_SETUNDOLIMIT.
#define EM_REDO (WM_USER + 84)
#define EM_CANREDO (WM_USER + 85)
#define EM_GETUNDONAME (WM_USER + 86)
#define EM_GETREDONAME (WM_USER + 87)
#define EM_STOPGROUPTYPING (WM_USER + 88)
#define EM_SETTEXTMODE (WM_USER + 89)
#define EM_GETTEXTMODE (WM_USER + 90)
#define EM_AUTOURLDETECT (WM_USER + 91)
#define EM_GETAUTOURLDETECT (WM_USER + 92)
#define EM_SETPALETTE (WM_USER + 93)
#define EM_GETTEXTEX (WM_USER + 94)
#define EM_GETTEXTLENGTHEX (WM_USER + 95)
#define EM_SHOWSCROLLBAR (WM_USER + 96)
#define EM_SETTEXTEX (WM_USER + 97)
#define EM_SETLANGOPTIONS (WM_USER + 120)
#define EM_GETLANGOPTIONS (WM_USER + 121)
#define EM_GETZOOM (WM_USER + 224)
#define EM_SETZOOM (WM_USER + 225)

// Notification codes (WM_COMMAND and WM_NOTIFY).
#define EN_SETFOCUS 0x0100
#define EN_KILLFOCUS 0x0200
#define EN_CHANGE 0x0300
#define EN_UPDATE 0x0400
#define EN_ERRSPACE 0x0500
#define EN_MAXTEXT 0x0501
#define EN_HSCROLL 0x0601
#define EN_VSCROLL 0x0602
#define EN_MSGFILTER 0x0700
#define EN_REQUESTRESIZE 0x0701
#define EN_SELCHANGE 0x0702
#define EN_DROPFILES 0x0703
#define EN_PROTECTED 0x0704
#define EN_CORRECTTEXT 0x0705
#define EN_STOPNOUNDO 0x0706
#define EN_IMECHANGE 0x0707
#define EN_SAVECLIPBOARD 0x0708
#define EN_OLEOPFAILED 0x0709
#define EN_OBJECTPOSITIONS 0x070A
#define EN_LINK 0x070B
#define EN_DRAGDROPDONE 0x070C

// Event mask (EM_SETEVENTMASK).
#define ENM_NONE 0x00000000
#define ENM_CHANGE 0x00000001
#define ENM_UPDATE 0x00000002
#define ENM_SCROLL 0x00000004
#define ENM_SCROLLEVENTS 0x00000008
#define ENM_DRAGDROPDONE 0x00000010
#define ENM_KEYEVENTS 0x00010000
#define ENM_MOUSEEVENTS 0x00020000
#define ENM_REQUESTRESIZE 0x00040000
#define ENM_SELCHANGE 0x00080000
#define ENM_DROPFILES 0x00100000
#define ENM_PROTECTED 0x00200000
#define ENM_CORRECTTEXT 0x00400000
#define ENM_IMECHANGE 0x00800000
#define ENM_LINK 0x04000000

// Selection types (EM_SELECTIONTYPE).
#define SEL_EMPTY 0x0000
#define SEL_TEXT 0x0001
#define SEL_OBJECT 0x0002
#define SEL_MULTICHAR 0x0004
#define SEL_MULTIOBJECT 0x0008

// EM_GETTEXTEX and EM_GETTEXTLENGTHEX flags.
#define GT_DEFAULT 0
#define GT_USECRLF 1
#define GT_SELECTION 2
#define GT_RAWTEXT 4
#define GT_NOHIDDENTEXT 8
// Flags for GETTEXTLENGTHEX.flags; GTL_NUMCHARS and GTL_NUMBYTES choose the unit, and GTL_PRECISE
// and GTL_CLOSE trade exactness for speed.
#define GTL_DEFAULT 0
#define GTL_USECRLF 1
#define GTL_PRECISE 2
#define GTL_CLOSE 4
#define GTL_NUMCHARS 8
#define GTL_NUMBYTES 16

// EM_SETTEXTEX flags.
#define ST_DEFAULT 0
#define ST_KEEPUNDO 1
#define ST_SELECTION 2
#define ST_NEWCHARS 4

// EM_SETCHARFORMAT scopes.
#define SCF_DEFAULT 0x0000
#define SCF_SELECTION 0x0001
#define SCF_WORD 0x0002
#define SCF_ALL 0x0004

// EM_FINDWORDBREAK codes.
#define WB_LEFT 0
#define WB_RIGHT 1
#define WB_ISDELIMITER 2
#define WB_CLASSIFY 3
#define WB_MOVEWORDLEFT 4
#define WB_MOVEWORDRIGHT 5
#define WB_LEFTBREAK 6
#define WB_RIGHTBREAK 7

// Character format mask and effects.
#define CFM_BOLD 0x00000001
#define CFM_ITALIC 0x00000002
#define CFM_UNDERLINE 0x00000004
#define CFM_STRIKEOUT 0x00000008
#define CFM_PROTECTED 0x00000010
#define CFM_LINK 0x00000020
#define CFM_SIZE 0x80000000
#define CFM_COLOR 0x40000000
#define CFM_FACE 0x20000000
#define CFM_OFFSET 0x10000000
#define CFM_CHARSET 0x08000000
#define CFM_BACKCOLOR 0x04000000
#define CFM_LCID 0x02000000
// These two select wWeight and bUnderlineType, which only CHARFORMAT2W has.
#define CFM_UNDERLINETYPE 0x00800000
#define CFM_WEIGHT 0x00400000
#define CFE_BOLD 0x00000001
#define CFE_ITALIC 0x00000002
#define CFE_UNDERLINE 0x00000004
#define CFE_STRIKEOUT 0x00000008
#define CFE_PROTECTED 0x00000010
#define CFE_LINK 0x00000020
// Each auto effect uses the same bit as the mask of the color field it replaces (CFE_AUTOCOLOR
// equals CFM_COLOR, 0x40000000).
#define CFE_AUTOBACKCOLOR CFM_BACKCOLOR
#define CFE_AUTOCOLOR 0x40000000
// In points; times 20 it gives 32760 twips, the unit of yHeight.
#define yHeightCharPtsMost 1638

// Paragraph format mask and alignment.
#define PFM_STARTINDENT 0x00000001
#define PFM_RIGHTINDENT 0x00000002
#define PFM_OFFSET 0x00000004
#define PFM_ALIGNMENT 0x00000008
#define PFM_TABSTOPS 0x00000010
#define PFM_NUMBERING 0x00000020
#define PFM_OFFSETINDENT 0x80000000
// Alignment values start at 1, so 0 in wAlignment is none of them.
#define PFA_LEFT 1
#define PFA_RIGHT 2
#define PFA_CENTER 3
#define PFA_JUSTIFY 4
// rgxTabs holds this many entries; cTabCount must stay within 0 to 32.
#define MAX_TAB_STOPS 32

// Clipboard format names the rich edit understands besides CF_UNICODETEXT.
#define CF_RTFW L"Rich Text Format"

#ifndef LF_FACESIZE
// Fallback used only when no earlier header set it; szFaceName then holds 31 characters and a
// terminator.
#define LF_FACESIZE 32
#endif

extern "C++" {

// Character positions with cpMax past the last character; cpMin 0 with cpMax -1 selects the whole
// text.
typedef struct _charrange {
  LONG cpMin;
  LONG cpMax;
} CHARRANGE;

// lpstrText must hold cpMax - cpMin characters plus a terminator.
typedef struct _textrangew {
  CHARRANGE chrg;
  LPWSTR lpstrText;
} TEXTRANGEW;

// cb counts bytes, so a buffer of 100 wide characters under code page 1200 is 100 *
// sizeof(wchar_t), which is more than 200 when wchar_t is wider than two bytes.
typedef struct _gettextex {
  DWORD cb;  // bytes of the buffer, terminator included
  DWORD flags;
  UINT codepage;  // 1200: wide characters; otherwise a multibyte code page
  LPCSTR lpDefaultChar;
  LPBOOL lpUsedDefChar;
} GETTEXTEX;

typedef struct _gettextlengthex {
  DWORD flags;
  UINT codepage;
} GETTEXTLENGTHEX;

typedef struct _settextex {
  DWORD flags;
  UINT codepage;
} SETTEXTEX;

// nmhdr comes first so the NMHDR pointer of a WM_NOTIFY can be read as this record; seltyp holds
// SEL_ flags.
typedef struct _selchange {
  NMHDR nmhdr;
  CHARRANGE chrg;
  WORD seltyp;
} SELCHANGE;

// Sent with EN_REQUESTRESIZE when ENM_REQUESTRESIZE is in the event mask.
typedef struct _reqresize {
  NMHDR nmhdr;
  RECT rc;
} REQRESIZE;

// dwMask tells which of the fields below hold meaning; cbSize tells the receiver whether it holds
// this record or CHARFORMAT2W.
typedef struct _charformatw {
  UINT cbSize;
  DWORD dwMask;
  DWORD dwEffects;
  // One point is 20 twips, so 12-point text is 240.
  LONG yHeight;  // twips
  LONG yOffset;
  COLORREF crTextColor;
  BYTE bCharSet;
  BYTE bPitchAndFamily;
  WCHAR szFaceName[LF_FACESIZE];
} CHARFORMATW;

// Deriving keeps the CHARFORMATW fields first, so a CHARFORMAT2W pointer converts to a CHARFORMATW
// pointer without a cast; a receiver reads past the base only when cbSize says so.
struct CHARFORMAT2W : _charformatw {
  WORD wWeight;
  SHORT sSpacing;
  COLORREF crBackColor;
  LCID lcid;
  DWORD dwReserved;
  SHORT sStyle;
  WORD wKerning;
  BYTE bUnderlineType;
  BYTE bAnimation;
  BYTE bRevAuthor;
  BYTE bUnderlineColor;
};

typedef struct _paraformat {
  UINT cbSize;
  DWORD dwMask;
  WORD wNumbering;
  WORD wEffects;
  LONG dxStartIndent;
  LONG dxRightIndent;
  LONG dxOffset;
  WORD wAlignment;
  SHORT cTabCount;
  // Only the first cTabCount entries are read.
  LONG rgxTabs[MAX_TAB_STOPS];
} PARAFORMAT;

struct PARAFORMAT2 : _paraformat {
  LONG dySpaceBefore;
  LONG dySpaceAfter;
  LONG dyLineSpacing;
  SHORT sStyle;
  BYTE bLineSpacingRule;
  BYTE bOutlineLevel;
  WORD wShadingWeight;
  WORD wShadingStyle;
  WORD wNumberingStart;
  WORD wNumberingStyle;
  WORD wNumberingTab;
  WORD wBorderSpace;
  WORD wBorderWidth;
  WORD wBorders;
};

// The names without a suffix refer to the wide records only.
typedef CHARFORMATW CHARFORMAT;
typedef CHARFORMAT2W CHARFORMAT2;
typedef TEXTRANGEW TEXTRANGE;

}  // extern "C++"

// The base record takes 4+4+2+2+4+4+4+2+2+128 = 156 bytes, and the fields added here take
// 12+2+2+16 = 32, giving 188; any padding added by the inheritance or by alignment would break the
// build here.
static_assert(sizeof(PARAFORMAT2) == 188, "PARAFORMAT2 keeps the Windows layout");

#include "port/include/textserv.h"
