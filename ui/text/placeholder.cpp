/*
 * Replaces placeholders in a single pass over its own copy of the text.
 */
#include "ui/text/placeholder.h"

std::wstring ReplaceEvery(std::wstring text, const std::wstring& placeholder, const std::wstring& value) {
  // An empty search string matches at every position, so the loop would never end.
  if (placeholder.empty()) return text;
  size_t position = text.find(placeholder);
  while (position != std::wstring::npos) {
    text.replace(position, placeholder.size(), value);
    position = text.find(placeholder, position + value.size());
  }
  return text;
}
