#include "download/webapi/response_body.h"

namespace {

size_t AppendToText(char* data, size_t size, size_t count, void* target) {
  static_cast<std::string*>(target)->append(data, size * count);
  return size * count;
}

}  // namespace

void CollectBodyInto(CURL* handle, std::string* body) {
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, AppendToText);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, body);
}
