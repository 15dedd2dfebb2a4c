#include "app/install/command_line_argument.h"

namespace {

bool NeedsQuotes(const std::wstring& value) {
  return value.empty() || value.find_first_of(L" \t\n\v\"") != std::wstring::npos;
}

}  // namespace

std::wstring EscapeForQuotes(const std::wstring& value) {
  std::wstring out;
  out.reserve(value.size() + 2);
  size_t backslashes = 0;
  for (wchar_t c : value) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    if (c == L'"') {
      // Each backslash before a quote needs a partner, and the quote its own.
      out.append(backslashes * 2 + 1, L'\\');
    } else {
      out.append(backslashes, L'\\');
    }
    backslashes = 0;
    out.push_back(c);
  }
  // The closing quote follows: backslashes before it are doubled too.
  out.append(backslashes * 2, L'\\');
  return out;
}

std::wstring QuoteArgumentIfNeeded(const std::wstring& value) {
  if (!NeedsQuotes(value)) return value;
  return L"\"" + EscapeForQuotes(value) + L"\"";
}
