#pragma once
// `XMLParse`: the IXMLParse store on a Boost property tree. Attributes live
// under the child "<xmlattr>" of their element, as the tree's XML reader and
// writer keep them.
//
// Threads: as IXMLParse, one thread at a time per store.
#include <string>

#include "download/manifest/ixml_parse.h"

class XMLParse final : public IXMLParse {
 public:
  XMLParse() = default;
  XMLParse(const XMLParse&) = default;
  XMLParse& operator=(const XMLParse&) = default;
  ~XMLParse() override = default;

  std::shared_ptr<IXMLParse> Clone() const override;

  int ReadFloatList(const std::string& path, std::vector<float>* values) override;
  int ReadUIntList(const std::string& path, std::vector<uint32_t>* values) override;
  int ReadStringList(const std::string& path, std::vector<std::string>* values) override;
  int ReadUInt64(const std::string& path, uint64_t* value) override;
  int ReadUInt(const std::string& path, uint32_t* value) override;
  int ReadFloat(const std::string& path, float* value) override;
  int ReadInt(const std::string& path, int32_t* value) override;
  int ReadString(const std::string& path, std::string* value) override;

  int WriteFloatList(const std::string& path, const std::vector<float>& values) override;
  int WriteUIntList(const std::string& path, const std::vector<uint32_t>& values) override;
  int WriteStringList(const std::string& path, const std::vector<std::string>& values) override;
  int WriteUInt64(const std::string& path, uint64_t value) override;
  int WriteInt(const std::string& path, int32_t value) override;
  int WriteFloat(const std::string& path, float value) override;
  int WriteUInt(const std::string& path, uint32_t value) override;
  int WriteString(const std::string& path, const std::string& value) override;

  int SetUInt64(const std::string& path, uint64_t value) override;
  int SetInt(const std::string& path, int32_t value) override;
  int SetFloatList(const std::string& path, const std::vector<float>& values) override;
  int SetUIntList(const std::string& path, const std::vector<uint32_t>& values) override;
  int SetStringList(const std::string& path, const std::vector<std::string>& values) override;
  int SetFloat(const std::string& path, float value) override;
  int SetUInt(const std::string& path, uint32_t value) override;
  int SetString(const std::string& path, const std::string& value) override;
  int SetElementFloat(const std::string& path, float value) override;
  int SetElementUInt(const std::string& path, uint32_t value) override;
  int SetElementString(const std::string& path, const std::string& value) override;

  int DeleteAttribute(const std::string& path) override;
  int Delete(const std::string& path) override;

  int LoadFromMemory(const char* text, size_t length) override;
  int LoadFromFile(const std::wstring& path) override;
  bool IsLoaded() const override;
  HResult Save() override;
  HResult SaveAs(const std::wstring& path) override;
  boost::property_tree::ptree& Root() override;

  int ReadElementAttributes(const std::string& path, AttributeMap* attributes) override;
  int WriteElementAttributes(const std::string& path, const AttributeMap& attributes) override;

 private:
  bool Exists(const std::string& node_path) const;
  // The typed Set operations of attributes: overwrite through `write` when
  // the attribute exists, else add it.
  template <typename T>
  int SetAttribute(const std::string& path, const T& value, int (XMLParse::*write)(const std::string&, T));

  boost::property_tree::ptree tree_;
  std::wstring path_;    // file the store was loaded from; empty when loaded from memory
  bool loaded_ = false;  // set only by a successful LoadFromFile
};

// The node path an attribute path names: ".<xmlattr>" inserted before the last
// dot ("download.size" -> "download.<xmlattr>.size"); a path without a dot is
// returned unchanged.
std::string XmlAttributePath(const std::string& path);

// The document text SaveAs writes: an XML declaration with encoding "utf-8",
// then the tree, one tab per indentation level. False when the tree cannot be
// written (e.g. a name that is not valid XML).
bool XmlDocumentText(const boost::property_tree::ptree& tree, std::string* text);

// Deepest element nesting LoadFromMemory accepts. The parser and the tree
// recurse once per level, so without a bound a hostile manifest (the ".cfg"
// route downloads one) could exhaust a thread's stack; real manifests nest
// three levels.
constexpr int kXmlMaxNestingDepth = 64;
