/*
 * Exercises the XML store behind IXMLParse: path translation, typed reads and writes, deletion,
 * lists, loading, saving and cloning. A test gets a store from CreateXMLParse, fills it from
 * memory, from a file or through its writers, then checks it through the readers or directly on
 * the tree that Root() returns. Typed reads and writes take a dotted path whose last part names an
 * attribute, while the element setters and Delete take it as an element. Calls answer 1 for
 * success and 0 for failure, apart from creation and failed saves, which use kS_OK and kE_FAIL.
 * Failed loads must leave the earlier tree in place.
 */
#include "download/manifest/xml_parse.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/download/temp_dir.h"

namespace {

// Loads through LoadFromMemory, so the store it returns has no file path and IsLoaded() stays
// false; tests that need either must load from a file. The checks are EXPECT because gtest's
// ASSERT macros can't be used in a function that returns a value. A refused document is printed
// with the failure.
std::shared_ptr<IXMLParse> StoreFrom(const std::string& xml) {
  std::shared_ptr<IXMLParse> store;
  EXPECT_EQ(CreateXMLParse(&store), kS_OK);
  EXPECT_EQ(store->LoadFromMemory(xml.data(), xml.size()), 1) << xml;
  return store;
}

// The tree is a Boost property tree, which keeps an element's attributes under a child named
// <xmlattr>. The split is at the last dot: "download.url.item_3.value" becomes the element
// download.url.item_3 plus the attribute value. With no dot there is no element to own an
// attribute, so the path comes back unchanged.
TEST(XmlAttributePath, InsertsXmlattrBeforeTheLastDot) {
  struct Case {
    const char* path;
    const char* node;
  } cases[] = {
      {"download.size", "download.<xmlattr>.size"},
      {"download.url.item_3.value", "download.url.item_3.<xmlattr>.value"},
      {"download", "download"},  // no dot: an element of the root
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(XmlAttributePath(c.path), c.node) << c.path;
}

// Here size exists both as an attribute (7) and as a child element (99), so a read that resolved
// the path as plain elements would give 99. "top" has no dot and therefore reads the element's
// text.
TEST(XmlAttributePath, AddressesAttributeOfTheNamedElement) {
  auto store = StoreFrom("<download size=\"7\"><size>99</size></download><top>text</top>");
  int32_t size = 0;
  EXPECT_EQ(store->ReadInt("download.size", &size), 1);
  EXPECT_EQ(size, 7);  // the attribute, not the child element of the same name
  std::string top;
  EXPECT_EQ(store->ReadString("top", &top), 1);
  EXPECT_EQ(top, "text");
}

// A new store counts as not loaded, and a null output pointer is answered with kE_FAIL instead of
// being written through.
TEST(CreateXMLParse, MakesAStoreOrReportsFailure) {
  std::shared_ptr<IXMLParse> store;
  EXPECT_EQ(CreateXMLParse(&store), kS_OK);
  ASSERT_NE(store, nullptr);
  EXPECT_FALSE(store->IsLoaded());
  EXPECT_EQ(CreateXMLParse(nullptr), kE_FAIL);
}

// One document with a value of every interesting shape, read by every kind.
const char kValues[] =
    "<v int=\"42\" neg=\"-5\" int_sentinel=\"-9999999\" text=\"abc\" trailing=\"12abc\" big=\"2147483648\""
    " max=\"2147483647\" uint=\"4000000000\" uint_sentinel=\"999999\" u64=\"60939784123\""
    " float=\"1.5\" str=\"hello\" empty=\"\" str_sentinel=\"{__see_it_is_read_string_failed_}\"/>";

// A failed read returns 0 and also stores the sentinel in the output. A document that really holds
// the sentinel's value can't be told from a failure, so int_sentinel fails too. The whole text
// must be a number: "12abc" isn't read as 12. 2147483647 is the largest value that fits, and one
// more fails.
TEST(XMLParseRead, IntegerReadsFailOnMissingUnparsableOrSentinel) {
  auto store = StoreFrom(kValues);
  struct Case {
    const char* path;
    int ok;
    int32_t value;
  } cases[] = {
      {"v.int", 1, 42},
      {"v.neg", 1, -5},
      {"v.max", 1, 2147483647},
      {"v.int_sentinel", 0, kXmlIntReadFailed},
      {"v.missing", 0, kXmlIntReadFailed},
      {"v.text", 0, kXmlIntReadFailed},
      {"v.trailing", 0, kXmlIntReadFailed},
      {"v.big", 0, kXmlIntReadFailed},  // beyond 32 bits signed
      {"nothing.at.all", 0, kXmlIntReadFailed},
  };
  for (const Case& c : cases) {
    // Starts at 0, a value no row expects, so a read that failed without storing the sentinel
    // would be noticed.
    int32_t value = 0;
    EXPECT_EQ(store->ReadInt(c.path, &value), c.ok) << c.path;
    EXPECT_EQ(value, c.value) << c.path;
  }
}

// 4000000000 is too large for ReadInt's signed type but fits in 32 unsigned bits, whose limit is
// 4294967295; 60939784123 doesn't fit and must fail rather than wrap.
TEST(XMLParseRead, UnsignedReadsFailOnMissingUnparsableOrSentinel) {
  auto store = StoreFrom(kValues);
  struct Case {
    const char* path;
    int ok;
    uint32_t value;
  } cases[] = {
      {"v.uint", 1, 4000000000u},
      {"v.int", 1, 42},
      {"v.uint_sentinel", 0, kXmlUIntReadFailed},
      {"v.missing", 0, kXmlUIntReadFailed},
      {"v.text", 0, kXmlUIntReadFailed},
      {"v.u64", 0, kXmlUIntReadFailed},  // beyond 32 bits
  };
  for (const Case& c : cases) {
    uint32_t value = 0;
    EXPECT_EQ(store->ReadUInt(c.path, &value), c.ok) << c.path;
    EXPECT_EQ(value, c.value) << c.path;
  }
  // The 64-bit read accepts the number that the 32-bit read refused. The attribute holding 999999
  // fails here as well, so that value can't be stored and read back at either width.
  struct Case64 {
    const char* path;
    int ok;
    uint64_t value;
  } cases64[] = {
      {"v.u64", 1, 60939784123ull},
      {"v.uint_sentinel", 0, kXmlUInt64ReadFailed},
      {"v.missing", 0, kXmlUInt64ReadFailed},
      {"v.text", 0, kXmlUInt64ReadFailed},
  };
  for (const Case64& c : cases64) {
    uint64_t value = 0;
    EXPECT_EQ(store->ReadUInt64(c.path, &value), c.ok) << c.path;
    EXPECT_EQ(value, c.value) << c.path;
  }
}

// Unlike the integer and string reads, ReadFloat returns 1 even when the attribute is missing or
// isn't a number. A caller has to compare the value with kXmlFloatReadFailed to notice. Exact
// comparison works since 1.5 has an exact binary form.
TEST(XMLParseRead, FloatReadsSucceedWithSentinelForMissingOrUnparsable) {
  auto store = StoreFrom(kValues);
  struct Case {
    const char* path;
    float value;
  } cases[] = {{"v.float", 1.5f}, {"v.missing", kXmlFloatReadFailed}, {"v.text", kXmlFloatReadFailed}};
  for (const Case& c : cases) {
    float value = 0;
    EXPECT_EQ(store->ReadFloat(c.path, &value), 1) << c.path;
    EXPECT_EQ(value, c.value) << c.path;
  }
}

// An attribute that is present but empty is a successful read of "", distinct from a missing one,
// which fails and stores the sentinel text. As with integers, a document holding that very text
// reads as a failure.
TEST(XMLParseRead, StringReadsFailOnMissingOrSentinel) {
  auto store = StoreFrom(kValues);
  struct Case {
    const char* path;
    int ok;
    const char* value;
  } cases[] = {
      {"v.str", 1, "hello"},
      {"v.empty", 1, ""},
      {"v.str_sentinel", 0, kXmlStringReadFailed},
      {"v.missing", 0, kXmlStringReadFailed},
  };
  for (const Case& c : cases) {
    std::string value;
    EXPECT_EQ(store->ReadString(c.path, &value), c.ok) << c.path;
    EXPECT_EQ(value, c.value) << c.path;
  }
}

// The attributes named here exist, so the scalar and string reads fail because of the null pointer
// and not because of a missing value.
TEST(XMLParseRead, NullOutputFailsWithoutCrashing) {
  auto store = StoreFrom(kValues);
  EXPECT_EQ(store->ReadInt("v.int", nullptr), 0);
  EXPECT_EQ(store->ReadString("v.str", nullptr), 0);
  EXPECT_EQ(store->ReadUInt("v.uint", nullptr), 0);
  EXPECT_EQ(store->ReadFloatList("v", nullptr), 0);
}

// Starts from an empty store, so the first write has to create both a and b, and the later ones
// must reuse them. The string holds markup characters to show that the tree keeps them as they
// are; escaping belongs to saving.
TEST(XMLParseWrite, EveryKindRoundTripsAndCreatesElements) {
  std::shared_ptr<IXMLParse> store;
  ASSERT_EQ(CreateXMLParse(&store), kS_OK);
  EXPECT_EQ(store->WriteUInt64("a.b.u64", 60939784123ull), 1);
  EXPECT_EQ(store->WriteInt("a.b.int", -17), 1);
  EXPECT_EQ(store->WriteFloat("a.b.float", 2.25f), 1);
  EXPECT_EQ(store->WriteUInt("a.b.uint", 4000000000u), 1);
  EXPECT_EQ(store->WriteString("a.b.text", "x & <y>"), 1);

  uint64_t u64 = 0;
  int32_t i = 0;
  float f = 0;
  uint32_t u = 0;
  std::string s;
  EXPECT_EQ(store->ReadUInt64("a.b.u64", &u64), 1);
  EXPECT_EQ(store->ReadInt("a.b.int", &i), 1);
  EXPECT_EQ(store->ReadFloat("a.b.float", &f), 1);
  EXPECT_EQ(store->ReadUInt("a.b.uint", &u), 1);
  EXPECT_EQ(store->ReadString("a.b.text", &s), 1);
  EXPECT_EQ(u64, 60939784123ull);
  EXPECT_EQ(i, -17);
  EXPECT_EQ(f, 2.25f);
  EXPECT_EQ(u, 4000000000u);
  EXPECT_EQ(s, "x & <y>");
  // The values are attributes of element b.
  EXPECT_EQ(store->Root().get<std::string>("a.b.<xmlattr>.int"), "-17");
}

// A property tree can hold several children with the same key, so reading back 2 isn't enough: the
// count of 1 shows that the old value was replaced and no second b was added.
TEST(XMLParseWrite, WriteOverwritesTheExistingValue) {
  auto store = StoreFrom("<a b=\"1\"/>");
  EXPECT_EQ(store->WriteInt("a.b", 2), 1);
  EXPECT_EQ(store->Root().get_child("a.<xmlattr>").count("b"), 1u);
  EXPECT_EQ(store->Root().get<int>("a.<xmlattr>.b"), 2);
}

// Five attributes exist beforehand and must be replaced. "a.created" lacks only its attribute,
// while "other.i" lacks its element too, so both levels of creation are covered.
TEST(XMLParseSet, OverwritesWhenPresentAndCreatesOtherwise) {
  auto store = StoreFrom("<a s=\"old\" i=\"1\" u=\"1\" f=\"1\" l=\"1\"/>");
  EXPECT_EQ(store->SetString("a.s", "new"), 1);
  EXPECT_EQ(store->SetInt("a.i", -2), 1);
  EXPECT_EQ(store->SetUInt("a.u", 3), 1);
  EXPECT_EQ(store->SetFloat("a.f", 4.5f), 1);
  EXPECT_EQ(store->SetUInt64("a.l", 5), 1);
  EXPECT_EQ(store->SetString("a.created", "yes"), 1);
  EXPECT_EQ(store->SetInt("other.i", 9), 1);

  // A reference into the store's tree, not a copy, so it has to be taken after the setters and
  // used before anything else changes the tree.
  const auto& attributes = store->Root().get_child("a.<xmlattr>");
  for (const char* name : {"s", "i", "u", "f", "l", "created"}) EXPECT_EQ(attributes.count(name), 1u) << name;
  EXPECT_EQ(attributes.get<std::string>("s"), "new");
  EXPECT_EQ(attributes.get<int>("i"), -2);
  EXPECT_EQ(attributes.get<unsigned>("u"), 3u);
  EXPECT_EQ(attributes.get<float>("f"), 4.5f);
  EXPECT_EQ(attributes.get<uint64_t>("l"), 5u);
  EXPECT_EQ(attributes.get<std::string>("created"), "yes");
  EXPECT_EQ(store->Root().get<int>("other.<xmlattr>.i"), 9);
}

// For these setters the last path part is a child element: "a.s" is the text of <s> inside <a>,
// not an attribute of a. Setting it twice must leave one <s> with the second text.
TEST(XMLParseSet, ElementSettersWriteTheElementText) {
  std::shared_ptr<IXMLParse> store;
  ASSERT_EQ(CreateXMLParse(&store), kS_OK);
  EXPECT_EQ(store->SetElementString("a.s", "text"), 1);
  EXPECT_EQ(store->SetElementUInt("a.u", 7), 1);
  EXPECT_EQ(store->SetElementFloat("a.f", 0.5f), 1);
  EXPECT_EQ(store->SetElementString("a.s", "again"), 1);
  EXPECT_EQ(store->Root().get_child("a").count("s"), 1u);
  EXPECT_EQ(store->Root().get<std::string>("a.s"), "again");
  EXPECT_EQ(store->Root().get<unsigned>("a.u"), 7u);
  EXPECT_EQ(store->Root().get<float>("a.f"), 0.5f);
}

// DeleteAttribute takes the last path part as an attribute, Delete as an element. Both return 1
// when there is nothing to remove, so the result doesn't tell whether a node was there.
TEST(XMLParseDelete, RemovesTheNamedNodeOnly) {
  auto store = StoreFrom("<a x=\"1\" y=\"2\"><item/><item k=\"second\"/></a><b/>");
  EXPECT_EQ(store->DeleteAttribute("a.x"), 1);
  int32_t value = 0;
  EXPECT_EQ(store->ReadInt("a.x", &value), 0);
  EXPECT_EQ(store->ReadInt("a.y", &value), 1);

  EXPECT_EQ(store->Delete("a.item"), 1);  // the first of two
  EXPECT_EQ(store->Root().get_child("a").count("item"), 1u);
  std::string k;
  // A path follows the first child of a given name. Before the deletion that was the item without
  // k; now the second item is the first, so its k can be reached.
  EXPECT_EQ(store->ReadString("a.item.k", &k), 1);
  EXPECT_EQ(k, "second");

  EXPECT_EQ(store->Delete("b"), 1);  // no dot: an element of the root
  EXPECT_FALSE(store->Root().get_child_optional("b"));
  EXPECT_EQ(store->Delete("not.there"), 1);
  EXPECT_EQ(store->DeleteAttribute("a.not_there"), 1);
}

// The empty string in the middle must come back as an item of its own, in its place, and
// 4000000000 must survive although it exceeds the signed range. The floats have exact binary
// forms, so the lists can be compared directly.
TEST(XMLParseList, EveryKindRoundTrips) {
  std::shared_ptr<IXMLParse> store;
  ASSERT_EQ(CreateXMLParse(&store), kS_OK);
  const std::vector<float> floats = {1.5f, -2.25f, 0.0f};
  const std::vector<uint32_t> uints = {0, 7, 4000000000u};
  const std::vector<std::string> strings = {"a", "", "c d"};
  EXPECT_EQ(store->WriteFloatList("lists.f", floats), 1);
  EXPECT_EQ(store->WriteUIntList("lists.u", uints), 1);
  EXPECT_EQ(store->WriteStringList("lists.s", strings), 1);

  std::vector<float> f;
  std::vector<uint32_t> u;
  std::vector<std::string> s;
  EXPECT_EQ(store->ReadFloatList("lists.f", &f), 1);
  EXPECT_EQ(store->ReadUIntList("lists.u", &u), 1);
  EXPECT_EQ(store->ReadStringList("lists.s", &s), 1);
  EXPECT_EQ(f, floats);
  EXPECT_EQ(u, uints);
  EXPECT_EQ(s, strings);
}

// A list is stored as item children, each with its value in a key attribute. Writing drops both
// old items, even though another element sits between them, and leaves that element and the list's
// own attribute alone.
TEST(XMLParseList, WriteReplacesItemsAndKeepsOtherChildren) {
  auto store = StoreFrom("<l keep=\"1\"><item key=\"old1\"/><other/><item key=\"old2\"/></l>");
  EXPECT_EQ(store->WriteStringList("l", {"new"}), 1);
  std::vector<std::string> items;
  EXPECT_EQ(store->ReadStringList("l", &items), 1);
  EXPECT_EQ(items, std::vector<std::string>{"new"});
  EXPECT_TRUE(store->Root().get_child_optional("l.other"));
  EXPECT_EQ(store->Root().get<int>("l.<xmlattr>.keep"), 1);
}

// The path of a list names the element that holds the items, although scalar setters such as
// SetInt take the last part as an attribute.
TEST(XMLParseList, SettersCreateTheElementAndStoreTheList) {
  std::shared_ptr<IXMLParse> store;
  ASSERT_EQ(CreateXMLParse(&store), kS_OK);
  EXPECT_EQ(store->SetFloatList("a.f", {1.0f, 2.0f}), 1);
  EXPECT_EQ(store->SetUIntList("a.u", {3, 4}), 1);
  EXPECT_EQ(store->SetStringList("a.s", {"5"}), 1);
  std::vector<float> f;
  std::vector<uint32_t> u;
  std::vector<std::string> s;
  EXPECT_EQ(store->ReadFloatList("a.f", &f), 1);
  EXPECT_EQ(store->ReadUIntList("a.u", &u), 1);
  EXPECT_EQ(store->ReadStringList("a.s", &s), 1);
  EXPECT_EQ(f, (std::vector<float>{1.0f, 2.0f}));
  EXPECT_EQ(u, (std::vector<uint32_t>{3, 4}));
  EXPECT_EQ(s, std::vector<std::string>{"5"});
  // No stray attribute on the parent.
  EXPECT_FALSE(store->Root().get_child_optional("a.<xmlattr>"));
}

// One bad item fails the whole read: "x" is no number, and the item in m has no key at all. An
// element without items is a valid empty list, while a missing element is a failure.
TEST(XMLParseList, ReadFailsForMissingElementOrUnreadableItem) {
  auto store = StoreFrom("<l><item key=\"x\"/></l><m><item/></m><empty/>");
  // Filled beforehand to show that a failed read empties the output and leaves no old values
  // behind.
  std::vector<uint32_t> values = {1};
  EXPECT_EQ(store->ReadUIntList("missing", &values), 0);
  EXPECT_TRUE(values.empty());
  EXPECT_EQ(store->ReadUIntList("l", &values), 0);
  std::vector<std::string> texts;
  EXPECT_EQ(store->ReadStringList("m", &texts), 0);
  EXPECT_EQ(store->ReadStringList("empty", &texts), 1);
  EXPECT_TRUE(texts.empty());
}

// The second write merges: a changes to "2" while "b.c" and d stay. The name "b.c" also shows that
// attribute names are taken whole here and aren't split at the dot as paths are.
TEST(XMLParseElementAttributes, RoundTripAllAttributesOfAnElement) {
  std::shared_ptr<IXMLParse> store;
  ASSERT_EQ(CreateXMLParse(&store), kS_OK);
  const IXMLParse::AttributeMap written = {{"a", "1"}, {"b.c", "dotted"}, {"d", ""}};
  EXPECT_EQ(store->WriteElementAttributes("root.element", written), 1);
  EXPECT_EQ(store->WriteElementAttributes("root.element", {{"a", "2"}}), 1);
  IXMLParse::AttributeMap read;
  EXPECT_EQ(store->ReadElementAttributes("root.element", &read), 1);
  IXMLParse::AttributeMap expected = written;
  expected["a"] = "2";
  EXPECT_EQ(read, expected);
  EXPECT_EQ(store->ReadElementAttributes("root.missing", &read), 0);
}

// Runs of whitespace inside the text shrink as well as those at its ends: the three spaces between
// the words become one.
TEST(XMLParseLoad, TrimsWhitespaceAroundText) {
  auto store = StoreFrom("<?xml version=\"1.0\"?>\n<a>\n\t  some   text \n</a>");
  EXPECT_EQ(store->Root().get<std::string>("a"), "some text");
  EXPECT_FALSE(store->IsLoaded());  // only a file load sets the flag
}

// The samples cover an unfinished tag, wrong or unfinished closing tags, an unquoted attribute
// value and a closing tag with nothing open. The earlier document must still be readable after all
// of them, and a null buffer is refused even with a non-zero length.
TEST(XMLParseLoad, ParseErrorFailsAndKeepsTheTree) {
  auto store = StoreFrom("<keep v=\"1\"/>");
  for (std::string broken : {"<download size='1'", "<a></b", "<a b=1/>", "</a>", "<a><b></a>"}) {
    EXPECT_EQ(store->LoadFromMemory(broken.data(), broken.size()), 0) << broken;
  }
  EXPECT_EQ(store->Root().get<int>("keep.<xmlattr>.v"), 1);
  EXPECT_EQ(store->LoadFromMemory(nullptr, 5), 0);
}

TEST(XMLParseLoad, RejectsNestingBeyondTheBoundWithoutRecursing) {
  // Builds a document whose depth equals the argument: nested(2) is "<a><a></a></a>".
  auto nested = [](int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += "<a>";
    for (int i = 0; i < depth; ++i) text += "</a>";
    return text;
  };
  std::shared_ptr<IXMLParse> store;
  ASSERT_EQ(CreateXMLParse(&store), kS_OK);
  // The bound is inclusive: a depth of exactly kXmlMaxNestingDepth loads, and one level more is
  // refused.
  std::string deepest_allowed = nested(kXmlMaxNestingDepth);
  EXPECT_EQ(store->LoadFromMemory(deepest_allowed.data(), deepest_allowed.size()), 1);
  std::string too_deep = nested(kXmlMaxNestingDepth + 1);
  EXPECT_EQ(store->LoadFromMemory(too_deep.data(), too_deep.size()), 0);
  // Deep enough to overflow a thread stack if it were parsed.
  std::string hostile = nested(200000);
  EXPECT_EQ(store->LoadFromMemory(hostile.data(), hostile.size()), 0);
  // A declaration's internal subset may hold ">" and closing tags that the
  // parser skips; they must not hide real nesting.
  std::string disguised;
  // Each round opens two elements and quotes two closing tags inside the entity. A counter that
  // believed the quoted tags would end every round at 0, while the real depth reaches 40 x 2 = 80.
  // The bound must be below 80 for this to be refused, so raising it that far means more rounds
  // here.
  for (int i = 0; i < 40; ++i) disguised += "<a><a><!DOCTYPE d [ <!ENTITY e \"></a></a>\"> ]>";
  for (int i = 0; i < 80; ++i) disguised += "</a>";  // well-formed: only the depth can reject it
  EXPECT_EQ(store->LoadFromMemory(disguised.data(), disguised.size()), 0);
  // Self-closing elements and markup inside comments, CDATA, declarations and
  // attribute values do not nest.
  std::string flat = "<!DOCTYPE r [" + nested(100) + "]><r><!--" + nested(100) + "--><![CDATA[" + nested(100) +
                     "]]><x v=\"<a><a>\"/>";
  // A hundred siblings would reach a depth of 101 with r if self-closing tags were counted as left
  // open; their real depth is 2.
  for (int i = 0; i < 100; ++i) flat += "<b/>";
  flat += "</r>";
  EXPECT_EQ(store->LoadFromMemory(flat.data(), flat.size()), 1);
}

class XMLParseFileTest : public ::testing::Test {
 protected:
  // gtest builds a new fixture object for each test, so each test constructs its own TempDir.
  TempDir dir_{"xml-parse"};
};

// IsLoaded() reports that some file load has succeeded, not how the last one went. A failure
// leaves it false before the first good load and true after it.
TEST_F(XMLParseFileTest, MissingFileFailsAndKeepsTheLoadedFlag) {
  std::shared_ptr<IXMLParse> store;
  ASSERT_EQ(CreateXMLParse(&store), kS_OK);
  EXPECT_EQ(store->LoadFromFile(dir_.File("missing.xml").wstring()), 0);
  EXPECT_FALSE(store->IsLoaded());

  TempDir::Write(dir_.File("good.xml"), "<a v=\"1\"/>");
  EXPECT_EQ(store->LoadFromFile(dir_.File("good.xml").wstring()), 1);
  EXPECT_TRUE(store->IsLoaded());
  // Three ways to fail after a good load: no such file, a folder, and a file that doesn't parse.
  // Neither the flag nor the value v may change.
  EXPECT_EQ(store->LoadFromFile(dir_.File("missing.xml").wstring()), 0);
  EXPECT_EQ(store->LoadFromFile(dir_.path().wstring()), 0);  // a folder
  TempDir::Write(dir_.File("broken.xml"), "<a");
  EXPECT_EQ(store->LoadFromFile(dir_.File("broken.xml").wstring()), 0);
  EXPECT_TRUE(store->IsLoaded());
  int32_t v = 0;
  EXPECT_EQ(store->ReadInt("a.v", &v), 1);
  EXPECT_EQ(v, 1);
}

// The name holds a two-byte UTF-8 character, which must reach the file as the same bytes, and an
// ampersand, which must be escaped there and restored on loading.
TEST_F(XMLParseFileTest, SaveAsWritesTabIndentedUtf8AndLoadsBack) {
  std::shared_ptr<IXMLParse> store;
  ASSERT_EQ(CreateXMLParse(&store), kS_OK);
  store->WriteInt("download.size", 3);
  store->WriteString("download.name", "Pak\xC3\xA9t & co");
  store->WriteInt("download.url.size", 1);
  store->WriteString("download.url.item_0.value", "http://127.0.0.2/download/p?a=1&b=2");
  const std::filesystem::path file = dir_.File("saved.xml");
  EXPECT_EQ(store->SaveAs(file.wstring()), 1);

  // Compares the exact bytes: attributes in the order they were written, one tab per level,
  // childless elements self-closed, and a final newline.
  EXPECT_EQ(TempDir::Read(file),
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
            "<download size=\"3\" name=\"Pak\xC3\xA9t &amp; co\">\n"
            "\t<url size=\"1\">\n"
            "\t\t<item_0 value=\"http://127.0.0.2/download/p?a=1&amp;b=2\"/>\n"
            "\t</url>\n"
            "</download>\n");

  std::shared_ptr<IXMLParse> loaded;
  ASSERT_EQ(CreateXMLParse(&loaded), kS_OK);
  ASSERT_EQ(loaded->LoadFromFile(file.wstring()), 1);
  EXPECT_TRUE(loaded->IsLoaded());
  // Whole trees are compared, so the line breaks and tabs added for indentation must not come back
  // as element text.
  EXPECT_EQ(loaded->Root(), store->Root());

  // Save goes back to the file it was loaded from.
  loaded->WriteInt("download.size", 4);
  EXPECT_EQ(loaded->Save(), 1);
  std::shared_ptr<IXMLParse> again;
  ASSERT_EQ(CreateXMLParse(&again), kS_OK);
  ASSERT_EQ(again->LoadFromFile(file.wstring()), 1);
  int32_t size = 0;
  EXPECT_EQ(again->ReadInt("download.size", &size), 1);
  EXPECT_EQ(size, 4);
}

// SaveAs doesn't create the missing folder. Failure here is kE_FAIL, not the 0 that failed reads
// and loads return, so the two need different checks.
TEST_F(XMLParseFileTest, SaveAsReportsAFileThatCannotBeOpened) {
  auto store = StoreFrom("<a/>");
  EXPECT_EQ(store->SaveAs(dir_.File("no-such-folder").wstring() + L"/x.xml"), kE_FAIL);
  EXPECT_EQ(store->Save(), kE_FAIL);  // loaded from memory: no path to save to
}

// The copy is changed and saved while the original stays in use: its tree must still hold 1,
// although the file they share by path now holds 2.
TEST_F(XMLParseFileTest, CloneCopiesTreePathAndFlag) {
  TempDir::Write(dir_.File("c.xml"), "<a v=\"1\"/>");
  std::shared_ptr<IXMLParse> store;
  ASSERT_EQ(CreateXMLParse(&store), kS_OK);
  ASSERT_EQ(store->LoadFromFile(dir_.File("c.xml").wstring()), 1);
  std::shared_ptr<IXMLParse> copy = store->Clone();
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->IsLoaded());
  copy->WriteInt("a.v", 2);
  EXPECT_EQ(store->Root().get<int>("a.<xmlattr>.v"), 1);  // independent trees
  EXPECT_EQ(copy->Save(), 1);                             // same path
  EXPECT_NE(TempDir::Read(dir_.File("c.xml")).find("v=\"2\""), std::string::npos);
}

}  // namespace
