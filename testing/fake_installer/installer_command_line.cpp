/*
 * Checks the installer's parameters against one fixed order of switches and splits them into a
 * request. CheckInstallerCommandLine moves a Reader from left to right; a switch that is
 * recognised is consumed, and one that is not leaves the cursor where it was, which is how
 * optional switches are passed over. The first mismatch ends the check, so the order of the steps
 * also decides which error is reported.
 */
#include "testing/fake_installer/installer_command_line.h"

namespace {

constexpr wchar_t kStart[] = L"/start_mode_online /very_silent /output_progress:";
constexpr wchar_t kDesktop[] = L" /desktop";
// The switches after the start carry their leading space, so exactly one space has to separate
// them. This one also ends with the opening quote, which keeps both quotes out of the path read
// after it.
constexpr wchar_t kInstallPath[] = L" /install_path\"";
constexpr wchar_t kOption[] = L" /option:";
constexpr wchar_t kSource[] = L" /source:";
constexpr wchar_t kAppFrom[] = L" /app_from:";
constexpr size_t kPageNameLength = 32;

// A cursor over the parameters: each step consumes what it recognises.
class Reader {
 public:
  explicit Reader(const std::wstring& text) : text_(text) {}

  bool AtEnd() const { return position_ == text_.size(); }

  // Consumes `word` when the text continues with it.
  bool Take(const wchar_t* word) {
    const std::wstring expected(word);
    if (text_.compare(position_, expected.size(), expected) != 0) return false;
    position_ += expected.size();
    return true;
  }

  // Consumes " /desktop" only as a whole switch (not " /desktopX").
  bool TakeSwitch(const wchar_t* word) {
    const size_t saved = position_;
    if (!Take(word)) return false;
    if (AtEnd() || text_[position_] == L' ') return true;
    // Gives the word back, so " /desktopX" is still unread at the next step and ends in
    // MissingInstallPath.
    position_ = saved;
    return false;
  }

  // Consumes and returns the text up to (not including) `stop`, or to the
  // end when `stop` does not follow.
  std::wstring TakeUntil(const wchar_t* stop) {
    const size_t found = text_.find(stop, position_);
    const size_t end = found == std::wstring::npos ? text_.size() : found;
    std::wstring taken = text_.substr(position_, end - position_);
    position_ = end;
    return taken;
  }

  // Consumes and returns everything that is left.
  std::wstring TakeRest() {
    std::wstring taken = text_.substr(position_);
    position_ = text_.size();
    return taken;
  }

  // Consumes the text up to `stop` and `stop` itself; false when it is absent.
  bool TakeThrough(wchar_t stop, std::wstring* taken) {
    const size_t found = text_.find(stop, position_);
    if (found == std::wstring::npos) return false;
    *taken = text_.substr(position_, found - position_);
    position_ = found + 1;
    return true;
  }

 private:
  // A reference, so the text must outlive the reader. position_ never passes the text's size,
  // beyond which compare and substr would throw.
  const std::wstring& text_;
  size_t position_ = 0;
};

bool IsUpperHexDigit(wchar_t c) { return (c >= L'0' && c <= L'9') || (c >= L'A' && c <= L'F'); }

bool IsPageName(const std::wstring& name) {
  if (name.size() != kPageNameLength) return false;
  for (wchar_t c : name) {
    if (!IsUpperHexDigit(c)) return false;
  }
  return true;
}

bool IsAbsoluteWindowsPath(const std::wstring& path) {
  // The backslash after the colon is required: "C:dir" depends on the drive's current directory
  // and is refused.
  const bool drive = path.size() >= 3 && ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z')) &&
                     path[1] == L':' && path[2] == L'\\';
  const bool unc = path.size() >= 3 && path[0] == L'\\' && path[1] == L'\\' && path[2] != L'\\';
  return drive || unc;
}

// Starting from a fresh check drops the request fields filled in before the error.
CommandLineCheck Failed(CommandLineError error) {
  CommandLineCheck check;
  check.error = error;
  return check;
}

}  // namespace

const char* CommandLineErrorName(CommandLineError error) {
  // Without a default case, compilers can warn when an enumerator is not handled here.
  switch (error) {
    case CommandLineError::None: return "None";
    case CommandLineError::MissingStart: return "MissingStart";
    case CommandLineError::BadPageName: return "BadPageName";
    case CommandLineError::MissingInstallPath: return "MissingInstallPath";
    case CommandLineError::UnclosedInstallPath: return "UnclosedInstallPath";
    case CommandLineError::EmptyInstallPath: return "EmptyInstallPath";
    case CommandLineError::RelativeInstallPath: return "RelativeInstallPath";
    case CommandLineError::EmptyOption: return "EmptyOption";
    case CommandLineError::EmptySource: return "EmptySource";
    case CommandLineError::MissingAppFrom: return "MissingAppFrom";
    case CommandLineError::AppFromDiffers: return "AppFromDiffers";
    case CommandLineError::TrailingText: return "TrailingText";
  }
  return "Unknown";
}

CommandLineCheck CheckInstallerCommandLine(const std::wstring& parameters) {
  Reader reader(parameters);
  CommandLineCheck check;
  // Writes through this reference land in the check that is returned on success.
  InstallerRequest& request = check.request;

  if (!reader.Take(kStart)) return Failed(CommandLineError::MissingStart);
  request.page_name = reader.TakeUntil(L" ");
  if (!IsPageName(request.page_name)) return Failed(CommandLineError::BadPageName);

  request.desktop = reader.TakeSwitch(kDesktop);

  if (!reader.Take(kInstallPath)) return Failed(CommandLineError::MissingInstallPath);
  if (!reader.TakeThrough(L'"', &request.install_path)) return Failed(CommandLineError::UnclosedInstallPath);
  if (request.install_path.empty()) return Failed(CommandLineError::EmptyInstallPath);
  if (!IsAbsoluteWindowsPath(request.install_path)) return Failed(CommandLineError::RelativeInstallPath);

  if (reader.Take(kOption)) {
    // The option may contain spaces, as only " /source:" or the end stops it: " /option:a b
    // /source:c" yields "a b".
    request.option = reader.TakeUntil(kSource);
    if (request.option.empty()) return Failed(CommandLineError::EmptyOption);
  }

  if (reader.Take(kSource)) {
    // The source has to be repeated in full after its twin switch: "x /app_from:x" passes, "x
    // /app_from:y" gives AppFromDiffers.
    request.source = reader.TakeUntil(kAppFrom);
    if (request.source.empty()) return Failed(CommandLineError::EmptySource);
    if (!reader.Take(kAppFrom)) return Failed(CommandLineError::MissingAppFrom);
    // The twin runs to the end: nothing may follow it.
    if (reader.TakeRest() != request.source) return Failed(CommandLineError::AppFromDiffers);
  }

  // The option runs to " /source:" or the end, and the source branch reads everything, so text is
  // left here only when something other than those two switches follows the install path.
  if (!reader.AtEnd()) return Failed(CommandLineError::TrailingText);
  return check;
}
