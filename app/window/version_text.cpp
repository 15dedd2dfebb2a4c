/*
 * Splits the version resource into words and fills a VersionInfo from them: the first word is the
 * version, the third the build date, and the whole trimmed text feeds the label. Missing, short or
 * blank text ends in one fallback record, whose label and version text stay empty while its
 * install and statistics versions are filled.
 */
#include "app/window/version_text.h"

#include <vector>

#include "common/text/text_convert.h"
#include "ui/text/placeholder.h"

namespace {

bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsSeparator(text[i])) ++i;
    size_t start = i;
    while (i < text.size() && !IsSeparator(text[i])) ++i;
    // After trailing separators both loops stop at the end with start equal to i, so no empty word
    // is added.
    if (i > start) words.push_back(text.substr(start, i - start));
  }
  return words;
}

std::string Trimmed(const std::string& text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && IsSeparator(text[begin])) ++begin;
  while (end > begin && IsSeparator(text[end - 1])) --end;
  return text.substr(begin, end - begin);
}

std::string WithoutChars(const std::string& text, const std::string& dropped) {
  std::string out;
  for (char c : text) {
    if (dropped.find(c) == std::string::npos) out.push_back(c);
  }
  return out;
}

VersionInfo FallbackVersion() {
  VersionInfo info;
  info.install_version = kFallbackInstallVersion;
  info.statistics_version = VersionWithoutDots(info.install_version);
  return info;
}

}  // namespace

VersionInfo ParseVersionText(const std::optional<std::string>& resource_text,
                             const std::wstring& official_replacement) {
  // The length counts the untrimmed bytes: six blanks pass here and are caught by the empty word
  // list below.
  if (!resource_text || resource_text->size() < kMinVersionTextLength) return FallbackVersion();
  std::vector<std::string> words = Words(*resource_text);
  if (words.empty()) return FallbackVersion();

  VersionInfo info;
  info.shown_text = ReplaceEvery(AnsiToWide(Trimmed(*resource_text)), AnsiToWide(kOfficialWord), official_replacement);
  info.version_text = words[0];
  info.install_version = words[0];
  if (words.size() >= 3) info.build_date = WithoutChars(words[2], "()");
  info.statistics_version = VersionWithoutDots(info.install_version);
  return info;
}
