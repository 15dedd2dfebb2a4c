// norvik-program-check PROGRAM...: reads built setup programs and fails when
// one would load a DLL from its own folder at start-up or lacks its
// application manifest. Prints what each program imports, so a failure shows
// what to delay-load.
#include <cstdio>
#include <string>
#include <vector>

#include "testing/program_check/program_image.h"
#include "testing/program_check/program_rules.h"

namespace {

std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text.empty() ? "(none)" : text;
}

// True when the program passes every check.
bool CheckProgram(const std::string& path) {
  std::string error;
  const auto image = ReadProgramImage(path, &error);
  if (!image) {
    std::printf("%s: FAILED: %s\n", path.c_str(), error.c_str());
    return false;
  }
  std::printf("%s (%s)\n  load-time imports: %s\n  manifest: %s\n", path.c_str(), image->pe32_plus ? "PE32+" : "PE32",
              Joined(image->imports).c_str(), image->manifest ? "present" : "missing");
  std::vector<std::string> problems = CheckLoadTimeImports(*image);
  for (const std::string& problem : CheckManifest(image->manifest)) problems.push_back(problem);
  for (const std::string& problem : problems) std::printf("  FAILED: %s\n", problem.c_str());
  return problems.empty();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: norvik-program-check PROGRAM...\n");
    return 2;
  }
  bool all_passed = true;
  for (int i = 1; i < argc; ++i) all_passed = CheckProgram(argv[i]) && all_passed;
  std::printf("%s\n", all_passed ? "all programs passed" : "at least one program FAILED");
  return all_passed ? 0 : 1;
}
