/*
 * Works out the pixel width of each line a text wraps into. A text that fits gives one width at
 * once; otherwise BreaksByCharacter chooses between a character loop and a word loop, and both get
 * their sizes from the caller's measurer alone.
 */
#include "ui/controls/line_widths.h"

#include "common/system/windows_facts.h"

namespace {

constexpr uint16_t kLangChinese = 4;
constexpr uint16_t kLangJapanese = 17;

std::vector<int32_t> BreakByCharacters(const std::wstring& text, int32_t available, ITextMeasurer& measurer) {
  std::vector<int32_t> widths;
  std::wstring current;
  std::wstring previous;
  for (wchar_t character : text) {
    current += character;
    // With 10 pixels per character and 25 available, "abcde" gives 20, 20, 10: "abc" is too wide,
    // so "ab" closes at 20 and "c" starts the next line.
    if (measurer.TextWidth(current) > available) {
      widths.push_back(measurer.TextWidth(previous));
      current.assign(1, character);
      previous = current;
    } else {
      previous = current;
    }
  }
  // The open line is still unrecorded when the loop ends, so the result has at least one width.
  widths.push_back(measurer.TextWidth(previous));
  return widths;
}

std::vector<std::wstring> SplitAtSpaces(const std::wstring& text) {
  std::vector<std::wstring> words;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(L' ', start);
    if (end == std::wstring::npos) end = text.size();
    if (end > start) words.push_back(text.substr(start, end - start));
    // After a trailing space start equals the size; that pass adds no word and ends the loop.
    start = end + 1;
  }
  return words;
}

std::vector<int32_t> BreakByWords(const std::wstring& text, int32_t available, ITextMeasurer& measurer) {
  std::vector<int32_t> widths;
  bool first = true;
  int32_t running = 0;
  for (const std::wstring& word : SplitAtSpaces(text)) {
    const int32_t piece = measurer.TextWidth(first ? word : L" " + word);
    if (running + piece <= available) {
      running += piece;
      first = false;
    } else {
      // With 10 pixels per character and 50 available, "aa bb cc" gives 50 and 30; the 30 includes
      // the space before "cc".
      widths.push_back(running);
      running = piece;
      first = true;
    }
  }
  widths.push_back(running);
  return widths;
}

}  // namespace

bool BreaksByCharacter(const std::wstring& text, uint16_t system_lang_id) {
  const uint16_t language = PrimaryLanguageOf(system_lang_id);
  return text.find(L' ') == std::wstring::npos || language == kLangChinese || language == kLangJapanese;
}

std::vector<int32_t> ComputeLineWidths(const std::wstring& text, int32_t available_width, uint16_t system_lang_id,
                                       ITextMeasurer& measurer) {
  const int32_t whole = measurer.TextWidth(text);
  if (whole <= available_width) return {whole};
  if (BreaksByCharacter(text, system_lang_id)) return BreakByCharacters(text, available_width, measurer);
  return BreakByWords(text, available_width, measurer);
}
