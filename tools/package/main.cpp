// norvik-package: product folder + uninstaller -> local package file.
#include <iostream>
#include <string>
#include <vector>

#include "tools/package/package_tool.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return RunPackageTool(args, std::cout, std::cerr);
}
