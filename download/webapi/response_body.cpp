/*
 * Hands libcurl a callback that gathers an answer in the caller's ResponseBody.
 */
#include "download/webapi/response_body.h"

namespace {

size_t AppendWithinLimit(char* data, size_t size, size_t count, void* target) {
  auto* body = static_cast<ResponseBody*>(target);
  const size_t bytes = size * count;
  // text never grows past limit, so the subtraction cannot wrap, whereas adding bytes to the size
  // could.
  if (bytes > body->limit - body->text.size()) {
    body->too_long = true;
    return 0;  // fewer bytes than given: libcurl aborts the transfer
  }
  body->text.append(data, bytes);
  return bytes;
}

}  // namespace

void CollectBodyInto(CURL* handle, ResponseBody* body) {
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, AppendWithinLimit);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, body);
}
