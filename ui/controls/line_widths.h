#pragma once
// The widths of the lines a wrapped text falls into, so that a follow-on
// hyperlink can be placed right after the end of the last line.
//
// Pure logic over a text measurer; any thread (the measurer decides what it
// may be used from: the Windows one measures on one DC).
#include <cstdint>
#include <string>
#include <vector>

// Width of a text in pixels as drawn with the control's font.
class ITextMeasurer {
 public:
  virtual ~ITextMeasurer() = default;
  virtual int32_t TextWidth(const std::wstring& text) = 0;
};

// True when the text is broken between any two characters rather than at
// spaces: it has no space, or the system's primary language (low 10 bits of
// the system default language id) is Chinese (4) or Japanese (17).
bool BreaksByCharacter(const std::wstring& text, uint16_t system_lang_id);

// The line widths of `text` for `available_width`:
// - the whole text when it fits: one width;
// - by characters: a character that makes the current line too wide starts
//   the next line (a character wider than the line on its own gets a line of
//   its own, after an empty one when it is the first);
// - by words (split at spaces, empty words left out): a word is measured
//   with its leading space unless it starts a line; a word that does not fit
//   closes the line and starts the next one, keeping its leading space in
//   that line's width, and the word after it is measured without one. A
//   first word too wide on its own therefore yields an empty first line.
std::vector<int32_t> ComputeLineWidths(const std::wstring& text, int32_t available_width, uint16_t system_lang_id,
                                       ITextMeasurer& measurer);
