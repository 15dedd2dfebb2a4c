/*
 * Wraps the ANSI and wide Win32 registry calls around one key handle. Each open function makes its
 * system call into a local handle and passes the outcome to one shared step, which replaces the
 * held key and its sub-key text together. Reads and writes then work on that handle, so an open
 * must have succeeded first. Reads go through fixed-size local buffers and set the caller's output
 * only after the call and the type check have passed.
 */
#include "app/system/my_reg_key_win.h"

#include "common/text/text_convert.h"

namespace {

constexpr DWORD kTextBufferBytes = 200;
constexpr DWORD kWideTextBufferBytes = 400;

// Registry texts need not end in a terminator, and may hold one early; the
// text is what comes before the first terminator inside the stored size.
template <typename Char>
std::basic_string<Char> TextUpToTerminator(const Char* data, size_t count) {
  // The bound is tested before the character is read, so data without a terminator never leads
  // past count. The characters 'a', 'b', 0, 'c' with count 4 give "ab"; count 0 gives an empty
  // text.
  size_t length = 0;
  while (length < count && data[length] != Char(0)) ++length;
  return std::basic_string<Char>(data, length);
}

bool IsTextType(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ; }

}  // namespace

// Passes the result through unchanged, so callers see the system's own error code. After a failed
// open the previous key is gone too, and SubKey() is empty.
LONG CMyRegKey::Adopt(LONG result, HKEY opened, const std::string& sub_key) {
  // A failed open leaves the wrapper closed, whatever the call wrote into its
  // output argument.
  Close();
  if (result == ERROR_SUCCESS) {
    key_.reset(opened);
    sub_key_ = sub_key;
  }
  return result;
}

LONG CMyRegKey::Open(HKEY root, const std::string& sub_key, bool create) {
  HKEY opened = nullptr;
  // The create call also opens a key that exists already; the null last argument means the caller
  // isn't told which of the two happened. The other branch fails when the key is missing.
  LONG result = create ? RegCreateKeyExA(root, sub_key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &opened,
                                         nullptr)
                       : RegOpenKeyA(root, sub_key.c_str(), &opened);
  return Adopt(result, opened, sub_key);
}

LONG CMyRegKey::OpenWithMask(HKEY root, const std::string& sub_key, REGSAM access_mask) {
  HKEY opened = nullptr;
  LONG result = RegOpenKeyExA(root, sub_key.c_str(), 0, access_mask, &opened);
  return Adopt(result, opened, sub_key);
}

LONG CMyRegKey::Open64(HKEY root, const std::string& sub_key) {
  return OpenWithMask(root, sub_key, KEY_ALL_ACCESS | KEY_WOW64_64KEY);
}

LONG CMyRegKey::OpenOrCreate32(HKEY root, const std::string& sub_key) {
  HKEY opened = nullptr;
  LONG result = RegCreateKeyExA(root, sub_key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS | KEY_WOW64_32KEY, nullptr,
                                &opened, nullptr);
  return Adopt(result, opened, sub_key);
}

void CMyRegKey::Close() {
  key_.reset();
  sub_key_.clear();
}

LONG CMyRegKey::ReadDword(const std::string& name, DWORD* value) const {
  if (!IsOpen()) return ERROR_INVALID_HANDLE;
  DWORD type = 0;
  DWORD data = 0;
  DWORD size = sizeof(data);
  LONG result = RegQueryValueExA(key_.get(), name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(&data), &size);
  if (result != ERROR_SUCCESS) return result;
  // The size is checked as well as the type, because a value can be tagged REG_DWORD yet hold
  // fewer than four bytes, which would fill only part of data.
  if (type != REG_DWORD || size != sizeof(data)) return ERROR_UNSUPPORTED_TYPE;
  *value = data;
  return ERROR_SUCCESS;
}

LONG CMyRegKey::ReadText(const std::string& name, std::string* value) const {
  if (!IsOpen()) return ERROR_INVALID_HANDLE;
  char buffer[kTextBufferBytes] = {};
  DWORD type = 0;
  // Goes in as the buffer's capacity and comes back as the number of bytes stored, which then
  // bounds the search for the terminator.
  DWORD size = sizeof(buffer);
  LONG result = RegQueryValueExA(key_.get(), name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
  if (result != ERROR_SUCCESS) return result;
  if (!IsTextType(type)) return ERROR_UNSUPPORTED_TYPE;
  *value = TextUpToTerminator(buffer, size);
  return ERROR_SUCCESS;
}

LONG CMyRegKey::ReadWideText(const std::string& name, std::wstring* value) const {
  if (!IsOpen()) return ERROR_INVALID_HANDLE;
  wchar_t buffer[kWideTextBufferBytes / sizeof(wchar_t)] = {};
  DWORD type = 0;
  // Counted in bytes, not characters, on the way in and out. A returned size of 6 is 3 two-byte
  // characters, and the division drops an odd last byte.
  DWORD size = sizeof(buffer);
  std::wstring wide_name = AnsiToWide(name);
  LONG result =
      RegQueryValueExW(key_.get(), wide_name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
  if (result != ERROR_SUCCESS) return result;
  if (!IsTextType(type)) return ERROR_UNSUPPORTED_TYPE;
  *value = TextUpToTerminator(buffer, size / sizeof(wchar_t));
  return ERROR_SUCCESS;
}

LONG CMyRegKey::WriteDword(const std::string& name, DWORD value) {
  if (!IsOpen()) return ERROR_INVALID_HANDLE;
  return RegSetValueExA(key_.get(), name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                        sizeof(value));
}

LONG CMyRegKey::WriteText(const std::string& name, const std::string& text) {
  if (!IsOpen()) return ERROR_INVALID_HANDLE;
  // The size must count the terminator that c_str() supplies: "abc" is stored as 4 bytes, and an
  // empty text as 1.
  return RegSetValueExA(key_.get(), name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                        static_cast<DWORD>(text.size() + 1));
}

LONG CMyRegKey::WriteBytes(const std::string& name, const void* bytes, DWORD count) {
  if (!IsOpen()) return ERROR_INVALID_HANDLE;
  return RegSetValueExA(key_.get(), name.c_str(), 0, REG_BINARY, static_cast<const BYTE*>(bytes), count);
}

LONG CMyRegKey::DeleteSubKey(const std::string& name) {
  if (!IsOpen()) return ERROR_INVALID_HANDLE;
  return RegDeleteKeyA(key_.get(), name.c_str());
}
