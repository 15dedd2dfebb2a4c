/*
 * Judges a parsed program by two independent sets of rules and returns each breach as a line of
 * text; an empty list means it passed. CheckLoadTimeImports compares the imported names with a
 * fixed list of system DLLs. CheckManifest parses the XML once and hands its assembly element to
 * four helpers, which append to one shared list, so a single run reports all their findings.
 */
#include "testing/program_check/program_rules.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <sstream>

#include <boost/property_tree/ptree.hpp>
#include <boost/property_tree/xml_parser.hpp>

namespace {

namespace pt = boost::property_tree;

std::string Lower(std::string text) {
  // The lambda takes unsigned char because tolower is undefined for negative values, which a plain
  // char can hold.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// The KnownDLLs that Windows 7 and Windows 10/11 have in common.
constexpr std::array<const char*, 24> kKnownSystemDlls = {
    "advapi32.dll", "clbcatq.dll", "comdlg32.dll", "difxapi.dll",  "gdi32.dll",  "imagehlp.dll",
    "imm32.dll",    "kernel32.dll", "msctf.dll",   "msvcrt.dll",   "normaliz.dll", "nsi.dll",
    "ole32.dll",    "oleaut32.dll", "psapi.dll",   "rpcrt4.dll",   "sechost.dll", "setupapi.dll",
    "shell32.dll",  "shlwapi.dll",  "user32.dll",  "wldap32.dll",  "ws2_32.dll",  "ntdll.dll"};

// Must stay in lower case: the ids from the manifest are lowered before they are compared with
// these.
const std::array<const char*, 4> kSupportedSystems = {
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  // Windows 7
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  // Windows 8
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  // Windows 8.1
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  // Windows 10 and 11
};

void CheckRunLevel(const pt::ptree& assembly, std::vector<std::string>* problems) {
  // The property tree keeps attributes under "<xmlattr>". It does not resolve namespaces, so an
  // element written with a prefix, such as "x:trustInfo", is not found by this path.
  const auto level = assembly.get_child_optional(
      "trustInfo.security.requestedPrivileges.requestedExecutionLevel.<xmlattr>");
  if (!level) {
    problems->push_back("manifest requests no execution level");
    return;
  }
  // The level must match in exact case, while uiAccess may be in any case and counts as "false"
  // when absent.
  if (level->get("level", "") != "asInvoker")
    problems->push_back("manifest execution level is '" + level->get("level", "") + "', not asInvoker");
  if (Lower(level->get("uiAccess", "false")) != "false") problems->push_back("manifest asks for UI access");
}

void CheckSupportedSystems(const pt::ptree& assembly, std::vector<std::string>* problems) {
  std::vector<std::string> ids;
  // Without this element ids stays empty, and all four systems are reported as missing below.
  if (const auto application = assembly.get_child_optional("compatibility.application")) {
    for (const auto& entry : *application) {
      if (entry.first == "supportedOS") ids.push_back(Lower(entry.second.get("<xmlattr>.Id", "")));
    }
  }
  for (const char* id : kSupportedSystems) {
    if (std::find(ids.begin(), ids.end(), id) == ids.end())
      problems->push_back(std::string("manifest does not declare supported system ") + id);
  }
}

void CheckCommonControls(const pt::ptree& assembly, std::vector<std::string>* problems) {
  // A manifest may hold several dependency elements, so each is tried and the first match ends the
  // check without a problem.
  for (const auto& entry : assembly) {
    if (entry.first != "dependency") continue;
    // Points into the manifest's tree, not into the short-lived optional, so it stays valid after
    // the inner if.
    const pt::ptree* identity = nullptr;
    if (const auto found = entry.second.get_child_optional("dependentAssembly.assemblyIdentity.<xmlattr>"))
      identity = &*found;
    if (identity != nullptr && identity->get("name", "") == "Microsoft.Windows.Common-Controls" &&
        identity->get("version", "") == "6.0.0.0")
      return;
  }
  problems->push_back("manifest does not ask for Common Controls 6");
}

void CheckDpi(const pt::ptree& assembly, std::vector<std::string>* problems) {
  const auto dpi = assembly.get_optional<std::string>("application.windowsSettings.dpiAware");
  if (!dpi) {
    problems->push_back("manifest does not declare its DPI behaviour");
  } else if (Lower(*dpi) != "false") {
    problems->push_back("manifest declares DPI awareness '" + *dpi + "' for a fixed-pixel window");
  }
}

}  // namespace

bool IsKnownSystemDll(const std::string& name) {
  // Import tables spell names in mixed case, so "KERNEL32.dll" has to match "kernel32.dll".
  const std::string lower = Lower(name);
  return std::any_of(kKnownSystemDlls.begin(), kKnownSystemDlls.end(),
                     [&lower](const char* known) { return lower == known; });
}

std::vector<std::string> CheckLoadTimeImports(const ProgramImage& image) {
  std::vector<std::string> problems;
  for (const std::string& name : image.imports) {
    if (!IsKnownSystemDll(name)) problems.push_back("load-time import of " + name + ", which is no KnownDLL");
  }
  return problems;
}

std::vector<std::string> CheckManifest(const std::optional<std::string>& manifest) {
  if (!manifest) return {"no application manifest (resource 1 of type 24)"};
  pt::ptree document;
  // A parse error becomes an ordinary problem line, so a damaged manifest fails the check instead
  // of ending the program.
  try {
    std::istringstream text(*manifest);
    pt::read_xml(text, document);
  } catch (const pt::xml_parser_error& error) {
    return {std::string("manifest is not well-formed XML: ") + error.what()};
  }
  // The parsed document is a nameless root above the top element, so assembly is looked up as its
  // child.
  const auto assembly = document.get_child_optional("assembly");
  if (!assembly) return {"manifest has no assembly element"};
  std::vector<std::string> problems;
  CheckRunLevel(*assembly, &problems);
  CheckSupportedSystems(*assembly, &problems);
  CheckCommonControls(*assembly, &problems);
  CheckDpi(*assembly, &problems);
  return problems;
}
