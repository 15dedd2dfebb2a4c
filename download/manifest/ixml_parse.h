#pragma once
// An XML attribute store addressed by dot-separated key paths.
//
// Key paths: "a.b.c" names element c under b under a, counted from the
// (unnamed) document root. For the attribute operations the last component is
// an attribute name: ".<xmlattr>" is inserted before the last dot, so
// "download.size" is attribute `size` of element `download`; a path without a
// dot gets no insertion and names an element of the root. Where a name occurs
// more than once, the first element with that name is used.
//
// Results: 1 success, 0 failure unless an operation says otherwise. No
// operation throws: errors of the tree or of number conversion become a
// failure result.
//
// Threads: a store is not synchronised. One thread at a time may use it; the
// engine makes its own store per load, so stores are never shared.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <boost/property_tree/ptree.hpp>

#include "download/core/hresult.h"

// What a failed read leaves in its output (a stored value equal to one of these
// also counts as missing).
constexpr uint32_t kXmlUIntReadFailed = 999999;
constexpr uint64_t kXmlUInt64ReadFailed = 999999;
constexpr int32_t kXmlIntReadFailed = -9999999;
constexpr float kXmlFloatReadFailed = -99999.9f;
constexpr const char kXmlStringReadFailed[] = "{__see_it_is_read_string_failed_}";

class IXMLParse {
 public:
  using AttributeMap = std::map<std::string, std::string>;

  virtual ~IXMLParse() = default;

  // A new store with a copy of the tree, the path and the loaded flag; empty
  // when no copy could be made.
  virtual std::shared_ptr<IXMLParse> Clone() const = 0;

  // Element path; the attribute `key` of every child element named "item", in
  // order. Fails when the element is missing or an item's key is unreadable.
  virtual int ReadFloatList(const std::string& path, std::vector<float>* values) = 0;
  virtual int ReadUIntList(const std::string& path, std::vector<uint32_t>* values) = 0;
  virtual int ReadStringList(const std::string& path, std::vector<std::string>* values) = 0;

  // Attribute path. Unsigned and integer reads fail when the value is missing,
  // unparsable (including out of range) or equal to their sentinel. A float
  // read never fails for a missing value: it reads as kXmlFloatReadFailed.
  virtual int ReadUInt64(const std::string& path, uint64_t* value) = 0;
  virtual int ReadUInt(const std::string& path, uint32_t* value) = 0;
  virtual int ReadFloat(const std::string& path, float* value) = 0;
  virtual int ReadInt(const std::string& path, int32_t* value) = 0;
  virtual int ReadString(const std::string& path, std::string* value) = 0;

  // Element path; replaces every child named "item" by one "item" per value,
  // carrying it in attribute `key`. Creates the element when it is missing.
  virtual int WriteFloatList(const std::string& path, const std::vector<float>& values) = 0;
  virtual int WriteUIntList(const std::string& path, const std::vector<uint32_t>& values) = 0;
  virtual int WriteStringList(const std::string& path, const std::vector<std::string>& values) = 0;

  // Attribute path; stores the value, creating elements as needed.
  virtual int WriteUInt64(const std::string& path, uint64_t value) = 0;
  virtual int WriteInt(const std::string& path, int32_t value) = 0;
  virtual int WriteFloat(const std::string& path, float value) = 0;
  virtual int WriteUInt(const std::string& path, uint32_t value) = 0;
  virtual int WriteString(const std::string& path, const std::string& value) = 0;

  // Attribute path; overwrite when the attribute exists, else create it.
  virtual int SetUInt64(const std::string& path, uint64_t value) = 0;
  virtual int SetInt(const std::string& path, int32_t value) = 0;
  // Element path; makes sure the element exists, then writes the list.
  virtual int SetFloatList(const std::string& path, const std::vector<float>& values) = 0;
  virtual int SetUIntList(const std::string& path, const std::vector<uint32_t>& values) = 0;
  virtual int SetStringList(const std::string& path, const std::vector<std::string>& values) = 0;
  // Attribute path; overwrite when it exists, else create.
  virtual int SetFloat(const std::string& path, float value) = 0;
  virtual int SetUInt(const std::string& path, uint32_t value) = 0;
  virtual int SetString(const std::string& path, const std::string& value) = 0;
  // The same on the element path as given: the element's own text.
  virtual int SetElementFloat(const std::string& path, float value) = 0;
  virtual int SetElementUInt(const std::string& path, uint32_t value) = 0;
  virtual int SetElementString(const std::string& path, const std::string& value) = 0;

  // Attribute path, then `Delete`.
  virtual int DeleteAttribute(const std::string& path) = 0;
  // Removes the node the path names from its parent; success also when there
  // was nothing to remove.
  virtual int Delete(const std::string& path) = 0;

  // Parses `length` bytes as XML (whitespace trimmed) and replaces the tree;
  // on a parse error the tree stays as it was and the result is 0.
  virtual int LoadFromMemory(const char* text, size_t length) = 0;
  // Reads the whole file (binary) and parses it; on success remembers the path
  // and sets the loaded flag. A missing or unreadable file leaves both as they
  // were.
  virtual int LoadFromFile(const std::wstring& path) = 0;
  virtual bool IsLoaded() const = 0;

  // `SaveAs` to the remembered path.
  virtual HResult Save() = 0;
  // UTF-8 XML, one tab per indentation level. 1 written, kE_FAIL when the file
  // cannot be opened, 0 when writing failed.
  virtual HResult SaveAs(const std::wstring& path) = 0;

  // The tree itself, for callers that need more than paths.
  virtual boost::property_tree::ptree& Root() = 0;

  // Element path (no attribute rule): all attributes of the element as a map;
  // fails when the element is missing.
  virtual int ReadElementAttributes(const std::string& path, AttributeMap* attributes) = 0;
  // Element path: creates the element when missing and sets each attribute.
  virtual int WriteElementAttributes(const std::string& path, const AttributeMap& attributes) = 0;
};

// Makes an `XMLParse` store. kS_OK with the store in `*store`, or kE_FAIL (and
// an empty pointer) when none could be made.
HResult CreateXMLParse(std::shared_ptr<IXMLParse>* store);
