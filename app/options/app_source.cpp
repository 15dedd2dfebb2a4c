/*
 * Derives option and source from the setup file's name. The running executable's path loses its
 * folder and extension, is converted to OEM text, lower-cased and split at "_"; the first
 * all-digit piece then divides option from source. The window's current texts survive only when no
 * such piece exists, and an empty source falls back to the official text last.
 */
#include "app/options/app_source.h"

#include <vector>

#include "app/options/running_executable.h"
#include "common/text/text_convert.h"

namespace {

std::string AsciiLower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

std::vector<std::string> NonEmptyPieces(const std::string& text, char separator) {
  std::vector<std::string> pieces;
  size_t start = 0;
  // With "<=", a trailing separator gives one more round with an empty piece, which is dropped:
  // "setup__a_" yields "setup" and "a".
  while (start <= text.size()) {
    size_t end = text.find(separator, start);
    if (end == std::string::npos) end = text.size();
    if (end > start) pieces.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return pieces;
}

bool IsUnsignedNumber(const std::string& piece) {
  if (piece.empty()) return false;
  for (char c : piece) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

void AppendPiece(std::string& joined, const std::string& piece) {
  if (!joined.empty()) joined += '_';
  joined += piece;
}

}  // namespace

OptionAndSource ApplySetupFileName(const std::string& base_name, const OptionAndSource& current) {
  std::vector<std::string> pieces = NonEmptyPieces(AsciiLower(base_name), '_');
  if (pieces.size() < 2) return current;

  OptionAndSource candidate;
  bool number_seen = false;
  // The first piece is the program's own name ("setup").
  for (size_t i = 1; i < pieces.size(); ++i) {
    // Later numbers are dropped too: "setup_trial_20240821_partner_2_a" gives option "trial" and
    // source "partner_a".
    if (IsUnsignedNumber(pieces[i])) {
      number_seen = true;
    } else if (number_seen) {
      AppendPiece(candidate.source, pieces[i]);
    } else {
      AppendPiece(candidate.option, pieces[i]);
    }
  }
  // A number replaces both texts, even with empty ones: "setup_5" clears the current option and
  // source.
  return number_seen ? candidate : current;
}

AppSourceResult DeriveAppSourceFromName(const std::string& base_name, const OptionAndSource& current,
                                        const std::string& official_text) {
  AppSourceResult result;
  result.texts = ApplySetupFileName(base_name, current);
  if (result.texts.source.empty()) result.texts.source = official_text;
  result.app_source = result.texts.source;
  return result;
}

std::wstring FileBaseNameWithoutExtension(const std::wstring& path) {
  size_t folder_end = path.find_last_of(L"\\/");
  std::wstring name = folder_end == std::wstring::npos ? path : path.substr(folder_end + 1);
  size_t dot = name.rfind(L'.');
  // Only the last extension goes: "setup.v2.exe" becomes "setup.v2".
  if (dot != std::wstring::npos) name.erase(dot);
  return name;
}

std::string RunningSetupBaseName() {
  return WideToOem(FileBaseNameWithoutExtension(RunningExecutablePath()));
}

AppSourceResult DeriveAppSource(const OptionAndSource& current, const std::string& official_text) {
  return DeriveAppSourceFromName(RunningSetupBaseName(), current, official_text);
}
