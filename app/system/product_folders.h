#pragma once
// The product's own folders: company folder + product folder, under the
// user's Documents folder (the setup log lives there), under the roaming
// application-data folder and under Downloads.
//
// Threads: any thread; the known folders are asked for on every call.
#include <string>

// Company folder + separator + product folder, or only the product folder
// when the company name is empty.
std::wstring ProductRelativeFolder();
std::wstring ProductRelativeFolderFor(const std::wstring& company, const std::wstring& doc_folder_name);

// Documents folder + ProductRelativeFolder(); empty when the Documents folder
// is unknown (never a path relative to the working folder).
std::wstring ProductDocFolder();

// Roaming application-data folder + ProductRelativeFolder(); empty when that
// folder is unknown.
std::wstring ProductAppDataFolder();
