#pragma once
// Collecting a response body into a text: the web API client, the reports
// and the token service read their answers this way.
//
// Threads: the handle's thread.
#include <curl/curl.h>

#include <string>

// Sets the write callback of `handle` to append to `*body`, which must
// outlive the transfer.
void CollectBodyInto(CURL* handle, std::string* body);
