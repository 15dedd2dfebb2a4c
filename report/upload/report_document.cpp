/*
 * Joins the three objects to the parsed user document and prints the result, giving up their
 * ownership on the way.
 */
#include "report/upload/report_document.h"

#include "report/record/statistics_keys.h"

namespace {

constexpr const char kUserInfoMember[] = "user_info";
constexpr const char kAppMember[] = "app";
constexpr const char kInstallMember[] = "install";

}  // namespace

std::string BuildReportDocument(const std::string& user_document, JsonPtr user_object, JsonPtr app_object,
                                JsonPtr install_object) {
  JsonPtr root = ParseJson(user_document);
  if (!cJSON_IsObject(root.get())) root = NewJsonObject();
  AddJsonItem(root.get(), kUserInfoMember, std::move(user_object));
  // Must come before the next step: the move takes the object out of app_object.
  AddJsonText(app_object.get(), stats_key::kInstallWay, "online");
  AddJsonItem(root.get(), kAppMember, std::move(app_object));
  AddJsonItem(root.get(), kInstallMember, std::move(install_object));
  return PrintJson(root.get());
}
