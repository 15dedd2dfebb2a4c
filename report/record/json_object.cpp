/*
 * Each Add helper creates its value node and hands it to AddJsonItem, the one place that checks
 * for an existing key and gives the node to its parent.
 */
#include "report/record/json_object.h"

JsonPtr NewJsonObject() { return JsonPtr(cJSON_CreateObject()); }
JsonPtr NewJsonArray() { return JsonPtr(cJSON_CreateArray()); }

JsonPtr ParseJson(const std::string& text) { return JsonPtr(cJSON_Parse(text.c_str())); }

std::string PrintJson(const cJSON* item) {
  char* printed = cJSON_PrintUnformatted(item);
  if (printed == nullptr) return std::string();
  std::string text(printed);
  // The buffer comes from cJSON's allocator, so it goes back through cJSON_free once the text is
  // copied.
  cJSON_free(printed);
  return text;
}

bool AddJsonItem(cJSON* object, const char* key, JsonPtr item) {
  // On refusal `item` still owns its node, so returning frees it. The lookup respects case: "Id"
  // and "id" are different keys.
  if (object == nullptr || !item || cJSON_GetObjectItemCaseSensitive(object, key) != nullptr) return false;
  // The parent deletes its children, so keeping ownership here would free the node twice.
  return cJSON_AddItemToObject(object, key, item.release()) != 0;
}

bool AddJsonText(cJSON* object, const char* key, const std::string& value) {
  return AddJsonItem(object, key, JsonPtr(cJSON_CreateString(value.c_str())));
}

bool AddJsonNumber(cJSON* object, const char* key, double value) {
  return AddJsonItem(object, key, JsonPtr(cJSON_CreateNumber(value)));
}

bool AddJsonYesNo(cJSON* object, const char* key, bool value) {
  return AddJsonText(object, key, value ? "true" : "false");
}

std::string JsonTextMember(const cJSON* object, const char* key) {
  const cJSON* member = cJSON_GetObjectItemCaseSensitive(object, key);
  return cJSON_IsString(member) && member->valuestring != nullptr ? member->valuestring : std::string();
}
