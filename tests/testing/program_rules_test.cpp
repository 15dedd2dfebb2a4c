// The checks norvik-program-check applies to the built setup programs: which
// load-time imports are safe from a planted DLL, and what the application
// manifest must say. The real programs are checked by the Windows suites;
// here each rule is shown to catch what it names.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "testing/program_check/program_image.h"
#include "testing/program_check/program_rules.h"

namespace {

// The path comes from the build as a macro. A file that cannot be read gives an empty string,
// which ShippedManifestPasses rejects before it checks any rule.
std::string ShippedManifest() {
  std::ifstream file(NORVIK_SETUP_MANIFEST);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// Replaces the first occurrence only. When the text is not found the test is marked as failed,
// because the manifest would come back unchanged and the case would no longer contain its fault.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(std::string::npos, at) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST(ProgramRules, ShippedManifestPasses) {
  const std::string manifest = ShippedManifest();
  ASSERT_FALSE(manifest.empty());
  // The streamed message is evaluated only when the expectation fails, so front() is never called
  // on an empty list.
  EXPECT_TRUE(CheckManifest(manifest).empty()) << CheckManifest(manifest).front();
}

// Most cases take the shipped manifest and spoil one detail of it, so a change to its wording can
// require a change to the search texts here.
TEST(ProgramRules, ManifestFaultsAreFound) {
  const std::string good = ShippedManifest();
  struct Case {
    const char* fault;
    std::string manifest;
    const char* problem;  // a part of the expected problem text
  } cases[] = {
      {"elevates at launch", Replaced(good, "\"asInvoker\"", "\"requireAdministrator\""), "not asInvoker"},
      {"highest available", Replaced(good, "\"asInvoker\"", "\"highestAvailable\""), "not asInvoker"},
      {"UI access", Replaced(good, "uiAccess=\"false\"", "uiAccess=\"true\""), "UI access"},
      {"no run level", Replaced(good, "<requestedExecutionLevel", "<requestedNothing"), "no execution level"},
      {"Windows 7 missing", Replaced(good, "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}", "{0}"), "35138b9a"},
      {"Windows 10 missing", Replaced(good, "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}", "{0}"), "8e0f7a12"},
      {"old common controls", Replaced(good, "version=\"6.0.0.0\"", "version=\"5.82.0.0\""), "Common Controls 6"},
      {"DPI aware", Replaced(good, ">false</dpiAware>", ">true/pm</dpiAware>"), "DPI awareness"},
      {"DPI not declared", Replaced(good, "dpiAware", "dpiUnknown"), "DPI behaviour"},
      {"malformed", good.substr(0, good.size() / 2), "well-formed"},
      {"not an assembly", "<other/>", "no assembly"},
  };
  for (const Case& c : cases) {
    const auto problems = CheckManifest(c.manifest);
    // Has to stop the test, since front() on an empty list is undefined. Only the first problem is
    // compared, so the expected one must be reported ahead of any others.
    ASSERT_FALSE(problems.empty()) << c.fault;
    EXPECT_NE(std::string::npos, problems.front().find(c.problem)) << c.fault << ": " << problems.front();
  }
  EXPECT_FALSE(CheckManifest(std::nullopt).empty()) << "a program without a manifest";
}

// Names in upper, lower and mixed case are accepted as listed, while "kernel32" without its
// extension is refused.
TEST(ProgramRules, OnlyKnownSystemDllsMayBeImportedAtLoadTime) {
  struct Case {
    const char* name;
    bool allowed;
  } cases[] = {
      {"KERNEL32.dll", true},  {"USER32.dll", true},    {"msvcrt.dll", true},  {"WS2_32.dll", true},
      {"ADVAPI32.dll", true},  {"SHELL32.dll", true},   {"ole32.dll", true},   {"ntdll.dll", true},
      {"IPHLPAPI.DLL", false}, {"NETAPI32.dll", false}, {"CRYPT32.dll", false}, {"bcrypt.dll", false},
      {"COMCTL32.dll", false}, {"dwmapi.dll", false},   {"Secur32.dll", false}, {"MSIMG32.dll", false},
      {"version.dll", false},  {"kernel32", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.allowed, IsKnownSystemDll(c.name)) << c.name;
    // Pairs each name with an allowed one: a refused DLL must give exactly one problem, so
    // KERNEL32.dll adds none of its own.
    ProgramImage image;
    image.imports = {"KERNEL32.dll", c.name};
    EXPECT_EQ(c.allowed ? 0u : 1u, CheckLoadTimeImports(image).size()) << c.name;
  }
}

TEST(ProgramImage, RefusesWhatIsNoProgram) {
  // Nothing at all, a signature without a header, 64 bytes without a signature, and a DOS header
  // of full length. In the last one the final four bytes, the offset of the PE header, are all
  // 0xff and point far past the end.
  const std::string not_pe[] = {"", "MZ", std::string(64, '\0'), "MZ" + std::string(62, '\xff')};
  for (const std::string& bytes : not_pe) {
    std::string error;
    EXPECT_FALSE(ParseProgramImage(bytes, &error).has_value());
    EXPECT_FALSE(error.empty());
  }
}

}  // namespace
