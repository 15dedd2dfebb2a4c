#pragma once
// Traces that an earlier setup run or an installed product left in the user's
// folders. They decide whether this installation counts as new, a reinstall
// or an overwrite.
//
// Threads: any thread; reads the file system on every call and never throws.
#include <string>

// The product folder under the application-data folder (`appdata_folder` +
// `relative_folder`) exists and holds at least one file directly (folders
// inside it do not count). The installed product keeps its settings there.
bool HasAppDataMark(const std::wstring& appdata_folder, const std::wstring& relative_folder);

// The product folder under the Documents folder exists and holds more than
// the setup log: its only entry being a "Log" folder whose only entry is
// "install.log" is not a mark, since the current run writes exactly that.
bool HasDocumentsMark(const std::wstring& documents_folder, const std::wstring& relative_folder);
