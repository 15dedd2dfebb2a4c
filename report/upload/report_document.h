#pragma once
// The statistics report document: the user document of the token service as
// the root, with "user_info", "app" and "install" added where missing.
//
// Pure functions; any thread.
#include <string>

#include "report/record/json_object.h"

// Builds the document text (unformatted JSON):
//   root = `user_document` parsed; an empty text, text that is not JSON, or
//          JSON that is not an object gives an empty object;
//   "user_info" = `user_object` unless the root has one;
//   "app" = `app_object` with "install_way":"online" appended;
//   "install" = `install_object`.
// A member that already exists is never replaced.
std::string BuildReportDocument(const std::string& user_document, JsonPtr user_object, JsonPtr app_object,
                                JsonPtr install_object);
