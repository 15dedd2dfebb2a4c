#pragma once
// norvik-manifest: describes a package file for the download engine. The
// manifest names the package, its size, the mirror URLs and the MD5 of the
// whole file and of every 1 MiB chunk, and is written through XMLParse so the
// engine's store reads back exactly what was written.
//
// Single-threaded command-line code.
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "download/manifest/ixml_parse.h"

struct ManifestToolOptions {
  std::wstring package_path;
  std::string name;  // UTF-8; empty: the package's file name
  std::vector<std::string> urls;
  std::wstring output_path;  // empty: standard output
  bool show_help = false;
};

struct PackageDigest {
  uint64_t size = 0;
  std::string file_hash;                  // upper-case hex
  std::vector<std::string> chunk_hashes;  // one per 1 MiB chunk, upper-case hex
};

// Exit codes.
constexpr int kManifestToolOk = 0;
constexpr int kManifestToolFailed = 1;    // the package or the output could not be used
constexpr int kManifestToolBadUsage = 2;  // the arguments are wrong

// Parses the arguments after the program name:
//   --package FILE [--name NAME] --url URL [URL...] [--output FILE] | --help
// Paths and texts are taken in the system's narrow encoding. Returns false with
// a message for unusable arguments (including URLs the engine could not use).
bool ParseManifestToolArguments(const std::vector<std::string>& args, ManifestToolOptions* options,
                                std::string* error);

// Empty when the engine can use `url` as a mirror: "http://" or "https://", a
// host, then a path that begins with "/download/", within the engine's length
// limit. Otherwise the reason.
std::string MirrorUrlProblem(const std::string& url);

// Size and digests of the package. False with a message when it is missing,
// unreadable, empty or too large to be described (2 GiB or more: the engine
// reads the size as a signed 32-bit number).
bool DigestPackage(const std::wstring& path, PackageDigest* digest, std::string* error);

// Fills an empty store with the manifest.
bool BuildManifest(const std::string& name, const std::vector<std::string>& urls, const PackageDigest& digest,
                   IXMLParse* store);

// The whole tool; `out` receives the manifest when no output file is named,
// `err` the messages. Returns the exit code.
int RunManifestTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
