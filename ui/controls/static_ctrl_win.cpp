/*
 * Draws a passive picture and text, and can record the widths of the wrapped lines while doing so.
 * Each drawing first measures the text in the control's font, then places and draws it, and
 * finally stores the measured rectangle. The line widths are taken inside that same pass, because
 * they need the DC with the font selected.
 */
#include "ui/controls/static_ctrl_win.h"

#include <optional>

#include "common/system/windows_facts.h"
#include "ui/controls/control_layout.h"

int32_t DcTextMeasurer::TextWidth(const std::wstring& text) {
  SIZE size{};
  if (text.empty() || !GetTextExtentPoint32W(dc_, text.c_str(), static_cast<int>(text.size()), &size)) return 0;
  return size.cx;
}

int StaticCtrl::Draw(HDC dc) {
  if (!IsVisible()) return 0;
  if (dc != nullptr) {
    DrawOn(dc);
    return 1;
  }
  const HWND owner = GetOwner();
  ScopedWindowDc window_dc(owner != nullptr ? GetDC(owner) : nullptr, WindowDcTraits{owner});
  if (!window_dc) return 0;
  DrawOn(window_dc.get());
  return 1;
}

void StaticCtrl::DrawOn(HDC dc) {
  const ControlData data = Snapshot();
  if (data.draw_bitmap != 0) BlitBitmap(dc, GetStateBitmap(ControlState::Normal));
  SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, data.text_colour);
  const HFONT font = GetFont();
  SkinRect measured;
  {
    // The font stays selected for measuring the lines and for drawing.
    std::optional<ScopedSelection> selection;
    // Without a font nothing is selected and the DC's present font serves for both measuring and
    // drawing.
    if (font != nullptr) selection.emplace(dc, font);
    RECT measure = ToWinRect(data.rect.Rect());
    // DT_CALCRECT only adjusts the rectangle and draws nothing, so it works on a copy of the
    // control's rectangle.
    DrawTextW(dc, data.text.c_str(), -1, &measure, data.text_format | DT_CALCRECT);
    measured = FromWinRect(measure);
    MeasureLinesOnce(dc, data.text, measured.Width());
    RECT target = ToWinRect(data.rect.Rect());
    // Only the top moves; the left, right and bottom edges stay those of the control.
    target.top = StaticTextTop(data.rect.Rect(), measured.Height(), data.text_format);
    DrawTextW(dc, data.text.c_str(), -1, &target, data.text_format);
  }
  const HWND owner = GetOwner();
  if (font != nullptr && owner != nullptr) {
    const RECT control = ToWinRect(data.rect.Rect());
    InvalidateRect(owner, &control, FALSE);
  }
  SetDrawnTextRect(measured);
}

void StaticCtrl::MeasureLinesOnce(HDC dc, const std::wstring& text, int32_t available_width) {
  {
    auto lock = Lock();
    // Leaves early unless measuring is on and no widths are stored yet, so later drawings cost no
    // extra measuring.
    if (!measure_lines_ || !lines_dirty_) return;
  }
  DcTextMeasurer measurer(dc);
  std::vector<int32_t> widths = ComputeLineWidths(text, available_width, SystemDefaultLangId(), measurer);
  auto lock = Lock();
  line_widths_ = std::move(widths);
  lines_dirty_ = false;
}

void StaticCtrl::SetMeasureLines(bool measure) {
  auto lock = Lock();
  measure_lines_ = measure;
}

std::vector<int32_t> StaticCtrl::GetLineWidths() const {
  auto lock = Lock();
  // Returns a copy taken under the lock; it is empty until a drawing has measured the lines.
  return line_widths_;
}
