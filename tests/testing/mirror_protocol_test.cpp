// The test mirror's pure parts: range resolution, request heads, its flags
// (typed options must survive the trip through the command line) and the
// request log lines both mirror kinds write.
#include <gtest/gtest.h>

#include "testing/fault_mirror/http_request.h"
#include "testing/fault_mirror/mirror_options.h"
#include "testing/fault_mirror/response_plan.h"
#include "testing/farm/request_record.h"

namespace testfarm_test {
namespace {

using namespace testmirror;

// The path ends in "p", which the planner tests below also set as the package name, so these
// requests count as package GETs there.
HttpRequest WithRange(const std::string& range) {
  HttpRequest request;
  request.method = "GET";
  request.path = "/download/p";
  request.range = range;
  request.has_range = true;
  return request;
}

TEST(MirrorProtocolTest, ResolvesRangesLikeCommonServers) {
  // Satisfiable ranges are clamped to the file: "5-5000" of 1000 bytes ends at 999, "-10" starts
  // at 1000 - 10 = 990, and "-5000" covers everything yet stays Partial. Well-formed ranges that
  // select no byte are Unsatisfiable. Several ranges, other units and broken syntax count as no
  // range at all and give Whole.
  struct Case {
    const char* range;
    uint64_t size;
    RangeKind kind;
    uint64_t first, last;
  } cases[] = {
      {"bytes=0-99", 1000, RangeKind::Partial, 0, 99},
      {"bytes=999-999", 1000, RangeKind::Partial, 999, 999},
      {"bytes=500-", 1000, RangeKind::Partial, 500, 999},
      {"bytes=5-5000", 1000, RangeKind::Partial, 5, 999},
      {"bytes=-10", 1000, RangeKind::Partial, 990, 999},
      {"bytes=-5000", 1000, RangeKind::Partial, 0, 999},
      {"BYTES=1-2", 1000, RangeKind::Partial, 1, 2},
      {"bytes=1000-", 1000, RangeKind::Unsatisfiable, 0, 0},
      {"bytes=10-5", 1000, RangeKind::Unsatisfiable, 0, 0},
      {"bytes=-0", 1000, RangeKind::Unsatisfiable, 0, 0},
      {"bytes=0-0", 0, RangeKind::Unsatisfiable, 0, 0},
      {"bytes=0-1,5-6", 1000, RangeKind::Whole, 0, 0},
      {"items=0-1", 1000, RangeKind::Whole, 0, 0},
      {"bytes=x-1", 1000, RangeKind::Whole, 0, 0},
      {"bytes=5", 1000, RangeKind::Whole, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.range);
    ResolvedRange resolved = ResolveRange(WithRange(c.range), c.size);
    EXPECT_EQ(resolved.kind, c.kind);
    // The bounds are compared only for partial results; the zeros in the other rows are fillers.
    if (c.kind == RangeKind::Partial) {
      EXPECT_EQ(resolved.first, c.first);
      EXPECT_EQ(resolved.last, c.last);
    }
  }
  // A request without a Range header takes the same way as one whose header is ignored.
  EXPECT_EQ(ResolveRange(HttpRequest(), 1000).kind, RangeKind::Whole);
}

TEST(MirrorProtocolTest, ParsesRequestHeads) {
  HttpRequest request;
  // Covers three rules at once: the query is cut from the path, header names match in any case,
  // and blanks around a value are dropped.
  ASSERT_TRUE(ParseRequestHead("GET /download/a.exe?x=1 HTTP/1.1\r\nHost: h\r\nrange:  bytes=1-2 \r\n\r\n", &request));
  EXPECT_EQ(request.method, "GET");
  EXPECT_EQ(request.path, "/download/a.exe");
  EXPECT_TRUE(request.has_range);
  EXPECT_EQ(request.range, "bytes=1-2");
  // In turn: no input, a request line without a path, a foreign protocol, a path without a leading
  // slash, and a header line without a colon.
  for (const char* bad : {"", "GET\r\n\r\n", "GET / FTP/1.0\r\n\r\n", "GET noslash HTTP/1.1\r\n\r\n",
                          "GET / HTTP/1.1\r\nno colon\r\n\r\n"}) {
    EXPECT_FALSE(ParseRequestHead(bad, &request)) << bad;
  }
}

TEST(MirrorProtocolTest, TypedOptionsSurviveTheCommandLine) {
  MirrorOptions options;
  options.address = "127.0.3.4";
  options.port = 8080;
  options.file_path = "/tmp/pkg.bin";
  options.name = "Setup.exe";
  options.flag_body = "";
  options.lifetime_seconds = 30;
  options.log_path = "/tmp/log";
  options.stall = StallMode::Headers;
  options.stall_after = 77;
  options.stall_on = {RequestKind::PackageHead, RequestKind::StatusPage};
  options.drop_after = 5;
  options.fault_times = 2;
  options.corrupt_chunk = 3;
  options.corrupt_times = 1;
  options.ignore_range = true;
  // Set without head_no_length, because the parser rejects the two together.
  options.head_size = 12;
  options.rate = 1000;
  options.get_status = 503;
  options.die_after_gets = 4;
  options.send_size = 64;
  options.delay_ms = 100;
  std::vector<std::string> args = {"norvik-test-mirror"};
  // The program name goes first, as in argv; MirrorArguments returns only the flags.
  for (const std::string& arg : MirrorArguments(options)) args.push_back(arg);

  MirrorOptions parsed;
  std::string error;
  ASSERT_TRUE(ParseMirrorOptions(args, &parsed, &error)) << error;
  // Comparing the generated flags covers every option that MirrorArguments writes. An option it
  // left out would be missing on both sides and go unnoticed, so several fields are also compared
  // directly below.
  EXPECT_EQ(MirrorArguments(parsed), MirrorArguments(options));
  EXPECT_EQ(parsed.stall_on, options.stall_on);
  EXPECT_EQ(parsed.corrupt_chunk, options.corrupt_chunk);
  EXPECT_EQ(parsed.get_status, 503);
  EXPECT_EQ(parsed.die_after_gets, options.die_after_gets);
  EXPECT_EQ(parsed.send_size, 64u);
  EXPECT_EQ(parsed.delay_ms, 100u);
}

TEST(MirrorProtocolTest, RejectsBadFlags) {
  // Each row breaks one rule and is otherwise acceptable. Apart from the rows about --file itself,
  // all of them name a file, so that its absence cannot be the reason for the refusal.
  const std::vector<std::vector<std::string>> cases = {
      {"--address", "127.0.0.2"},                                          // no --file
      {"--file", "f", "--address", "8.8.8.8"},                             // not loopback
      {"--file", "f", "--address", "127.0.0"},                             // not an address
      {"--file", "f", "--port", "70000"},                                  // port range
      {"--file", "f", "--drop-after", "10k"},                              // not a number
      {"--file", "f", "--corrupt-chunk", "-1"},                            // negative
      {"--file", "f", "--stall", "sometimes"},                             // unknown mode
      {"--file", "f", "--stall-on", "get,post"},                           // unknown kind
      {"--file", "f", "--name", "../x"},                                   // not a plain name
      {"--file", "f", "--head-size", "5", "--head-no-length"},             // contradiction
      {"--file", "f", "--lifetime", "0"},                                  // unbounded
      {"--file", "f", "--get-status", "200"},                              // not an error status
      {"--file", "f", "--die-after-gets", "x"},                            // not a number
      {"--file", "f", "--send-size", "0"},                                 // no progress at all
      {"--file", "f", "--send-size", "65537"},                             // beyond one file read
      {"--file", "f", "--delay-ms", "60001"},                              // beyond any round trip
      {"--file", "f", "--delay-ms", "1s"},                                 // not a number
      {"--file", "f", "--bogus"},                                          // unknown flag
      {"--file"},                                                          // missing value
  };
  for (const auto& flags : cases) {
    std::vector<std::string> args = {"norvik-test-mirror"};
    args.insert(args.end(), flags.begin(), flags.end());
    // Fresh for each row, so neither a value nor an error text from an earlier row can make a
    // check pass.
    MirrorOptions options;
    std::string error;
    EXPECT_FALSE(ParseMirrorOptions(args, &options, &error)) << flags.back();
    // A refusal must also say why.
    EXPECT_FALSE(error.empty());
  }
}

TEST(MirrorProtocolTest, FaultBudgetsAreSpentOnlyByRequestsTheyHit) {
  MirrorOptions options;
  options.name = "p";
  options.corrupt_chunk = 1;
  options.corrupt_times = 1;
  options.drop_after = 10;
  options.fault_times = 1;
  // Three chunks, so chunk 1 has a neighbour on each side. The planner keeps the fault budgets
  // between calls, which makes the order of the Plan calls below part of the test.
  ResponsePlanner planner(options, 3 * kChunkSize);
  HttpRequest flag;
  flag.method = "GET";
  flag.path = "/flag.php";
  EXPECT_FALSE(planner.Plan(flag).drop_after.has_value());  // not a package GET: no budget spent
  // Inclusive ends make this kChunkSize + 10 bytes, reaching ten bytes into chunk 1. It is a
  // package GET and touches the corrupted chunk, so it spends both budgets.
  ResponsePlan first = planner.Plan(WithRange("bytes=0-" + std::to_string(kChunkSize + 9)));
  EXPECT_EQ(first.drop_after, std::optional<uint64_t>(10));
  EXPECT_EQ(first.corrupt_begin, kChunkSize);
  // The corrupted span is half-open and cut to what the request covers: ten bytes from kChunkSize
  // on, not the whole chunk.
  EXPECT_EQ(first.corrupt_end, kChunkSize + 10);
  // Covers chunk 1 completely, so only the spent budget can keep this response free of faults.
  ResponsePlan second = planner.Plan(WithRange("bytes=0-"));
  EXPECT_FALSE(second.drop_after.has_value());
  // An empty span, with begin equal to end, stands for no corruption.
  EXPECT_EQ(second.corrupt_begin, second.corrupt_end);
}

// An error status replaces the file with an error page, for the first N
// package GETs only; HEAD and the status page stay healthy.
TEST(MirrorProtocolTest, GetStatusAnswersPackageGetsWithAnErrorPage) {
  MirrorOptions options;
  options.name = "p";
  options.get_status = 404;
  options.fault_times = 1;
  ResponsePlanner planner(options, 3 * kChunkSize);
  HttpRequest head = WithRange("bytes=0-9");
  head.method = "HEAD";
  // A HEAD gets 200 even with a Range header, and it leaves the budget for the GET that follows.
  EXPECT_EQ(planner.Plan(head).status, 200);
  const ResponsePlan error = planner.Plan(WithRange("bytes=0-9"));
  EXPECT_EQ(error.status, 404);
  // The body comes from text_body instead of the file, so a client that ignores the status would
  // store the error page as package data.
  EXPECT_FALSE(error.file_body);
  EXPECT_NE(error.text_body.find("404"), std::string::npos);
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // check.
  EXPECT_EQ(error.head.rfind("HTTP/1.1 404 Not Found\r\n", 0), 0u);
  EXPECT_EQ(planner.Plan(WithRange("bytes=0-9")).status, 206);  // the budget is spent
}

// A dying mirror serves its first N package GETs, then answers 503 to every
// request, the size query and the status page included.
TEST(MirrorProtocolTest, DieAfterGetsServesThatManyThenAnswers503ToEverything) {
  MirrorOptions options;
  options.name = "p";
  options.die_after_gets = 2;
  ResponsePlanner planner(options, 3 * kChunkSize);
  HttpRequest head = WithRange("bytes=0-9");
  head.method = "HEAD";
  HttpRequest flag;
  flag.method = "GET";
  flag.path = "/flag.php";
  // The size query and the status page come first to show that they do not count towards the two
  // GETs.
  EXPECT_EQ(planner.Plan(head).status, 200);
  EXPECT_EQ(planner.Plan(flag).status, 200);
  EXPECT_EQ(planner.Plan(WithRange("bytes=0-9")).status, 206);
  // The second GET reaches the limit but is still served in full; only requests after it get 503.
  EXPECT_EQ(planner.Plan(WithRange("bytes=10-19")).status, 206);
  EXPECT_EQ(planner.Plan(WithRange("bytes=0-9")).status, 503);
  // The same request got 200 above. Only the number of package GETs in between has changed.
  EXPECT_EQ(planner.Plan(head).status, 503);
  EXPECT_EQ(planner.Plan(flag).status, 503);
}

TEST(MirrorProtocolTest, ParsesRequestLogLinesOfBothMirrorKinds) {
  testfarm::RequestRecord record;
  ASSERT_TRUE(testfarm::ParseRequestLine("GET /download/a.exe \"bytes=0-99\" 206 100", &record));
  EXPECT_EQ(record.method, "GET");
  EXPECT_EQ(record.path, "/download/a.exe");
  EXPECT_EQ(record.range, "bytes=0-99");
  EXPECT_EQ(record.status, 206);
  EXPECT_EQ(record.body_bytes, 100u);
  // The record is reused, so the dash also shows that the range of the previous line was
  // overwritten.
  ASSERT_TRUE(testfarm::ParseRequestLine("HEAD /flag.php \"-\" 200 0", &record));
  EXPECT_EQ(record.range, "-");
  // In turn: an empty line, no range field, a status that is not a number, and a line without
  // method and path.
  for (const char* bad : {"", "GET /x 200 1", "GET /x \"-\" ok 1", "\"-\" 200 1"})
    EXPECT_FALSE(testfarm::ParseRequestLine(bad, &record)) << bad;
}

}  // namespace
}  // namespace testfarm_test
