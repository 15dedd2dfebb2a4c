#pragma once
// The distribution channel of this setup file. Partners and campaigns rename
// the setup file, e.g. "setup_trial_20240821_partner_a.exe": the pieces before
// the first number piece are the install option ("trial"), the pieces after
// it the source ("partner_a"). Without a number piece the name carries
// nothing and the source stays as it was ("official" when empty).
//
// Names are narrow text in the OEM code page, extension already removed.
//
// Threads: the pure functions may be called from any thread. The running
// executable's name is read from the system on every call.
#include <string>

// The source of a setup file whose name names none (string resource 1500 in
// the Windows program, which the shell loads and passes in).
constexpr const char* kOfficialAppSource = "official";

// The window's install option and source texts.
struct OptionAndSource {
  std::string option;
  std::string source;
};

struct AppSourceResult {
  std::string app_source;
  OptionAndSource texts;  // the window's texts after the derivation
};

// Reads option and source candidates from a setup file name: lower-cased,
// split at "_" (empty pieces dropped), the first piece ignored, every piece
// made only of decimal digits dropped. Pieces before the first number piece
// form the option, pieces after it the source, joined with "_". The texts are
// replaced only when the name had a number piece; otherwise `current` is
// returned unchanged. The installer run repeats this just before it starts
// the downloaded installer.
OptionAndSource ApplySetupFileName(const std::string& base_name, const OptionAndSource& current);

// ApplySetupFileName, then an empty source becomes `official_text`; the app
// source is the resulting source.
AppSourceResult DeriveAppSourceFromName(const std::string& base_name, const OptionAndSource& current,
                                        const std::string& official_text = kOfficialAppSource);

// The file name of a path without folder and without its last extension
// ("C:\\dl\\setup_a_1_b.exe" -> "setup_a_1_b"). Both '\\' and '/' end a
// folder.
std::wstring FileBaseNameWithoutExtension(const std::wstring& path);

// The running executable's base name (no folder, no extension) in the OEM
// code page; empty when the system does not tell.
std::string RunningSetupBaseName();

// DeriveAppSourceFromName for the running executable.
AppSourceResult DeriveAppSource(const OptionAndSource& current, const std::string& official_text = kOfficialAppSource);
