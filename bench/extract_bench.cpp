// norvik-extract-bench ARCHIVE DESTINATION [--memory]
// Extracts a 7z archive with the archive driver, as the setup program does:
// from the file, or (--memory) from its bytes read into memory first. Exit
// code 0 when the driver reports success. Timing is the caller's business.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "archive/archive_operator.h"
#include "common/text/text_convert.h"

int main(int argc, char** argv) {
  if (argc < 3 || (argc == 4 && std::strcmp(argv[3], "--memory") != 0) || argc > 4) {
    std::fprintf(stderr, "usage: norvik-extract-bench ARCHIVE DESTINATION [--memory]\n");
    return 2;
  }
  std::wstring archive = Utf8ToWide(argv[1]);
  std::wstring destination = Utf8ToWide(argv[2]);
  C7ZOperator op;
  std::string error;
  bool ok = false;
  if (argc == 4) {
    std::ifstream in(argv[1], std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ok = ExtractFromMemory(op, bytes.data(), bytes.size(), destination, nullptr, &error, true);
  } else {
    ok = ExtractFromFile(op, archive, destination, nullptr, &error);
  }
  if (!ok) std::fprintf(stderr, "extraction failed: %s (last error %d)\n", error.c_str(), op.LastError());
  return ok ? 0 : 1;
}
