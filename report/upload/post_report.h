#pragma once
// One upload of a statistics report: a multipart form POST to the endpoint
// with "?index=" and the index text appended, carrying the parts "index",
// "json_data" and, when a file is attached, "upload_type" and "upload_file".
// The report counts as delivered only when the service answers the JSON
// object {"result":{"res":true}}.
//
// HTTPS peers and host names are verified; every transfer has a total
// time-out, so a service that accepts the connection and never answers
// costs one time-out per attempt, not the life of the program.
//
// Threads: any thread; each call uses its own transfer handle.
#include <string>

struct PostReportOptions {
  long timeout_seconds = 15;         // whole transfer
  long connect_timeout_seconds = 10;
};

// Posts the report. `upload_type` and the file part are sent only when
// `file_path` names an existing file; the part carries the file's own name.
// True when delivered.
bool PostReport(const std::string& endpoint, const std::string& index, const std::string& document,
                const std::string& upload_type, const std::wstring& file_path, const PostReportOptions& options = {});

// True for an answer that is a JSON object whose "result" is an object whose
// "res" is the JSON value true.
bool IsDeliveredAnswer(const std::string& body);
