#pragma once
// StaticCtrl: a passive text or picture. It draws the Normal picture (when
// draw bitmap is set) and its text in the current text colour; text with
// DT_EDITCONTROL in its format that is lower than the control is centred
// vertically. With measure lines set it records, on its first drawing, the
// widths of the lines its text wraps into (GetLineWidths), so the owner can
// place a hyperlink right after the last line; the widths are kept, also
// when the text changes later.
//
// Threads: as CommonCtrl. Without a DC it draws onto the owner window from
// the calling thread.
#include <vector>

#include "ui/controls/common_ctrl_win.h"
#include "ui/controls/line_widths.h"

class StaticCtrl : public CommonCtrl {
 public:
  using CommonCtrl::CommonCtrl;

  // Without a DC it draws onto the owner window's DC (taken and released
  // here); 0 when invisible or no DC is to be had.
  int Draw(HDC dc) override;

  virtual void SetMeasureLines(bool measure);
  std::vector<int32_t> GetLineWidths() const;

 private:
  void DrawOn(HDC dc);
  void MeasureLinesOnce(HDC dc, const std::wstring& text, int32_t available_width);

  bool measure_lines_ = false;  // guarded by Lock(), as are the two below
  bool lines_dirty_ = true;
  std::vector<int32_t> line_widths_;
};

// Measures with the font selected in a DC (GetTextExtentPoint32W).
class DcTextMeasurer : public ITextMeasurer {
 public:
  explicit DcTextMeasurer(HDC dc) : dc_(dc) {}
  int32_t TextWidth(const std::wstring& text) override;

 private:
  HDC dc_;
};
