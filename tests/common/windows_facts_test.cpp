// The pure logic behind the Windows facts; the same on every platform.
#include <gtest/gtest.h>

#include <string>

#include "common/system/windows_facts.h"

namespace {

// A version and the answers expected from three functions. They follow separate rules, so a row's
// answers need not agree: 7.0 has no bit, is named "xp" and still counts as seven or later.
struct VersionCase {
  uint32_t major;
  uint32_t minor;
  uint32_t build;
  // One bit for each version group, or 0 where none fits, as for 6.4.
  uint32_t bit;
  const char* name;
  bool seven_or_later;
};

const VersionCase kVersionCases[] = {
    {10, 0, 22621, 64, "win11", true},
    {10, 0, 22000, 64, "win11", true},
    {10, 0, 21999, 32, "win10", true},
    {10, 0, 19045, 32, "win10", true},
    {10, 0, 0xF0004A65, 32, "win10", true},  // flag bits above the low 16 bits are ignored (19045)
    {10, 0, 0xF00055F0, 64, "win11", true},  // 22000 with flag bits
    {11, 0, 100, 32, "win10", true},
    {6, 3, 9600, 16, "win8.1", true},
    {6, 2, 9200, 8, "win8", true},
    {6, 1, 7601, 4, "win7", true},
    {6, 0, 6002, 2, "vista", false},
    {6, 4, 9841, 0, "unknown", true},
    {5, 1, 2600, 1, "xp", false},
    {5, 2, 3790, 1, "xp", false},
    {4, 0, 1381, 1, "xp", false},
    {0, 0, 0, 1, "xp", false},
    {7, 0, 0, 0, "xp", true},    // no such Windows; the name rules send every major but 6 and 10+ to "xp"
    {6, 1, 22000, 64, "win11", true},  // the build rule comes first
};

TEST(WindowsFactsTest, VersionBitNameAndSevenOrLater) {
  for (const VersionCase& c : kVersionCases) {
    SCOPED_TRACE(std::to_string(c.major) + "." + std::to_string(c.minor) + "." + std::to_string(c.build));
    EXPECT_EQ(WindowsVersionBit(c.major, c.minor, c.build), c.bit);
    // Compares characters; EXPECT_EQ on two C strings would compare their addresses.
    EXPECT_STREQ(WindowsVersionNameFor(c.major, c.minor, c.build), c.name);
    EXPECT_EQ(IsWindows7OrLaterVersion(c.major, c.minor), c.seven_or_later);
  }
}

TEST(WindowsFactsTest, SixtyFourBitArchitectures) {
  EXPECT_TRUE(IsArchitecture64Bit(kArchitectureAmd64));
  EXPECT_TRUE(IsArchitecture64Bit(kArchitectureIa64));
  EXPECT_FALSE(IsArchitecture64Bit(kArchitectureIntel));
  EXPECT_FALSE(IsArchitecture64Bit(kArchitectureArm64));
  EXPECT_FALSE(IsArchitecture64Bit(5));  // 32-bit ARM
  EXPECT_FALSE(IsArchitecture64Bit(0xFFFF));  // unknown
}

// The primary language is the low 10 bits of a language id: 0x0411 & 0x3FF = 0x11 = 17. The bits
// above tell regions apart, so 0x0407 and 0x0C07 both give 7.
TEST(WindowsFactsTest, PrimaryLanguage) {
  EXPECT_EQ(PrimaryLanguageOf(0x0409), 9);   // English (United States)
  EXPECT_EQ(PrimaryLanguageOf(0x0407), 7);   // German (Germany)
  EXPECT_EQ(PrimaryLanguageOf(0x0C07), 7);   // German (Austria)
  EXPECT_EQ(PrimaryLanguageOf(0x0411), 17);  // Japanese
  EXPECT_EQ(PrimaryLanguageOf(0x0804), 4);   // Chinese (PRC)
}

// Facts of an NT system on x64 with ntdll loaded and no real version set. For a reported 6.2 that
// state alone gives code 0, so such rows add WithRealVersion or WithoutNtdll.
OsVersionFacts Nt(uint32_t major, uint32_t minor, uint8_t product_type = kProductTypeWorkstation) {
  OsVersionFacts f;
  f.platform_id = 2;
  f.reported_major = major;
  f.reported_minor = minor;
  f.product_type = product_type;
  f.architecture = kArchitectureAmd64;
  f.ntdll_loaded = true;
  return f;
}

// Like the helpers below, it changes its own copy and returns it, so calls can be nested:
// WithRealVersion(Nt(6, 2), 6, 3) reports 6.2, is really 6.3 and gives 20.
OsVersionFacts WithRealVersion(OsVersionFacts f, uint32_t major, uint32_t minor) {
  f.real_version_known = true;
  f.real_major = major;
  f.real_minor = minor;
  return f;
}

// The service pack text separates releases with the same minor number: 4.0 gives 2 with " A" but 3
// with " B" or " C". The leading space is part of the text.
OsVersionFacts Windows9x(uint32_t minor, const wchar_t* service_pack) {
  OsVersionFacts f;
  f.platform_id = 1;
  f.reported_major = 4;
  f.reported_minor = minor;
  f.service_pack = service_pack;
  return f;
}

struct CodeCase {
  const char* what;
  OsVersionFacts facts;
  int code;
};

// The Windows product type VER_NT_SERVER; Nt sets the workstation type by default.
constexpr uint8_t kServer = 3;

// The flag decides for a 5.2 server, 11 without it and 12 with it; 6.1 servers get their code 15
// without it.
OsVersionFacts ServerR2(OsVersionFacts f) {
  f.server_r2 = true;
  return f;
}

// The architecture matters for a 5.2 workstation: x64 gives 10, Intel gives 11.
OsVersionFacts OnArchitecture(OsVersionFacts f, uint16_t architecture) {
  f.architecture = architecture;
  return f;
}

// Without ntdll the reported 6.2 is taken at its word, 18 for a workstation and 17 for a server.
OsVersionFacts WithoutNtdll(OsVersionFacts f) {
  f.ntdll_loaded = false;
  return f;
}

OsVersionFacts Platform(uint32_t id) {
  OsVersionFacts f;
  f.platform_id = id;
  return f;
}

// The real version counts when 6.2 is reported: a real 10.0 then gives 22, even for a server,
// while a reported 10.0 gives 0 although the real version is known.
TEST(WindowsFactsTest, VersionCodeTable) {
  const CodeCase cases[] = {
      {"Win32s", Platform(0), 1},
      {"95", Windows9x(0, L" A"), 2},
      {"95 OSR2 (B)", Windows9x(0, L" B"), 3},
      {"95 OSR2 (C)", Windows9x(0, L" C"), 3},
      {"98", Windows9x(10, L""), 4},
      {"98 SE", Windows9x(10, L" A"), 5},
      {"ME", Windows9x(90, L""), 6},
      {"unknown 9x", Windows9x(20, L""), 0},
      {"NT 4", Nt(4, 0), 7},
      {"NT 3.51", Nt(3, 51), 7},
      {"2000", Nt(5, 0), 8},
      {"XP", Nt(5, 1), 9},
      {"XP 64-Bit", Nt(5, 2), 10},
      {"Server 2003 on a workstation of another architecture", OnArchitecture(Nt(5, 2), kArchitectureIntel), 11},
      {"Server 2003", Nt(5, 2, kServer), 11},
      {"Server 2003 R2", ServerR2(Nt(5, 2, kServer)), 12},
      {"other 5.x", Nt(5, 3), 10},
      {"Vista", Nt(6, 0), 13},
      {"Server 2008", Nt(6, 0, kServer), 14},
      {"7", Nt(6, 1), 16},
      {"Server 2008 R2", Nt(6, 1, kServer), 15},
      {"8", WithRealVersion(Nt(6, 2), 6, 2), 18},
      {"8.1 reported as 6.2", WithRealVersion(Nt(6, 2), 6, 3), 20},
      {"10 reported as 6.2", WithRealVersion(Nt(6, 2), 10, 0), 22},
      {"11 reported as 6.2", WithRealVersion(Nt(6, 2, kServer), 10, 0), 22},
      {"unknown real version", WithRealVersion(Nt(6, 2), 6, 4), 0},
      {"ntdll without the export", Nt(6, 2), 0},
      {"no ntdll, workstation", WithoutNtdll(Nt(6, 2)), 18},
      {"no ntdll, server", WithoutNtdll(Nt(6, 2, kServer)), 17},
      {"10 reported as 10.0 (version lie lifted)", WithRealVersion(Nt(10, 0), 10, 0), 0},
      {"unknown platform", Platform(3), 0},
  };
  for (const CodeCase& c : cases) {
    EXPECT_EQ(OsVersionCodeFor(c.facts), c.code) << c.what;
  }
}

}  // namespace
