#pragma once
// What a built Windows program asks of the loader, read from its file: the
// DLLs it imports at load time and its application manifest. (GNU ld leaves
// the delay-import directory empty; delay-loaded DLLs are found by the
// program's own code, so only a run shows them.) Portable: it reads the PE file as bytes, so the host can check
// the programs the Windows builds made.
//
// Threads: a ProgramImage is a plain value.
#include <optional>
#include <string>
#include <vector>

struct ProgramImage {
  bool pe32_plus = false;                     // 64-bit image
  std::vector<std::string> imports;           // load-time import table, in file order
  std::optional<std::string> manifest;        // resource 1 of type 24, as stored
};

// Reads the program at `path`; on failure, none, with the reason in `error`.
std::optional<ProgramImage> ReadProgramImage(const std::string& path, std::string* error);

// The same from the file's bytes.
std::optional<ProgramImage> ParseProgramImage(const std::string& bytes, std::string* error);
