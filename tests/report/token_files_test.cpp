// The token service's files and texts: the cache's Base64 round trip and its
// all-or-nothing write, the 30-day rule, the request body, and what of an
// answer may be logged.
#include <gtest/gtest.h>

#include <boost/date_time/gregorian/gregorian.hpp>

#include "report/files/atomic_file.h"
#include "report/token/token_cache.h"
#include "report/token/user_document.h"
#include "report_test_support.h"

namespace {

using boost::gregorian::date;

class TokenFilesTest : public reporttest::ScratchTest {};

TEST_F(TokenFilesTest, CacheIsBase64OfTheDocumentAndReadsBack) {
  const std::string document = R"({"api_version":1,"user_info":{"token_id":"T-1"},"update_time":"2024-Aug-21"})";
  const std::wstring path = TokenCachePath(folder_.wstring());
  EXPECT_EQ(FsPath(path).filename().string(), "65518339-F04A-4B70-839E-FD168961FDV1");
  ASSERT_TRUE(WriteTokenCache(path, document));
  EXPECT_EQ(ReadFile(path), "eyJhcGlfdmVyc2lvbiI6MSwidXNlcl9pbmZvIjp7InRva2VuX2lkIjoiVC0xIn0sInVwZGF0ZV90aW1lIjoiMjAyNC1BdWctMjEifQ==");
  std::string read;
  ASSERT_TRUE(ReadTokenCache(path, &read));
  EXPECT_EQ(read, document);
  EXPECT_FALSE(Exists(TemporaryPathFor(path)));
}

TEST_F(TokenFilesTest, AFailedWriteLeavesThePreviousCache) {
  const std::wstring path = TokenCachePath(folder_.wstring());
  ASSERT_TRUE(WriteTokenCache(path, "{\"old\":1}"));
  // A folder where the temporary file would go makes the write fail midway.
  std::filesystem::create_directories(FsPath(TemporaryPathFor(path)));
  EXPECT_FALSE(WriteTokenCache(path, "{\"new\":1}"));
  std::string read;
  ASSERT_TRUE(ReadTokenCache(path, &read));
  EXPECT_EQ(read, "{\"old\":1}");
}

TEST_F(TokenFilesTest, ATornOrForeignCacheIsNotTrusted) {
  const struct {
    const char* name;
    const char* content;  // nullptr: no file
  } cases[] = {
      {"missing", nullptr},
      {"torn-in-a-group", "eyJhcGlfdmVyc2lvbi"},
      // Valid Base64 of a cut document: {"api_version":1,"user_info":{"tok
      {"torn-at-a-group", "eyJhcGlfdmVyc2lvbiI6MSwidXNlcl9pbmZvIjp7InRvaw=="},
      {"not-base64", "{\"user_info\":{\"token_id\":\"T\"}}"},
      {"json-text-not-object", "InRva2VuIg=="},  // "token"
      {"json-array", "WyJ0b2tlbiJd"},            // ["token"]
      {"empty", ""},
  };
  for (const auto& c : cases) {
    if (c.content != nullptr) Write(c.name, c.content);
    std::string read = "unchanged";
    EXPECT_FALSE(ReadTokenCache(WidePathOf(c.name), &read)) << c.name;
    EXPECT_EQ(read, "unchanged") << c.name;
  }
}

// A cache folder that is empty or relative would be looked up in the current
// folder (for a setup program: Downloads, where anyone's files land).
TEST_F(TokenFilesTest, OnlyAnAbsoluteFolderNamesACache) {
  EXPECT_EQ(TokenCachePath(L""), L"");
  EXPECT_EQ(TokenCachePath(L"."), L"");
  EXPECT_EQ(TokenCachePath(L"Downloads"), L"");
  EXPECT_FALSE(TokenCachePath(folder_.wstring()).empty());
}

TEST(UserDocumentTest, UpdateTimeIsYearMonthNameDay) {
  EXPECT_EQ(UpdateTimeText(date(2024, 8, 21)), "2024-Aug-21");
  EXPECT_EQ(UpdateTimeText(date(2025, 1, 5)), "2025-Jan-05");
}

TEST(UserDocumentTest, ACachedDocumentStaysThirtyDays) {
  const date today(2024, 9, 20);
  const struct {
    const char* update_time;
    bool recent;
  } cases[] = {{"2024-Aug-21", true},   // 30 days
               {"2024-Aug-20", false},  // 31 days
               {"2024-Sep-20", true},  {"", false},           {"yesterday", false}, {"2024-Foo-01", false}};
  for (const auto& c : cases) EXPECT_EQ(IsRecentUpdate(c.update_time, today), c.recent) << c.update_time;
}

TEST(UserDocumentTest, RequestBodyIsTheTemplateWithVersionOne) {
  EXPECT_EQ(UserInfoRequestBody(UserInfoRequest{"M", "", "D", "P", "x86"}),
            R"({"machine_id":"M", "email":"", "domain":"D", "app_id":"P", "app_platform":"x86", "app_version":"1"})");
  // A quote in a value stays inside its string.
  EXPECT_EQ(UserInfoRequestBody(UserInfoRequest{"M", "a\"b", "D", "P", "x64"}),
            R"({"machine_id":"M", "email":"a\"b", "domain":"D", "app_id":"P", "app_platform":"x64", "app_version":"1"})");
}

// Everything under a member named like a token or cookie is masked, however
// deep and in whatever container; other members keep their values.
TEST(UserDocumentTest, LoggedAnswersHideTokenAndCookieValues) {
  const struct {
    const char* answer;
    const char* logged;
  } cases[] = {
      {R"({"cscode":0,"data":{"user_info":{"token_id":"SECRET","new_token_id":"S2","email":"e"},"Cookie_Value":"C"}})",
       R"({"cscode":0,"data":{"user_info":{"token_id":"***","new_token_id":"***","email":"e"},"Cookie_Value":"***"}})"},
      {R"({"cscode":1})", R"({"cscode":1})"},
      {R"({"tokens":["SECRET","S2"]})", R"({"tokens":["***","***"]})"},
      {R"({"cookie":{"id":"SECRET","age":5,"ok":true,"none":null}})",
       R"({"cookie":{"id":"***","age":"***","ok":"***","none":"***"}})"},
      {R"({"data":{"token_list":[{"value":"SECRET"},["S2",7,false],[]],"email":"e"}})",
       R"({"data":{"token_list":[{"value":"***"},["***","***","***"],[]],"email":"e"}})"},
      {R"({"users":[{"token_id":"SECRET","email":"e"},{"name":"n"}]})",
       R"({"users":[{"token_id":"***","email":"e"},{"name":"n"}]})"},
      {R"({"a":{"b":{"c":{"AccessToken":{"raw":["SECRET"]}}}}})",
       R"({"a":{"b":{"c":{"AccessToken":{"raw":["***"]}}}}})"},
      {R"({"token_id":12345,"count":3})", R"({"token_id":"***","count":3})"},
  };
  for (const auto& c : cases) EXPECT_EQ(RedactedForLog(c.answer), c.logged) << c.answer;
  EXPECT_EQ(RedactedForLog("token=SECRET"), "(12 bytes, not JSON)");
}


}  // namespace
