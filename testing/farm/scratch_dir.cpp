/*
 * Creates a uniquely named folder with mkdtemp and deletes the whole tree in the destructor,
 * unless the environment asks to keep it.
 */
#include "testing/farm/scratch_dir.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <vector>

namespace testfarm {

ScratchDir::ScratchDir(const std::string& label) {
  const char* root = std::getenv("TMPDIR");
  std::string pattern = std::string(root && *root ? root : "/tmp") + "/norvik-" + label + "-XXXXXX";
  // mkdtemp replaces the X characters in place, so it needs a writable, null-terminated buffer.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (!mkdtemp(buffer.data())) throw std::runtime_error("mkdtemp " + pattern + ": " + std::strerror(errno));
  path_ = buffer.data();
  // Servers that drop privileges (an nginx master) must still reach the files.
  chmod(path_.c_str(), 0755);
}

ScratchDir::~ScratchDir() {
  const char* keep = std::getenv("NORVIK_KEEP_SCRATCH");
  if (keep && std::strcmp(keep, "1") == 0) return;
  std::error_code ignored;
  // The error_code overload reports failures without a filesystem exception, which would end the
  // program if it left a destructor.
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace testfarm
