#pragma once
// The setup program's version text, a resource of the program file such as
// "1.0.0.2 official (21/08/2024)": version, channel word and build date.
// The window shows it (with "official" in the user's language) in the
// version label, names the downloaded installer after the version, appends
// it to the web addresses it opens, and reports it without dots.
//
// Pure functions: any thread may call them.
#include <optional>
#include <string>

#include "common/text/version_digits.h"  // VersionWithoutDots

// The version of the install-info record when the resource is missing or
// too short to hold one.
constexpr const char* kFallbackInstallVersion = "1.0.0.1";

// Texts shorter than this many bytes carry no version.
constexpr size_t kMinVersionTextLength = 6;

// The word of the version text that is shown in the user's language.
constexpr const char* kOfficialWord = "official";

struct VersionInfo {
  // The label text: the resource text (blanks and line breaks around it
  // trimmed) with every "official" replaced; empty (label stays hidden) when
  // the resource is missing or too short.
  std::wstring shown_text;
  // The window's version text: the first word ("1.0.0.2"); empty when the
  // resource is missing or too short. The download file name, the web
  // addresses and the c_ver query use it.
  std::string version_text;
  // The install-info record's version: version_text, or "1.0.0.1" when
  // there is none.
  std::string install_version;
  // The third word without its parentheses ("21/08/2024"); empty when the
  // text has fewer than three words.
  std::string build_date;
  // install_version without its dots ("1002"), for the statistics record.
  std::string statistics_version;
};

// `resource_text` is the resource's bytes (narrow, ANSI code page), or empty
// when the resource could not be read; the caller logs "Get version
// error!!\n" in that case. Words are separated by blanks, tabs and line
// breaks; `official_replacement` is the text of language key 56.
VersionInfo ParseVersionText(const std::optional<std::string>& resource_text,
                             const std::wstring& official_replacement);

