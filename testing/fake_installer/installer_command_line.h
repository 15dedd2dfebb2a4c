#pragma once
// The fake product installer's check of the command line the setup program
// starts it with. The setup program passes, in this order and with nothing
// else:
//
//   /start_mode_online /very_silent /output_progress:<page>
//   [ /desktop]
//    /install_path"<folder>"
//   [ /option:<option>]
//   [ /source:<source> /app_from:<source>]
//
// <page> is the name of the progress page (32 upper-case hexadecimal
// digits); <folder> is absolute and sits in quotes directly after the switch.
// The check is strict on purpose: a blank too many, a switch out of order or
// a source without its /app_from twin is a fault of the program under test.
//
// Pure functions: any thread may call them.
#include <string>

enum class CommandLineError {
  None,
  MissingStart,           // does not begin with the three fixed switches
  BadPageName,            // not 32 upper-case hexadecimal digits
  MissingInstallPath,     // no " /install_path\"" where it belongs
  UnclosedInstallPath,    // no closing quote after the folder
  EmptyInstallPath,       // "" as folder
  RelativeInstallPath,    // neither "X:\..." nor "\\server\..."
  EmptyOption,            // " /option:" with nothing after it
  EmptySource,            // " /source:" with nothing after it
  MissingAppFrom,         // " /source:" without " /app_from:"
  AppFromDiffers,         // /app_from names another source than /source
  TrailingText,           // anything after the last recognised part
};

// The stable name of an error ("None", "BadPageName", ...), as records carry it.
const char* CommandLineErrorName(CommandLineError error);

struct InstallerRequest {
  std::wstring page_name;
  bool desktop = false;
  std::wstring install_path;
  std::wstring option;  // empty when the switch is absent
  std::wstring source;  // empty when the switches are absent
};

struct CommandLineCheck {
  CommandLineError error = CommandLineError::None;
  InstallerRequest request;  // meaningful only when error is None
};

// Checks the parameters (the command line without the program name).
CommandLineCheck CheckInstallerCommandLine(const std::wstring& parameters);
