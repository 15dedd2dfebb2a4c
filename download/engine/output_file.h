#pragma once
// The package file the workers write into: created (or truncated) by the
// begin step, written at explicit offsets, closed at the end. Positional
// writes need no seek, so a write is one system call.
//
// Threads: not synchronised. The engine calls every method with the file
// mutex "Download_File" held.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class OutputFile {
 public:
  OutputFile();
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Creates or truncates `path` for writing; others may read it meanwhile.
  // False when it cannot be created.
  bool Create(const std::wstring& path);
  // Opens the existing `path` for writing and keeps its content (a new
  // attempt that keeps the chunks an earlier one verified). False when it
  // cannot be opened.
  bool OpenExisting(const std::wstring& path);
  bool IsOpen() const;
  // Writes `size` bytes at `offset`; returns the bytes written. When fewer
  // than `size`, LastError says why.
  size_t WriteAt(uint64_t offset, const void* data, size_t size);
  // The system's error code of the last write that fell short (errno or
  // GetLastError); 0 when none did.
  int LastError() const;
  // Pushes written data to the system so that a reader sees it.
  void Flush();
  // Closes the file when open; returns the system's close result (0 on
  // success, as the C library's fclose), or -1 when nothing was open.
  int Close();
  // A number identifying the open file in log lines (descriptor or handle).
  intptr_t LogId() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};
