#pragma once
// cJSON under one owner, and the ways the reports add members: a key that is
// already present is never added a second time (the first value stays), and
// yes/no values are the strings "true" and "false", not JSON booleans.
//
// Threads: a JSON tree belongs to the thread that builds it.
#include <cjson/cJSON.h>

#include <cstdint>
#include <memory>
#include <string>

struct JsonDeleter {
  void operator()(cJSON* item) const noexcept { cJSON_Delete(item); }
};
using JsonPtr = std::unique_ptr<cJSON, JsonDeleter>;

JsonPtr NewJsonObject();
JsonPtr NewJsonArray();

// Parses `text`; null for text that is not JSON.
JsonPtr ParseJson(const std::string& text);

// Unformatted text of the tree (no spaces or line breaks).
std::string PrintJson(const cJSON* item);

// Each adds `key` to `object` unless the key is already there; false when it
// was already there (the value is then dropped).
bool AddJsonText(cJSON* object, const char* key, const std::string& value);
bool AddJsonNumber(cJSON* object, const char* key, double value);
bool AddJsonYesNo(cJSON* object, const char* key, bool value);
bool AddJsonItem(cJSON* object, const char* key, JsonPtr item);

// The text of the string member `key`, empty when absent or not a string.
std::string JsonTextMember(const cJSON* object, const char* key);
