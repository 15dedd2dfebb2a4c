// 7-Zip's console front end without its console: the command line is parsed
// by 7-Zip's own parser and run by its own extract and update code; only the
// callbacks that would print or ask are ours (sevenzip_callbacks.h).
#include "archive/sevenzip_entry.h"

#include <mutex>

#include "archive/sevenzip_callbacks.h"

#include "7zip/CPP/Common/MyException.h"
#include "7zip/CPP/7zip/UI/Common/ArchiveCommandLine.h"
#include "7zip/CPP/7zip/UI/Common/EnumDirItems.h"
#include "7zip/CPP/7zip/UI/Common/ExitCode.h"
#include "7zip/CPP/7zip/UI/Common/Extract.h"
#include "7zip/CPP/7zip/UI/Common/LoadCodecs.h"
#include "7zip/CPP/7zip/UI/Common/Update.h"

namespace {

// Locked only in the SevenZipMain that takes argc and argv. The overload taking strings must not
// lock it as well: std::mutex is not recursive, so the forwarded call would wait for its own
// caller.
std::mutex g_one_command_at_a_time;

// The archives named on the command line (7-Zip accepts wildcards there).
bool FindArchives(CArcCmdLineOptions& options, UStringVector& paths, UStringVector& full_paths) {
  ScanCallback scan;
  CDirItemsStat stat;
  HRESULT result = EnumerateDirItemsAndSort(options.arcCensor, NWildcard::k_RelatPath, UString(), paths,
                                            full_paths, stat, &scan);
  // A scan that works but matches nothing counts as a failure too, so RunExtract reports 262
  // instead of succeeding without having extracted anything.
  return result == S_OK && !paths.IsEmpty();
}

// Runs the extract group. Success needs three signs to agree: the HRESULT, an empty error message
// and a callback that saw no failed archive or item.
int RunExtract(CArcCmdLineOptions& options, CCodecs* codecs, const CObjectVector<COpenType>& types,
               const CIntVector& excluded_formats, SevenZipReporter& reporter) {
  UStringVector paths;
  UStringVector full_paths;
  if (!FindArchives(options, paths, full_paths)) {
    reporter.Error(kSevenZipOtherError);
    return NExitCode::kFatalError;
  }
  auto* callback = new ExtractCallback(reporter, options.PasswordEnabled, options.Password);
  // The callback is reference counted and deletes itself on the last release, so it must be on the
  // heap and this reference must last until Failed() has been read. The raw pointer stays because
  // Extract wants several of its interfaces.
  CMyComPtr<IFolderArchiveExtractCallback> callback_ref = callback;

  CExtractOptions extract_options;
  // Only the base part comes ready from the parser; the fields that CExtractOptions adds have to
  // be copied one by one below.
  static_cast<CExtractOptionsBase&>(extract_options) = options.ExtractOptions;
  extract_options.StdInMode = options.StdInMode;
  extract_options.StdOutMode = options.StdOutMode;
  extract_options.YesToAll = options.YesToAll;
  extract_options.TestMode = options.Command.IsTestCommand();
  extract_options.Properties = options.Properties;

  UString error_message;
  CDecompressStat stat;
  // One object plays three roles here: opening archives, reporting on extraction and answering the
  // per-file questions. All of them therefore share one password and one failure flag.
  HRESULT result = Extract(codecs, types, excluded_formats, paths, full_paths, options.Censor.Pairs.Front().Head,
                           extract_options, callback, callback, callback, nullptr, error_message, stat);
  if (result == S_OK && error_message.IsEmpty() && !callback->Failed()) return NExitCode::kSuccess;
  // Adds the general code only when nothing was reported. The reporter drops repeats of the same
  // code only, so without this test a missing password would be heard as 260 and then 262.
  if (!reporter.AnyError()) reporter.Error(kSevenZipOtherError);
  return NExitCode::kFatalError;
}

int RunUpdate(CArcCmdLineOptions& options, CCodecs* codecs, const CObjectVector<COpenType>& types,
              SevenZipReporter& reporter) {
  // This callback is not reference counted, so it can live on the stack for the length of the
  // call. A password that is enabled but empty counts as not given here, while RunExtract passes
  // PasswordEnabled unchanged.
  UpdateCallback callback(reporter, options.PasswordEnabled && !options.Password.IsEmpty(), options.Password);
  CUpdateErrorInfo error_info;
  HRESULT result = UpdateArchive(codecs, types, options.ArchiveName, options.Censor, options.UpdateOptions,
                                 error_info, &callback, &callback, true);
  if (result == S_OK && !error_info.ThereIsError()) return NExitCode::kSuccess;
  if (!reporter.AnyError()) reporter.Error(kSevenZipOtherError);
  return NExitCode::kFatalError;
}

// Parses the arguments, loads the formats, resolves the type names and then picks the extract or
// update path. Setup failures are thrown, and RunCommandCatchingAll turns them into exit codes.
int RunCommand(const UStringVector& arguments, SevenZipReporter& reporter) {
  CArcCmdLineOptions options;
  CArcCmdLineParser parser;
  parser.Parse1(arguments, options);
  parser.Parse2(options);

  // The macro declares `codecs` together with the reference that keeps it alive until this
  // function returns.
  CREATE_CODECS_OBJECT
  codecs->CaseSensitive_Change = options.CaseSensitive_Change;
  codecs->CaseSensitive = options.CaseSensitive;
  if (codecs->Load() != S_OK) throw CSystemException(E_FAIL);

  CObjectVector<COpenType> types;
  if (!ParseOpenTypes(*codecs, options.ArcType, types)) throw CSystemException(E_INVALIDARG);
  CIntVector excluded_formats;
  FOR_VECTOR(k, options.ExcludedArcTypes) {
    CIntVector indices;
    // An excluded name must stand for exactly one format; an unknown or ambiguous one ends the
    // command. Naming a format twice is harmless, because its index is stored once.
    if (!codecs->FindFormatForArchiveType(options.ExcludedArcTypes[k], indices) || indices.Size() != 1)
      throw CSystemException(E_INVALIDARG);
    excluded_formats.AddToUniqueSorted(indices[0]);
  }

  // The test command belongs to this group as well; RunExtract tells it apart through TestMode.
  if (options.Command.IsFromExtractGroup()) return RunExtract(options, codecs, types, excluded_formats, reporter);
  if (options.Command.IsFromUpdateGroup()) return RunUpdate(options, codecs, types, reporter);
  // Listing, hashing and benchmarks print their results: useless without
  // a console.
  reporter.Error(kSevenZipOtherError);
  return NExitCode::kUserError;
}

// 7-Zip reports many failures by throwing; none may reach a GUI program's
// message loop.
int RunCommandCatchingAll(const UStringVector& arguments, SevenZipReporter& reporter) {
  int exit_code = NExitCode::kFatalError;
  try {
    exit_code = RunCommand(arguments, reporter);
  } catch (const CNewException&) {
    exit_code = NExitCode::kMemoryError;
  } catch (const CMessagePathException&) {
    exit_code = NExitCode::kUserError;
  } catch (const CSystemException& e) {
    // Only running out of memory gets its own code. The E_FAIL and E_INVALIDARG thrown by
    // RunCommand both end as kFatalError.
    exit_code = e.ErrorCode == E_OUTOFMEMORY ? NExitCode::kMemoryError : NExitCode::kFatalError;
  } catch (...) {
    exit_code = NExitCode::kFatalError;
  }
  // Makes sure that a command with a non-zero exit code has reported at least one error, even when
  // an exception skipped the reporting in RunExtract or RunUpdate.
  if (exit_code != NExitCode::kSuccess && !reporter.AnyError()) reporter.Error(kSevenZipOtherError);
  return exit_code;
}

}  // namespace

