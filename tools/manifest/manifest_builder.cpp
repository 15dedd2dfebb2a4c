/*
 * Turns one package file and a list of mirror URLs into a download manifest. RunManifestTool
 * drives the steps in a fixed order: arguments are parsed and checked first, then the package is
 * hashed, then an XML store is filled, and only then is anything written, so a failure before the
 * write leaves no partial manifest. Each step returns false and the run maps that to an exit code,
 * bad usage for arguments and failed for the rest. Texts are converted to UTF-8 and paths to wide
 * strings while parsing, so later steps handle no code page text.
 */
#include "tools/manifest/manifest_builder.h"

#include <filesystem>
#include <fstream>
#include <limits>
#include <ostream>
#include <system_error>

#include "common/hash/md5.h"
#include "common/text/text_convert.h"
#include "download/core/download_job.h"
#include "download/manifest/manifest_loader.h"
#include "download/manifest/xml_parse.h"

namespace {

constexpr char kUsage[] =
    "usage: norvik-manifest --package FILE [--name NAME] --url URL [URL...] [--output FILE]\n"
    "Writes the download manifest of FILE: its size, name, the mirror URLs (the\n"
    "CDN last by convention) and the MD5 of the whole file and of every 1 MiB\n"
    "chunk. Without --output the manifest goes to standard output.\n";

constexpr int32_t kManifestVersion = 1;
// This is 2147483647. DigestPackage refuses anything larger, which is what makes the narrowing
// cast of the size in BuildManifest lossless.
constexpr uint64_t kLargestDescribableSize = static_cast<uint64_t>(std::numeric_limits<int32_t>::max());

// Narrow arguments are in the system's code page; the XML document is UTF-8.
std::string ArgumentToUtf8(const std::string& argument) { return WideToUtf8(AnsiToWide(argument)); }

// Accepts both separators, so "C:\out/setup.bin" gives "setup.bin"; a path without one is returned
// whole.
std::string FileNameOf(const std::wstring& path) {
  size_t slash = path.find_last_of(L"/\\");
  return WideToUtf8(slash == std::wstring::npos ? path : path.substr(slash + 1));
}

// Leaves *i on the value it consumed, so the caller's ++i moves on to the next argument. A
// following argument that starts with "--" counts as a missing value, so "--name --url" is refused
// instead of naming the package "--url".
bool TakeValue(const std::vector<std::string>& args, size_t* i, std::string* value, std::string* error) {
  if (*i + 1 >= args.size() || args[*i + 1].rfind("--", 0) == 0) {
    *error = args[*i] + " needs a value";
    return false;
  }
  *value = args[++*i];
  return true;
}

bool CheckOptions(const ManifestToolOptions& options, std::string* error) {
  if (options.package_path.empty()) {
    *error = "no package: give --package FILE";
    return false;
  }
  if (options.urls.empty()) {
    *error = "no mirror URL: give --url URL";
    return false;
  }
  // The count is tested before the single URLs, so an overlong list is reported as such even when
  // one of its entries is also unusable.
  if (options.urls.size() > kUrlSlotCount) {
    *error = "too many mirror URLs (" + std::to_string(options.urls.size()) + "): the engine reads at most " +
             std::to_string(kUrlSlotCount);
    return false;
  }
  for (const std::string& url : options.urls) {
    std::string problem = MirrorUrlProblem(url);
    if (!problem.empty()) {
      *error = "unusable mirror URL \"" + url + "\": " + problem;
      return false;
    }
  }
  return true;
}

bool WriteManifest(IXMLParse* store, const ManifestToolOptions& options, std::ostream& out, std::string* error) {
  if (options.output_path.empty()) {
    std::string text;
    if (!XmlDocumentText(store->Root(), &text)) {
      *error = "the manifest could not be serialised";
      return false;
    }
    out << text;
    // Flushing here makes a failed write to the stream show up in the result, and so in the exit
    // code, instead of after the tool has returned.
    return static_cast<bool>(out.flush());
  }
  if (store->SaveAs(options.output_path) != 1) {
    *error = "cannot write " + WideToUtf8(options.output_path);
    return false;
  }
  return true;
}

}  // namespace

std::string MirrorUrlProblem(const std::string& url) {
  if (url.size() > kMaxUrlLength) return "longer than " + std::to_string(kMaxUrlLength) + " characters";
  std::string scheme;
  if (url.rfind("https://", 0) == 0) {
    scheme = "https://";
  } else if (url.rfind("http://", 0) == 0) {
    scheme = "http://";
  } else {
    return "it must begin with http:// or https://";
  }
  // The engine takes the host as the text between the scheme and the first
  // "/download/"; without both it cannot ping or query the mirror.
  size_t download = url.find("/download/");
  if (download == std::string::npos) return "its path must begin with /download/";
  if (download <= scheme.size()) return "it has no host before /download/";
  for (char c : url) {
    // The cast matters where char is signed: bytes of non-ASCII UTF-8 text would be negative there
    // and be taken for control characters.
    if (static_cast<unsigned char>(c) <= ' ') return "it contains a space or control character";
  }
  return "";
}

