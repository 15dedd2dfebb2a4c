/*
 * Scans the file line by line, tracking whether the current section is the wanted one, and returns
 * the first matching key's number. Section and key names are compared without regard to ASCII
 * case, and blanks around them are ignored.
 */
#include "common/system/ini_file.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>

#include "common/text/text_convert.h"

namespace {

// Also removes the CR that getline leaves on lines ending in CR LF.
std::string Trim(const std::string& text) {
  size_t begin = text.find_first_not_of(" \t\r\n");
  if (begin == std::string::npos) return {};
  size_t end = text.find_last_not_of(" \t\r\n");
  return text.substr(begin, end - begin + 1);
}

bool EqualNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

int ReadIniInt(const std::wstring& path, const std::wstring& section, const std::wstring& key, int fallback) {
  std::ifstream in(FsPath(path));
  if (!in) return fallback;
  const std::string wanted_section = WideToUtf8(section);
  const std::string wanted_key = WideToUtf8(key);
  bool in_section = false;
  std::string line;
  while (std::getline(in, line)) {
    line = Trim(line);
    if (line.empty() || line[0] == ';') continue;
    if (line.front() == '[') {
      size_t close = line.find(']');
      // For "[ root ]" close is 7, so the six characters " root " are cut out and trimmed to
      // "root". A header without "]" ends the current section.
      in_section = close != std::string::npos && EqualNoCase(Trim(line.substr(1, close - 1)), wanted_section);
      continue;
    }
    size_t equals = line.find('=');
    if (!in_section || equals == std::string::npos) continue;
    if (!EqualNoCase(Trim(line.substr(0, equals)), wanted_key)) continue;
    // A key that is present but has no value gives 0, not the fallback.
    return static_cast<int>(std::strtol(Trim(line.substr(equals + 1)).c_str(), nullptr, 10));
  }
  return fallback;
}
