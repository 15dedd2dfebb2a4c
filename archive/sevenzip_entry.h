#pragma once
// The in-process entry point of 7-Zip's command-line front end. It takes the
// argument vector a user would type after "7z" (argument 0 is the calling
// program's own path) and runs the command inside this process, with nothing
// written to a console and nothing read from one:
//  - progress goes to `on_progress` as the completed percentage
//    (completed * 100 / total, split into its low and high 32 bits), each
//    time it changes and only when it is not 0;
//  - problems go to `on_error`, each code at most once per call:
//      260 the archive is encrypted and no password was given (the command
//          stops instead of asking for one),
//      261 a data error in an encrypted archive (a wrong password),
//      262 any other error in processing the archive;
//  - a question whether to overwrite an existing file is answered "yes to all".
// Returns 7-Zip's exit code (0 success, 1 warning, 2 fatal error, 7 command
// line error, 8 out of memory). No exception leaves it.
//
// The callbacks are held process-wide while a command runs, so calls are
// serialised: a second caller waits until the first one returns. The
// callbacks run on 7-Zip's threads (the caller's thread or one of its
// workers), never two at once, and must not start another command (it would
// wait for itself).
#include <cstdint>
#include <string>
#include <vector>

constexpr int kSevenZipPasswordNeeded = 260;
constexpr int kSevenZipDataError = 261;
constexpr int kSevenZipOtherError = 262;

using SevenZipErrorCallback = void (*)(void* object, int code);
using SevenZipProgressCallback = void (*)(void* object, uint32_t percent_low, uint32_t percent_high);

int SevenZipMain(int argc, const wchar_t* const argv[], void* object, SevenZipErrorCallback on_error,
                 SevenZipProgressCallback on_progress);

// The same with the argument vector as strings (argument 0 included).
int SevenZipMain(const std::vector<std::wstring>& arguments, void* object, SevenZipErrorCallback on_error,
                 SevenZipProgressCallback on_progress);
