#pragma once
// Reading a setup log back in tests: the run header, CR LF lines and the
// messages behind the "YYYY-MM-DD hh:mm:ss : " prefixes.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace setup_log {

constexpr char kRunHeader[] = "\r\n\r\n----------------------------------------\r\n00:00:00 : Init Log OK.\r\n";
constexpr size_t kRunHeaderLength = sizeof kRunHeader - 1;
constexpr size_t kTimePrefixLength = 22;  // "YYYY-MM-DD hh:mm:ss : "

inline std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  return content.str();
}

// Splits at CR LF; a CR LF at the very end gives no trailing empty piece.
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// The messages of `body` (log text after a run header), prefixes removed.
inline std::vector<std::string> Messages(const std::string& body) {
  std::vector<std::string> messages;
  for (const std::string& line : Lines(body)) {
    messages.push_back(line.size() >= kTimePrefixLength ? line.substr(kTimePrefixLength) : line);
  }
  return messages;
}

// The messages after the first run header of a whole log file's content.
inline std::vector<std::string> MessagesAfterHeader(const std::string& content) {
  return Messages(content.size() >= kRunHeaderLength ? content.substr(kRunHeaderLength) : std::string());
}

}  // namespace setup_log
