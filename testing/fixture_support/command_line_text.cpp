/*
 * Moves one index past the program name and then past the blanks behind it, and returns the rest
 * of the text unchanged.
 */
#include "testing/fixture_support/command_line_text.h"

namespace {

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

}  // namespace

std::wstring ParametersOfCommandLine(const std::wstring& command_line) {
  size_t position = 0;
  if (!command_line.empty() && command_line[0] == L'"') {
    const size_t closing = command_line.find(L'"', 1);
    // Without a closing quote the whole text counts as the name, so the parameters are empty.
    position = closing == std::wstring::npos ? command_line.size() : closing + 1;
  } else {
    while (position < command_line.size() && !IsBlank(command_line[position])) ++position;
  }
  while (position < command_line.size() && IsBlank(command_line[position])) ++position;
  return command_line.substr(position);
}
