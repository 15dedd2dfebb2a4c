#pragma once
// The record files that the fake product installer and the fake product
// leave behind for tests and the demonstration: plain UTF-8 text, one
// "key=value" line per fact, in the order written. A value never holds a line
// break (line breaks become blanks), so `grep '^key=' file | cut -d= -f2-`
// reads one from a shell as well.
//
// Pure functions and whole-file reads and writes: any thread may call them.
#include <string>
#include <utility>
#include <vector>

using Record = std::vector<std::pair<std::string, std::string>>;

// "key=value\n" per entry.
std::string RecordText(const Record& record);

// The entries of a record text; lines without "=" are skipped, a trailing
// "\r" is dropped. Keys keep their order (and repeats).
Record ParseRecordText(const std::string& text);

// The value of the first entry named `key`, or `fallback`.
std::string RecordValue(const Record& record, const std::string& key, const std::string& fallback = "");

// Writes the record beside `path` and renames it into place, so that a reader
// polling for the file never sees half of it. False when writing failed.
bool WriteRecordFile(const std::wstring& path, const Record& record);

// The record at `path`; false when the file cannot be read.
bool ReadRecordFile(const std::wstring& path, Record* record);
