#pragma once
// JZip: a small ZIP writer (standard PKWARE ZIP, deflate, no encryption) on
// minizip, for the diagnostics archive.
//
// The archive is written under a temporary name beside the target and only
// renamed to the target by Close, so a crash or a full disk while it is
// written leaves no archive at the target, never a torn one that a later
// step would send.
//
// Threads: one object writes one archive at a time and belongs to one thread.
#include <string>

class JZip {
 public:
  JZip() = default;
  virtual ~JZip();  // closes an archive still open
  JZip(const JZip&) = delete;
  JZip& operator=(const JZip&) = delete;

  // Closes an archive still open, then starts a new, empty one at `path`.
  // Only an empty password is supported (the diagnostics archive is never
  // encrypted); any other gives false. False when the file cannot be made.
  virtual bool Create(const std::wstring& path, const std::string& password);
  // Adds the file's content as one deflated entry named `name_in_archive`.
  // False when no archive is open or the source does not exist; true
  // otherwise, whatever the writer reports.
  virtual bool AddFile(const std::wstring& source_path, const std::string& name_in_archive);
  virtual bool Reserved();  // true
  // Writes the central directory, closes the file and puts it in place;
  // harmless when nothing is open. True.
  virtual bool Close();

 private:
  void* zip_ = nullptr;  // minizip's zipFile
  std::wstring target_path_;
  bool entry_failed_ = false;
};

// Opens a minizip archive for writing at a wide path (platform file I/O);
// null when it cannot be created.
void* OpenZipForWriting(const std::wstring& path);
