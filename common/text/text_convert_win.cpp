/*
 * Converts text with the Windows code page functions: each named conversion only picks a code page
 * for ToWide or ToNarrow. Both call the system twice, first for the length and then for the text,
 * and return an empty string when the length query fails.
 */
#include "common/text/text_convert.h"

#include "common/system/windows_headers.h"

namespace {

std::wstring ToWide(UINT code_page, const std::string& text) {
  // The system call treats a length of 0 as an error, so empty text is answered here.
  if (text.empty()) return {};
  // With an explicit length no terminator is counted, so count is exactly the size of the result.
  int count = MultiByteToWideChar(code_page, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  if (count <= 0) return {};
  std::wstring out(static_cast<size_t>(count), L'\0');
  MultiByteToWideChar(code_page, 0, text.data(), static_cast<int>(text.size()), out.data(), count);
  return out;
}

std::string ToNarrow(UINT code_page, const std::wstring& text) {
  if (text.empty()) return {};
  // CP_UTF8 requires both trailing pointers to be null.
  int count = WideCharToMultiByte(code_page, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                  nullptr, nullptr);
  if (count <= 0) return {};
  std::string out(static_cast<size_t>(count), '\0');
  WideCharToMultiByte(code_page, 0, text.data(), static_cast<int>(text.size()), out.data(), count, nullptr,
                      nullptr);
  return out;
}

}  // namespace

std::wstring AnsiToWide(const std::string& text) { return ToWide(CP_ACP, text); }
std::string WideToAnsi(const std::wstring& text) { return ToNarrow(CP_ACP, text); }
std::wstring OemToWide(const std::string& text) { return ToWide(CP_OEMCP, text); }
std::string WideToOem(const std::wstring& text) { return ToNarrow(CP_OEMCP, text); }
std::wstring Utf8ToWide(const std::string& text) { return ToWide(CP_UTF8, text); }
std::string WideToUtf8(const std::wstring& text) { return ToNarrow(CP_UTF8, text); }

std::filesystem::path FsPath(const std::wstring& path) { return std::filesystem::path(path); }
