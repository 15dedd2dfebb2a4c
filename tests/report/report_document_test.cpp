// The report document's root rules and the answer that counts as delivered.
#include <gtest/gtest.h>

#include <string>

#include "report/upload/post_report.h"
#include "report/upload/report_document.h"
#include "report_test_support.h"

namespace {

// Compares the report document and the delivery decision with fixed expectations, without any
// network traffic. The document tests vary the user document alone and compare the whole
// serialized text, so member order and the absence of spaces are checked too. The answer tests
// pass response bodies straight to IsDeliveredAnswer.
JsonPtr Object(const std::string& text) { return ParseJson(text); }

// The app object passed in has just a language; the install_way seen in the expected texts is
// added by BuildReportDocument.
std::string Document(const std::string& user_document) {
  return BuildReportDocument(user_document, Object(R"({"machine_id":"m","mail":"","token_id":""})"),
                             Object(R"({"language":"en"})"), Object(R"({"install_status":"start"})"));
}

// Text that is empty, malformed or an array gives way to a new root. Missing members are appended
// after existing ones, and an existing app stays whole: {"x":1} gains no install_way.
TEST(ReportDocumentTest, RootIsTheUserDocumentWithTheMissingMembersAdded) {
  const struct {
    const char* user_document;
    const char* document;
  } cases[] = {
      {"", R"({"user_info":{"machine_id":"m","mail":"","token_id":""},"app":{"language":"en","install_way":"online"},"install":{"install_status":"start"}})"},
      {"not json", R"({"user_info":{"machine_id":"m","mail":"","token_id":""},"app":{"language":"en","install_way":"online"},"install":{"install_status":"start"}})"},
      {"[1,2]", R"({"user_info":{"machine_id":"m","mail":"","token_id":""},"app":{"language":"en","install_way":"online"},"install":{"install_status":"start"}})"},
      // The service's user_info stays; its other members are kept as sent.
      {R"({"api_version":3,"user_info":{"token_id":"T"},"update_time":"2024-Aug-21"})",
       R"({"api_version":3,"user_info":{"token_id":"T"},"update_time":"2024-Aug-21","app":{"language":"en","install_way":"online"},"install":{"install_status":"start"}})"},
      // Members that already exist are not replaced.
      {R"({"app":{"x":1},"install":{"y":2}})",
       R"({"app":{"x":1},"install":{"y":2},"user_info":{"machine_id":"m","mail":"","token_id":""}})"},
  };
  for (const auto& c : cases) EXPECT_EQ(Document(c.user_document), c.document) << c.user_document;
}

// The type matters as well as the value: the string "true" and the number 1 are refused, while an
// extra member beside result does no harm.
TEST(ReportDocumentTest, OnlyResultResTrueCountsAsDelivered) {
  const struct {
    const char* body;
    bool delivered;
  } cases[] = {
      {R"({"result":{"res":true}})", true},
      {R"({"result":{"res":true},"extra":1})", true},
      {R"({"result":{"res":false}})", false},
      {R"({"result":{"res":"true"}})", false},
      {R"({"result":{"res":1}})", false},
      {R"({"result":true})", false},
      {R"({"res":true})", false},
      {"<html>ok</html>", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsDeliveredAnswer(c.body), c.delivered) << c.body;
}

}  // namespace
