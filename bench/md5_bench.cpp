// norvik-md5-bench: MD5 throughput of the product's own helpers on one file.
//
//   norvik-md5-bench FILE
//
// Prints two lines, one per helper, each "<kind> <seconds> <MB/s> <result>":
//   whole   Md5TextOfFile (the whole-file digest the completion check uses)
//   chunks  Md5ChunkTextsOfOpenFile (one digest per 1 MiB chunk)
// MB is 10^6 bytes. The caller warms the page cache first so both helpers and
// md5sum read from memory and the figure is the hashing cost.
#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "common/hash/md5.h"

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void PrintLine(const char* kind, double seconds, long long bytes, const std::string& result) {
  const double rate = seconds > 0 ? static_cast<double>(bytes) / seconds / 1e6 : 0;
  std::printf("%s %.3f %.1f %s\n", kind, seconds, rate, result.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: norvik-md5-bench FILE\n";
    return 2;
  }
  const std::string path = argv[1];
  FilePtr file(std::fopen(path.c_str(), "rb"));
  if (!file) {
    std::cerr << "norvik-md5-bench: cannot open " << path << "\n";
    return 1;
  }
  std::fseek(file.get(), 0, SEEK_END);
  const long long size = std::ftell(file.get());

  auto start = std::chrono::steady_clock::now();
  std::string digest;
  // Paths here are plain ASCII (the bench makes them), so a byte-wise widening is exact.
  if (!Md5TextOfFile(std::wstring(path.begin(), path.end()), &digest, HexCase::Lower)) {
    std::cerr << "norvik-md5-bench: cannot hash " << path << "\n";
    return 1;
  }
  PrintLine("whole", SecondsSince(start), size, digest);

  start = std::chrono::steady_clock::now();
  std::vector<std::string> chunks;
  if (!Md5ChunkTextsOfOpenFile(file.get(), &chunks, HexCase::Lower)) {
    std::cerr << "norvik-md5-bench: cannot read " << path << "\n";
    return 1;
  }
  PrintLine("chunks", SecondsSince(start), size, std::to_string(chunks.size()));
  return 0;
}
