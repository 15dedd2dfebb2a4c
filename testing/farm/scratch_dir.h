#pragma once
// A private temporary folder for one fixture, removed with everything in it
// when the object dies. Set NORVIK_KEEP_SCRATCH=1 to keep it for a post-mortem.
//
// Threads: not shared; create and destroy on one thread.
#include <string>

namespace testfarm {

class ScratchDir {
 public:
  // Creates "<$TMPDIR or /tmp>/norvik-<label>-XXXXXX"; throws on failure.
  explicit ScratchDir(const std::string& label);
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

}  // namespace testfarm
