/*
 * Converts records to key=value lines and back, and stores them as files. Writing sends
 * RecordText's output through a temporary neighbour file; reading loads the whole file and passes
 * it to ParseRecordText.
 */
#include "testing/fixture_support/record_file.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

#include "common/text/text_convert.h"

namespace {

std::string OneLine(std::string text) {
  for (char& c : text) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return text;
}

}  // namespace

std::string RecordText(const Record& record) {
  std::string text;
  for (const auto& [key, value] : record) text += OneLine(key) + "=" + OneLine(value) + "\n";
  return text;
}

Record ParseRecordText(const std::string& text) {
  Record record;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    // The first "=" splits the line, so "a=b=c" gives key "a" and value "b=c". A key that itself
    // holds "=" would not survive a round trip.
    record.emplace_back(line.substr(0, equals), line.substr(equals + 1));
  }
  return record;
}

std::string RecordValue(const Record& record, const std::string& key, const std::string& fallback) {
  for (const auto& entry : record) {
    if (entry.first == key) return entry.second;
  }
  return fallback;
}

bool WriteRecordFile(const std::wstring& path, const Record& record) {
  const std::filesystem::path target = FsPath(path);
  std::filesystem::path partial = target;
  partial += ".part";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out << RecordText(record);
    // Closing flushes the buffer, so the check below also catches a write that fails late, and the
    // file is no longer open when it is renamed.
    out.close();
    if (!out) return false;
  }
  std::error_code error;
  std::filesystem::rename(partial, target, error);
  return !error;
}

bool ReadRecordFile(const std::wstring& path, Record* record) {
  std::ifstream in(FsPath(path), std::ios::binary);
  // On this failure the caller's record is left untouched.
  if (!in) return false;
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  *record = ParseRecordText(text);
  return true;
}