bool ParseManifestToolArguments(const std::vector<std::string>& args, ManifestToolOptions* options,
                                std::string* error) {
  *options = ManifestToolOptions();
  // True while bare arguments still belong to the last --url. "--url A B --name N" yields the
  // mirrors A and B, but a bare C after N is an error, because --name ended the list. A second
  // --url adds to the mirrors already collected.
  bool taking_urls = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    std::string value;
    if (arg == "--help" || arg == "-h") {
      options->show_help = true;
      // Help returns before CheckOptions, so it works without a package or URL.
      return true;
    }
    if (arg == "--url") {
      if (!TakeValue(args, &i, &value, error)) return false;
      options->urls.push_back(ArgumentToUtf8(value));
      taking_urls = true;
      continue;
    }
    if (arg.rfind("--", 0) == 0) taking_urls = false;
    if (arg == "--package" || arg == "--name" || arg == "--output") {
      if (!TakeValue(args, &i, &value, error)) return false;
      if (arg == "--package") options->package_path = AnsiToWide(value);
      if (arg == "--name") options->name = ArgumentToUtf8(value);
      if (arg == "--output") options->output_path = AnsiToWide(value);
    } else if (taking_urls) {
      options->urls.push_back(ArgumentToUtf8(arg));
    } else {
      *error = "unexpected argument \"" + arg + "\"";
      return false;
    }
  }
  return CheckOptions(*options, error);
}

bool DigestPackage(const std::wstring& path, PackageDigest* digest, std::string* error) {
  const std::string shown = WideToUtf8(path);
  std::error_code code;
  std::filesystem::path file = FsPath(path);
  if (!std::filesystem::is_regular_file(file, code)) {
    *error = "package not found: " + shown;
    return false;
  }
  uint64_t size = std::filesystem::file_size(file, code);
  // On failure file_size returns the largest value of its type, so the code has to be looked at
  // before the size is compared with anything.
  if (code) {
    *error = "cannot read the size of " + shown;
    return false;
  }
  if (size == 0) {
    *error = "package is empty: " + shown;
    return false;
  }
  if (size > kLargestDescribableSize) {
    *error = "package is " + std::to_string(size) + " bytes; a manifest cannot describe 2 GiB or more (at most " +
             std::to_string(kLargestDescribableSize) + " bytes)";
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    *error = "cannot open " + shown;
    return false;
  }
  *digest = PackageDigest();
  // One pass feeds both digests: each block goes into the running whole-file MD5 and is also
  // hashed by itself, so memory use stays at one chunk whatever the package size.
  Md5 whole;
  std::vector<char> chunk(kMd5ChunkSize);
  uint64_t read_total = 0;
  while (in) {
    in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    size_t got = static_cast<size_t>(in.gcount());
    // A short last read ends the stream but still delivers bytes, which are hashed before the loop
    // stops. When the size is an exact multiple of the chunk size, the extra read gets 0 bytes and
    // leaves here, so no hash of an empty chunk is added.
    if (got == 0) break;
    whole.Update(chunk.data(), got);
    digest->chunk_hashes.push_back(Md5TextOfMemory(chunk.data(), got, HexCase::Upper));
    read_total += got;
  }
  // Comparing the total with the size taken earlier catches a file that grew or shrank meanwhile;
  // the manifest would otherwise state a size its hashes do not match.
  if (in.bad() || read_total != size) {
    *error = "cannot read " + shown + " whole (did it change while being read?)";
    return false;
  }
  digest->size = size;
  digest->file_hash = Md5Text(whole.Final(), HexCase::Upper);
  return true;
}

// The first failed write turns ok false and skips all later ones, leaving the store partly filled;
// the caller must then discard it.
bool BuildManifest(const std::string& name, const std::vector<std::string>& urls, const PackageDigest& digest,
                   IXMLParse* store) {
  bool ok = store->WriteInt(kManifestSizePath, static_cast<int32_t>(digest.size)) &&
            store->WriteString("download.name", name) && store->WriteInt(kManifestVersionPath, kManifestVersion) &&
            store->WriteInt(kManifestUrlCountPath, static_cast<int32_t>(urls.size()));
  for (size_t i = 0; ok && i < urls.size(); ++i) {
    ok = store->WriteString(ManifestItemPath(kManifestUrlItemPath, static_cast<int32_t>(i)), urls[i]);
  }
  // Hash item 0 is the whole file and item k + 1 is chunk k. A package of 2.5 MiB has three
  // chunks, so the count is 4 and the items run from 0 to 3.
  const int32_t hash_count = static_cast<int32_t>(digest.chunk_hashes.size() + 1);
  ok = ok && store->WriteInt(kManifestHashCountPath, hash_count) &&
       store->WriteString(ManifestItemPath(kManifestHashItemPath, 0), digest.file_hash);
  for (size_t k = 0; ok && k < digest.chunk_hashes.size(); ++k) {
    ok = store->WriteString(ManifestItemPath(kManifestHashItemPath, static_cast<int32_t>(k + 1)),
                            digest.chunk_hashes[k]);
  }
  return ok;
}

int RunManifestTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  ManifestToolOptions options;
  std::string error;
  if (!ParseManifestToolArguments(args, &options, &error)) {
    err << "norvik-manifest: error: " << error << "\n" << kUsage;
    return kManifestToolBadUsage;
  }
  if (options.show_help) {
    out << kUsage;
    return kManifestToolOk;
  }
  PackageDigest digest;
  if (!DigestPackage(options.package_path, &digest, &error)) {
    err << "norvik-manifest: error: " << error << "\n";
    return kManifestToolFailed;
  }
  std::shared_ptr<IXMLParse> store;
  if (CreateXMLParse(&store) != kS_OK) {
    err << "norvik-manifest: error: no XML store\n";
    return kManifestToolFailed;
  }
  const std::string name = options.name.empty() ? FileNameOf(options.package_path) : options.name;
  if (!BuildManifest(name, options.urls, digest, store.get())) {
    err << "norvik-manifest: error: the manifest could not be built\n";
    return kManifestToolFailed;
  }
  if (!WriteManifest(store.get(), options, out, &error)) {
    err << "norvik-manifest: error: " << error << "\n";
    return kManifestToolFailed;
  }
  return kManifestToolOk;
}
