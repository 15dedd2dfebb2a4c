// norvik-demo-package: writes the package that the demo deployment's mirrors
// serve and its manifest describes. With --base, the package begins with that
// file (the Windows builds pass their fake product installer, which still
// runs with bytes appended after its image) and is filled up to --size;
// without it the whole package is filler. The filler follows a fixed-seed
// generator, so the same inputs always make the same file and manifest.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/system/scoped_handle.h"

namespace {

constexpr size_t kBlockSize = 1 << 20;

int Usage() {
  std::fprintf(stderr, "usage: norvik-demo-package --size BYTES [--base FILE] --output FILE\n");
  return 2;
}

// xorshift64*: fast, fixed, and without runs that would compress away.
uint64_t Next(uint64_t* state) {
  uint64_t x = *state;
  x ^= x >> 12;
  x ^= x << 25;
  x ^= x >> 27;
  *state = x;
  return x * 0x2545F4914F6CDD1DULL;
}

// Copies the base file into `out`; the number of bytes copied, or -1.
long long CopyBase(const std::string& base, std::FILE* out) {
  ScopedStdioFile in(std::fopen(base.c_str(), "rb"));
  if (!in) return -1;
  std::vector<unsigned char> block(kBlockSize);
  long long copied = 0;
  size_t n = 0;
  while ((n = std::fread(block.data(), 1, block.size(), in.get())) > 0) {
    if (std::fwrite(block.data(), 1, n, out) != n) return -1;
    copied += static_cast<long long>(n);
  }
  return std::ferror(in.get()) ? -1 : copied;
}

bool WriteFiller(unsigned long long count, std::FILE* out) {
  uint64_t state = 0x4E6F7276696B2121ULL;  // "Norvik!!"
  std::vector<unsigned char> block(kBlockSize);
  while (count > 0) {
    const size_t n = count < block.size() ? static_cast<size_t>(count) : block.size();
    for (size_t i = 0; i < n; i += 8) {
      uint64_t word = Next(&state);
      std::memcpy(&block[i], &word, n - i < 8 ? n - i : 8);
    }
    if (std::fwrite(block.data(), 1, n, out) != n) return false;
    count -= n;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  unsigned long long size = 0;
  std::string base;
  std::string output;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--size") == 0) {
      char* end = nullptr;
      size = std::strtoull(argv[i + 1], &end, 10);
      if (end == argv[i + 1] || *end != '\0') return Usage();
    } else if (std::strcmp(argv[i], "--base") == 0) {
      base = argv[i + 1];
    } else if (std::strcmp(argv[i], "--output") == 0) {
      output = argv[i + 1];
    } else {
      return Usage();
    }
  }
  if (argc % 2 == 0 || output.empty() || size == 0) return Usage();

  ScopedStdioFile file(std::fopen(output.c_str(), "wb"));
  if (!file) {
    std::fprintf(stderr, "norvik-demo-package: cannot write %s\n", output.c_str());
    return 1;
  }
  long long base_size = 0;
  std::string error;
  if (!base.empty()) {
    base_size = CopyBase(base, file.get());
    if (base_size < 0) {
      error = "cannot copy " + base;
    } else if (static_cast<unsigned long long>(base_size) > size) {
      error = base + " (" + std::to_string(base_size) + " bytes) is larger than --size " + std::to_string(size);
    }
  }
  if (error.empty() && !WriteFiller(size - static_cast<unsigned long long>(base_size), file.get())) {
    error = "writing " + output + " failed";
  }
  if (std::fclose(file.release()) != 0 && error.empty()) error = "writing " + output + " failed";
  if (!error.empty()) {
    // No half-made package for a later build to take as finished.
    std::remove(output.c_str());
    std::fprintf(stderr, "norvik-demo-package: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
