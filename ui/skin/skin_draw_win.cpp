/*
 * Turns the skin's rectangles, colours, text and font sizes into GDI calls. The drawing functions
 * work on a DC the caller supplies and return early when it is null. Objects made or selected here
 * sit in scoped holders, so leaving a function releases them and reselects what was there before.
 * The font makers read the window's vertical dpi, turn the size into a LOGFONT height and return
 * an owning handle.
 */
#include "ui/skin/skin_draw_win.h"

#include "ui/skin/skin_metrics.h"

static_assert(kTextCenter == DT_CENTER && kTextRight == DT_RIGHT && kTextVCenter == DT_VCENTER &&
                  kTextBottom == DT_BOTTOM && kTextWordBreak == DT_WORDBREAK && kTextSingleLine == DT_SINGLELINE &&
                  kTextCalcRect == DT_CALCRECT && kTextEditControl == DT_EDITCONTROL,
              "portable DrawText flags match the system's");

namespace {

LOGFONTW SkinLogFont(int height, const std::wstring& face, int weight, bool underline) {
  LOGFONTW font{};
  font.lfHeight = height;
  font.lfWeight = weight;
  font.lfUnderline = underline ? 1 : 0;
  // wstring::copy writes no terminator. The structure starts zeroed and at most 31 of its 32
  // characters are filled, so the name still ends in a zero.
  face.copy(font.lfFaceName, LF_FACESIZE - 1);
  return font;
}

}  // namespace

RECT ToWinRect(const SkinRect& rect) { return RECT{rect.left, rect.top, rect.right, rect.bottom}; }

SkinRect FromWinRect(const RECT& rect) {
  return SkinRect{static_cast<int32_t>(rect.left), static_cast<int32_t>(rect.top), static_cast<int32_t>(rect.right),
                  static_cast<int32_t>(rect.bottom)};
}

void FillSolidRect(HDC dc, const RECT& rect, COLORREF colour) {
  if (dc == nullptr) return;
  ScopedBrush brush(CreateSolidBrush(colour));
  if (brush) FillRect(dc, &rect, brush.get());
}

int BlitBitmapAt(HDC dc, HBITMAP bitmap, int x, int y, int width, int height) {
  if (dc == nullptr || bitmap == nullptr) return 1;
  ScopedMemoryDc source(CreateCompatibleDC(dc));
  if (!source) return 1;
  // Declared after `source`, so it is destroyed first and the bitmap is deselected before the
  // memory DC goes away.
  ScopedSelection selection(source.get(), bitmap);
  if (!selection.Selected()) return 1;
  BitBlt(dc, x, y, width, height, source.get(), 0, 0, SRCCOPY);
  return 0;
}

void DrawSkinText(HDC dc, HWND owner, const std::wstring& text, const RECT& rect, TextFormat format, COLORREF colour,
                  HFONT font) {
  if (dc == nullptr || text.empty()) return;
  // Background mode and text colour stay set on the DC after the return; only the font is put
  // back.
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, colour);
  // DrawTextW takes a writable rectangle, so it gets a copy and the invalidation below still uses
  // the caller's edges.
  RECT target = rect;
  if (font == nullptr) {
    DrawTextW(dc, text.c_str(), -1, &target, format);
    return;
  }
  {
    ScopedSelection selection(dc, font);
    DrawTextW(dc, text.c_str(), -1, &target, format);
  }
  if (owner != nullptr) InvalidateRect(owner, &rect, FALSE);
}

RECT MeasureSkinText(HDC dc, const std::wstring& text, const RECT& rect, TextFormat format, HFONT font) {
  RECT measured = rect;
  if (dc == nullptr) return measured;
  if (font == nullptr) {
    DrawTextW(dc, text.c_str(), -1, &measured, format | DT_CALCRECT);
    return measured;
  }
  ScopedSelection selection(dc, font);
  DrawTextW(dc, text.c_str(), -1, &measured, format | DT_CALCRECT);
  return measured;
}

int WindowDpiY(HWND window) {
  ScopedWindowDc dc(GetDC(window), WindowDcTraits{window});
  // At 96 dpi a pixel size passes through FontHeightForPixels unscaled.
  if (!dc) return 96;
  return GetDeviceCaps(dc.get(), LOGPIXELSY);
}

ScopedFont MakeSkinFont(HWND window, int pixels, const std::wstring& face, int weight, bool underline) {
  const LOGFONTW font = SkinLogFont(FontHeightForPixels(pixels, WindowDpiY(window)), face, weight, underline);
  return ScopedFont(CreateFontIndirectW(&font));
}

ScopedFont MakeSkinFontInPoints(HWND window, int points, const std::wstring& face, int weight) {
  const LOGFONTW font = SkinLogFont(FontHeightForPoints(points, WindowDpiY(window)), face, weight, false);
  return ScopedFont(CreateFontIndirectW(&font));
}
