// norvik-fetch on Windows: the command line is read wide, so a manifest or
// target path outside the ANSI code page arrives whole; the tool takes its
// arguments as UTF-8.
#include <iostream>
#include <string>
#include <vector>

#include "common/text/text_convert.h"
#include "tools/fetch/fetch_tool.h"

int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(WideToUtf8(argv[i]));
  return RunFetchTool(args, std::cout, std::cerr);
}
