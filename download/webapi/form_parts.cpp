/*
 * Adds text and file parts to a libcurl multipart form. curl_mime_data copies the bytes it is
 * given, so neither the caller's value nor the local file content has to outlive the call.
 */
#include "download/webapi/form_parts.h"

#include <fstream>
#include <iterator>

#include "common/text/text_convert.h"

void AddMimeText(curl_mime* mime, const char* name, const std::string& value) {
  curl_mimepart* part = curl_mime_addpart(mime);
  curl_mime_name(part, name);
  curl_mime_data(part, value.data(), value.size());
}

bool AddMimeFile(curl_mime* mime, const char* name, const std::wstring& path) {
  std::ifstream file(FsPath(path), std::ios::binary);
  // Checked before a part is added, so a file that cannot be opened leaves the form unchanged.
  if (!file) return false;
  const std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  curl_mimepart* part = curl_mime_addpart(mime);
  curl_mime_name(part, name);
  curl_mime_data(part, content.data(), content.size());
  curl_mime_filename(part, WideToUtf8(FsPath(path).filename().wstring()).c_str());
  curl_mime_type(part, "application/octet-stream");
  return true;
}
