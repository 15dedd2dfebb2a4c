// norvik-manifest: package file + mirror URLs -> download manifest XML.
#include <iostream>
#include <string>
#include <vector>

#include "tools/manifest/manifest_builder.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return RunManifestTool(args, std::cout, std::cerr);
}
