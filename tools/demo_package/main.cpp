// norvik-demo-package: writes the stand-in package that the demo deployment's
// mirrors serve and its manifest describes. The bytes follow a fixed-seed
// generator, so every build makes the same file and the same manifest.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

int Usage() {
  std::fprintf(stderr, "usage: norvik-demo-package --size BYTES --output FILE\n");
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

}  // namespace

int main(int argc, char** argv) {
  unsigned long long size = 0;
  std::string output;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--size") == 0) {
      char* end = nullptr;
      size = std::strtoull(argv[i + 1], &end, 10);
      if (end == argv[i + 1] || *end != '\0') return Usage();
    } else if (std::strcmp(argv[i], "--output") == 0) {
      output = argv[i + 1];
    } else {
      return Usage();
    }
  }
  if (argc % 2 == 0 || output.empty() || size == 0) return Usage();

  std::FILE* file = std::fopen(output.c_str(), "wb");
  if (file == nullptr) {
    std::fprintf(stderr, "norvik-demo-package: cannot write %s\n", output.c_str());
    return 1;
  }
  uint64_t state = 0x4E6F7276696B2121ULL;  // "Norvik!!"
  std::vector<unsigned char> block(1 << 20);
  unsigned long long left = size;
  bool ok = true;
  while (left > 0 && ok) {
    size_t n = left < block.size() ? static_cast<size_t>(left) : block.size();
    for (size_t i = 0; i < n; i += 8) {
      uint64_t word = Next(&state);
      std::memcpy(&block[i], &word, n - i < 8 ? n - i : 8);
    }
    ok = std::fwrite(block.data(), 1, n, file) == n;
    left -= n;
  }
  ok = std::fclose(file) == 0 && ok;
  if (!ok) {
    std::fprintf(stderr, "norvik-demo-package: writing %s failed\n", output.c_str());
    return 1;
  }
  return 0;
}