int SevenZipMain(int argc, const wchar_t* const argv[], void* object, SevenZipErrorCallback on_error,
                 SevenZipProgressCallback on_progress) {
  // Declared before the reporter, so it is released after the reporter is destroyed.
  std::lock_guard<std::mutex> one_at_a_time(g_one_command_at_a_time);
  SevenZipReporter reporter(object, on_error, on_progress);
  try {
    // Argument 0 is the program itself, as in main().
    UStringVector arguments;
    for (int i = 1; i < argc; ++i) arguments.Add(UString(argv[i]));
    return RunCommandCatchingAll(arguments, reporter);
  } catch (...) {
    // Reached when copying the arguments throws, or when something escapes the handlers of
    // RunCommandCatchingAll.
    reporter.Error(kSevenZipOtherError);
    return NExitCode::kMemoryError;
  }
}

int SevenZipMain(const std::vector<std::wstring>& arguments, void* object, SevenZipErrorCallback on_error,
                 SevenZipProgressCallback on_progress) {
  std::vector<const wchar_t*> argv;
  // The pointers borrow the caller's strings, which is enough because the call below returns only
  // when the command is finished.
  for (const std::wstring& argument : arguments) argv.push_back(argument.c_str());
  return SevenZipMain(static_cast<int>(argv.size()), argv.data(), object, on_error, on_progress);
}
