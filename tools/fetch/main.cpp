// norvik-fetch: manifest + target -> verified package file.
#include <iostream>
#include <string>
#include <vector>

#include "tools/fetch/fetch_tool.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return RunFetchTool(args, std::cout, std::cerr);
}
