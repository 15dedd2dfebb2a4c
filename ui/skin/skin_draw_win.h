#pragma once
// The GDI side of the skin: rectangle conversion, solid fills, 1:1 blits,
// transparent text and the program's fonts. Controls and dialogs draw only
// through these.
//
// Threads: any thread may draw into a DC it owns (each dialog composes into
// its own memory DC); InvalidateRect on an owner window is thread-safe.
#include <string>

#include "common/system/win_handles.h"
#include "ui/skin/skin_colour.h"
#include "ui/skin/skin_rect.h"
#include "ui/skin/text_format.h"

RECT ToWinRect(const SkinRect& rect);
SkinRect FromWinRect(const RECT& rect);

// Selects an object into a DC and puts the previous one back when it ends.
class ScopedSelection {
 public:
  ScopedSelection(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
  ~ScopedSelection() {
    if (previous_ != nullptr && previous_ != HGDI_ERROR) SelectObject(dc_, previous_);
  }
  ScopedSelection(const ScopedSelection&) = delete;
  ScopedSelection& operator=(const ScopedSelection&) = delete;
  bool Selected() const { return previous_ != nullptr && previous_ != HGDI_ERROR; }

 private:
  HDC dc_;
  HGDIOBJ previous_;
};

// Fills `rect` with a solid brush of `colour` (made and deleted here).
void FillSolidRect(HDC dc, const RECT& rect, COLORREF colour);

// Copies `bitmap` from its origin to (x, y) on `dc`, width x height pixels,
// no stretching, no transparency. 0 when drawn; 1 when `dc` or `bitmap` is
// null (nothing drawn), or when the bitmap cannot be selected.
int BlitBitmapAt(HDC dc, HBITMAP bitmap, int x, int y, int width, int height);

// The text protocol every control uses: transparent background, `colour`,
// `font` when given (else the DC's font), DrawTextW with `format` in `rect`.
// When a font was given the rectangle is then invalidated on `owner`
// without erasing. An empty text draws nothing.
void DrawSkinText(HDC dc, HWND owner, const std::wstring& text, const RECT& rect, TextFormat format, COLORREF colour,
                  HFONT font);

// DrawTextW with DT_CALCRECT: the rectangle `text` needs when drawn from
// `rect` with `format`, using `font` when given.
RECT MeasureSkinText(HDC dc, const std::wstring& text, const RECT& rect, TextFormat format, HFONT font);

// The program's fonts: `pixels` at 96 dpi scaled by the LOGPIXELSY of
// `window`'s DC (the screen's when `window` is null), weight 400 or 700,
// underlined for hyperlink hover fonts. The face is cut to 31 characters.
ScopedFont MakeSkinFont(HWND window, int pixels, const std::wstring& face, int weight = FW_NORMAL,
                        bool underline = false);
// The same for a size in points (the setup window's large font).
ScopedFont MakeSkinFontInPoints(HWND window, int points, const std::wstring& face, int weight = FW_NORMAL);

// LOGPIXELSY of the window's DC (the screen's when `window` is null).
int WindowDpiY(HWND window);
