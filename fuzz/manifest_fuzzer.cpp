// Arbitrary bytes as a manifest: parse them, run the load step for a target
// that does not exist, and check what the step hands to the engine.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "download/manifest/manifest_loader.h"
#include "download/manifest/xml_parse.h"

namespace {

// A target that can never exist, so the step never reads a file.
constexpr wchar_t kTarget[] = L"/nonexistent/norvik-fuzz/target.exe";

void Require(bool condition) {
  if (!condition) std::abort();
}

void CheckResult(const ManifestLoadResult& result) {
  // A target that does not exist can never be complete.
  Require(result.outcome != ManifestLoadOutcome::NoNeedDownload);
  if (result.outcome == ManifestLoadOutcome::Failed) {
    Require(result.result < 0 && result.send_event && result.event == DownloadEvent::Failed);
    Require(result.state == DownloadState::Failed || result.state == DownloadState::ConfigError);
    Require(!DownloadErrorName(result.error).empty());
    return;
  }
  const DownloadJob& job = result.job;
  Require(result.result == kS_OK && !result.send_event && result.error == DownloadError::NoError);
  Require(job.file_size <= 2147483647u && job.target_path == kTarget && job.threads_per_url == 2);
  bool gap = false;  // valid slots come first, in manifest order
  for (const UrlCfg& slot : job.urls) {
    if (!slot.valid) {
      gap = true;
      Require(slot.url.empty());
      continue;
    }
    Require(!gap && slot.url.size() <= kMaxUrlLength);
  }
}

// The operations a manifest never reaches but a settings file might: none of
// them may crash on whatever tree the parser built.
void ExerciseStore(XMLParse& store) {
  std::vector<std::string> texts;
  std::vector<uint32_t> numbers;
  std::vector<float> floats;
  IXMLParse::AttributeMap attributes;
  uint64_t u64 = 0;
  uint32_t u32 = 0;
  float f = 0;
  store.ReadStringList("download.url", &texts);
  store.ReadUIntList("download.hash", &numbers);
  store.ReadFloatList("download", &floats);
  store.ReadElementAttributes("download", &attributes);
  store.ReadUInt64("download.size", &u64);
  store.ReadUInt("download.size", &u32);
  store.ReadFloat("download.version", &f);
  std::string text;
  if (XmlDocumentText(store.Root(), &text)) {
    XMLParse again;
    again.LoadFromMemory(text.data(), text.size());
  }
  store.SetString("download.name", "fuzz");
  store.SetStringList("download.list", {"a", "b"});
  store.Delete("download.url");
  store.DeleteAttribute("download.size");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  XMLParse store;
  if (!store.LoadFromMemory(reinterpret_cast<const char*>(data), size)) return 0;
  CheckResult(LoadDownloadJob(&store, kTarget));
  ExerciseStore(store);
  return 0;
}
