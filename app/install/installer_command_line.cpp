/*
 * Builds the switches for a silent run of the product installer, quoting outside values so that
 * each stays one argument.
 */
#include "app/install/installer_command_line.h"

#include "app/install/command_line_argument.h"
#include "common/text/text_convert.h"

std::wstring BuildInstallerCommandLine(const InstallerCommandLineInput& input) {
  std::wstring line = L"/start_mode_online /very_silent /output_progress:" + input.page_name;
  if (input.desktop_shortcut) line += L" /desktop";
  line += L" /install_path\"" + EscapeForQuotes(input.install_folder) + L"\"";
  if (!input.option.empty()) line += L" /option:" + QuoteArgumentIfNeeded(AnsiToWide(input.option));
  if (!input.source.empty()) {
    std::wstring source = QuoteArgumentIfNeeded(AnsiToWide(input.source));
    line += L" /source:" + source + L" /app_from:" + source;
  }
  return line;
}
