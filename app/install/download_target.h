#pragma once
// Where the downloaded product installer is stored: the user's Downloads
// folder (the folder "Downloads" beside Documents), then the company and
// product folders, then "<product name>(<version>).exe", e.g.
//   Downloads\NorvikAI\Norvik Screen Recorder\Norvik Screen Recorder(1.0.0.2).exe
// The engine takes the path as wide text of at most 259 characters (the
// system's MAX_PATH less the terminator), so a user folder named in letters
// outside the ANSI code page works, and keeps its resume data beside it
// (path + ".cfg").
//
// A path the engine could not use is refused here with a reason for the log,
// never cut short: a longer path, an unknown Documents folder, or a folder
// that cannot be created. The caller then ends the attempt as a failed
// download.
//
// Threads: the pure functions may be called from any thread;
// PrepareDownloadTarget reads the known folders and creates folders.
#include <string>

// Longest target path the engine accepts, in characters.
constexpr size_t kMaxDownloadTargetLength = 259;

// Product name + "(" + version + ")" + ".exe", or product name + ".exe" when
// the version text is empty.
std::wstring DownloadFileName(const std::wstring& product_name, const std::string& version_text);


struct DownloadTarget {
  std::wstring folder;  // Downloads + company + product folder
  std::wstring path;    // folder + file name, as the engine takes it
  std::string problem;  // empty when usable; otherwise why not, for the log

  bool Usable() const { return problem.empty(); }
};

// The target from its parts, checked (see above) but not created.
DownloadTarget DownloadTargetFor(const std::wstring& documents_folder, const std::wstring& product_relative_folder,
                                 const std::wstring& file_name);

// The target for this user and product (DocumentsFolder, ProductRelativeFolder,
// the product name), with its folder created when missing.
DownloadTarget PrepareDownloadTarget(const std::string& version_text);
