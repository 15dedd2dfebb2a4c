#pragma once
// The command line the setup window gives the downloaded product installer:
// run silently, report progress into the named shared-memory page, install
// into the chosen folder, and pass the install option and source on.
//
//   /start_mode_online /very_silent /output_progress:<page> [/desktop]
//   /install_path"<folder>" [/option:<option>] [/source:<source> /app_from:<source>]
//
// The folder always sits in quotes directly after the switch. Option and
// source come from the setup file's name, which anyone can rename: a value
// with a blank or a quote is quoted (QuoteArgumentIfNeeded) so that it stays
// the value of its switch and never adds a switch of its own.
//
// Pure function: any thread may call it.
#include <string>

struct InstallerCommandLineInput {
  std::wstring page_name;       // name of the progress page (ProgressPageName)
  bool desktop_shortcut = false;  // the Desktop shortcut box is checked
  std::wstring install_folder;
  std::string option;  // narrow, ANSI code page; empty: no /option switch
  std::string source;  // narrow, ANSI code page; empty: no /source and /app_from switches
};

std::wstring BuildInstallerCommandLine(const InstallerCommandLineInput& input);
