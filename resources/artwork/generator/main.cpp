// norvik-artwork <output folder>: draws every skin bitmap and icon of the
// setup program and the resource script fragment that lists them.
// The output is the same byte for byte on every run; the committed copies
// under resources/artwork are checked against it by the resource tests.
#include <cstdio>
#include <string>

#include "resources/artwork/generator/artwork.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: norvik-artwork <output folder>\n");
    return 2;
  }
  std::string error;
  if (!artwork::WriteArtwork(argv[1], &error)) {
    std::fprintf(stderr, "norvik-artwork: %s\n", error.c_str());
    return 1;
  }
  std::printf("norvik-artwork: wrote %zu bitmaps and %zu icon groups to %s\n", artwork::Bitmaps().size(),
              artwork::Icons().size(), argv[1]);
  return 0;
}
