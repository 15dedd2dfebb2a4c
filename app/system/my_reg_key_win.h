#pragma once
// The registry key wrapper every registry reader and writer of the setup
// program uses. It holds at most one open key (closed when another is opened,
// on Close and when the object ends) and the text of the sub-key opened last.
// Every operation returns the Win32 error code, ERROR_SUCCESS (0) on success;
// operations on a closed key return ERROR_INVALID_HANDLE.
//
// Names and texts are narrow text in the ANSI code page. The setup program
// never asks for the 64-bit view when it writes, so in the 32-bit program on
// 64-bit Windows every write under HKLM SOFTWARE lands in the 32-bit view.
//
// Windows-only. Threads: an object belongs to one thread at a time; separate
// objects may be used on separate threads.
#include <string>

#include "common/system/win_handles.h"
#include "common/system/windows_headers.h"

class CMyRegKey {
 public:
  CMyRegKey() = default;
  virtual ~CMyRegKey() = default;
  CMyRegKey(const CMyRegKey&) = delete;
  CMyRegKey& operator=(const CMyRegKey&) = delete;

  // With `create`: opens or creates the key with full access. Without: opens
  // an existing key with the default access.
  LONG Open(HKEY root, const std::string& sub_key, bool create);
  // Opens an existing key with the given access mask.
  LONG OpenWithMask(HKEY root, const std::string& sub_key, REGSAM access_mask);
  // Opens an existing key with full access in the 64-bit registry view.
  LONG Open64(HKEY root, const std::string& sub_key);
  // Opens or creates the key with full access in the 32-bit registry view:
  // where the 32-bit setup program's writes land, so that its 64-bit build
  // writes to the same place (on 32-bit Windows the view flag is ignored).
  LONG OpenOrCreate32(HKEY root, const std::string& sub_key);
  // Idempotent.
  void Close();

  bool IsOpen() const { return key_.valid(); }
  HKEY Key() const { return key_.get(); }
  const std::string& SubKey() const { return sub_key_; }

  // A REG_DWORD value.
  LONG ReadDword(const std::string& name, DWORD* value) const;
  // A REG_SZ or REG_EXPAND_SZ value of at most 200 bytes (terminator
  // included); a longer one fails with ERROR_MORE_DATA.
  LONG ReadText(const std::string& name, std::string* value) const;
  // The same as wide text, read without a detour through the ANSI code page,
  // at most 400 bytes.
  LONG ReadWideText(const std::string& name, std::wstring* value) const;

  LONG WriteDword(const std::string& name, DWORD value);
  // REG_SZ; the terminator is stored with the text.
  LONG WriteText(const std::string& name, const std::string& text);
  // REG_BINARY.
  LONG WriteBytes(const std::string& name, const void* bytes, DWORD count);

  // Deletes a sub-key (without sub-keys of its own) of the open key.
  LONG DeleteSubKey(const std::string& name);

 private:
  LONG Adopt(LONG result, HKEY opened, const std::string& sub_key);

  ScopedRegKey key_;
  std::string sub_key_;
};
