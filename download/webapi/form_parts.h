#pragma once
// Parts of a multipart form POST, shared by the web API client and the
// statistics reports.
//
// Threads: the thread that owns the form.
#include <curl/curl.h>

#include <memory>
#include <string>

struct CurlMimeDeleter {
  void operator()(curl_mime* mime) const noexcept { curl_mime_free(mime); }
};
using CurlMime = std::unique_ptr<curl_mime, CurlMimeDeleter>;

// A text part (the value is copied).
void AddMimeText(curl_mime* mime, const char* name, const std::string& value);

// A file part carrying the file's content and its own name. The file is read
// here rather than by libcurl so that wide paths work on every platform.
// False (no part added) when the file cannot be read.
bool AddMimeFile(curl_mime* mime, const char* name, const std::wstring& path);
