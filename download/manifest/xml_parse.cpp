#include "download/manifest/xml_parse.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <system_error>

#include <boost/property_tree/xml_parser.hpp>

#include "common/log/ilog.h"
#include "common/text/text_convert.h"

namespace {

namespace pt = boost::property_tree;

constexpr char kXmlAttr[] = "<xmlattr>";
constexpr char kListItem[] = "item";
constexpr char kListItemKey[] = "<xmlattr>.key";

// The position just past the first `terminator` at or after `from`, or the
// end of the text when there is none.
size_t SkipPast(const std::string& text, size_t from, const char* terminator) {
  size_t at = text.find(terminator, from);
  return at == std::string::npos ? text.size() : at + std::char_traits<char>::length(terminator);
}

// The end of an opening tag that starts at `from` (just after "<"), honouring
// quoted attribute values, which may hold ">".
size_t SkipOpeningTag(const std::string& text, size_t from, bool* self_closing) {
  char quote = 0;
  for (size_t i = from; i < text.size(); ++i) {
    char c = text[i];
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '>') {
      *self_closing = i > from && text[i - 1] == '/';
      return i + 1;
    }
  }
  *self_closing = false;
  return text.size();
}

// The end of a "<!DOCTYPE" declaration starting at `from` (just after
// "<!DOCTYPE"), skipped the way the parser skips it: its internal subset in
// square brackets may hold ">" and markup, so brackets are balanced first.
size_t SkipDoctype(const std::string& text, size_t from) {
  int brackets = 0;
  for (size_t i = from; i < text.size(); ++i) {
    char c = text[i];
    if (c == '[') {
      ++brackets;
    } else if (c == ']' && brackets > 0) {
      --brackets;
    } else if (c == '>' && brackets == 0) {
      return i + 1;
    }
  }
  return text.size();
}

bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// An upper bound of the element nesting the parser would reach. It skips the
// same constructs the parser skips (comments, CDATA, declarations,
// processing instructions) and counts anything else that opens with "<" as an
// element, so it may overestimate for malformed text but never underestimates.
int MaxNestingDepth(const std::string& text) {
  int depth = 0;
  int deepest = 0;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] != '<') {
      ++i;
      continue;
    }
    if (text.compare(i, 4, "<!--") == 0) {
      i = SkipPast(text, i + 4, "-->");
    } else if (text.compare(i, 9, "<![CDATA[") == 0) {
      i = SkipPast(text, i + 9, "]]>");
    } else if (text.compare(i, 2, "<?") == 0) {
      i = SkipPast(text, i + 2, "?>");
    } else if (text.compare(i, 9, "<!DOCTYPE") == 0 && i + 9 < text.size() && IsXmlSpace(text[i + 9])) {
      i = SkipDoctype(text, i + 9);
    } else if (text.compare(i, 2, "<!") == 0) {
      i = SkipPast(text, i + 2, ">");
    } else if (text.compare(i, 2, "</") == 0) {
      if (depth > 0) --depth;
      i = SkipPast(text, i + 2, ">");
    } else {
      bool self_closing = false;
      i = SkipOpeningTag(text, i + 1, &self_closing);
      if (depth + 1 > deepest) deepest = depth + 1;
      if (!self_closing) ++depth;
    }
  }
  return deepest;
}

template <typename T>
int ReadList(const pt::ptree& tree, const std::string& path, std::vector<T>* values) {
  if (values == nullptr) return 0;
  values->clear();
  auto element = tree.get_child_optional(path);
  if (!element) return 0;
  for (const auto& child : *element) {
    if (child.first != kListItem) continue;
    auto value = child.second.get_optional<T>(kListItemKey);
    if (!value) return 0;
    values->push_back(*value);
  }
  return 1;
}

template <typename T>
int WriteList(pt::ptree& tree, const std::string& path, const std::vector<T>& values) {
  auto existing = tree.get_child_optional(path);
  pt::ptree& element = existing ? *existing : tree.put_child(path, pt::ptree());
  element.erase(kListItem);
  for (const T& value : values) {
    pt::ptree item;
    item.put(kListItemKey, value);
    element.push_back(pt::ptree::value_type(kListItem, item));
  }
  return 1;
}

// Reads a value with `failed` standing in for a missing or unparsable one; a
// stored value equal to `failed` therefore counts as missing too.
template <typename T>
int ReadWithSentinel(const pt::ptree& tree, const std::string& path, T failed, T* value) {
  if (value == nullptr) return 0;
  *value = tree.get<T>(XmlAttributePath(path), failed);
  return *value == failed ? 0 : 1;
}

// Runs one store operation. Any exception (a value that does not convert,
// no memory) makes it fail (0), logged with `failure_format` (one %s for
// `path`) when one is given: the store never throws to its callers.
template <typename Operation>
int Guarded(Operation operation, const char* failure_format = nullptr, const std::string& path = std::string()) {
  try {
    return operation();
  } catch (...) {
    if (failure_format != nullptr) LogPrintf(failure_format, path.c_str());
    return 0;
  }
}

// Writes the attribute `path` names (the last component is the attribute).
template <typename T>
int PutAttribute(pt::ptree& tree, const std::string& path, const T& value, const char* failure_format = nullptr) {
  return Guarded(
      [&] {
        tree.put(XmlAttributePath(path), value);
        return 1;
      },
      failure_format, path);
}

// Writes the element text `path` names.
template <typename T>
int PutElement(pt::ptree& tree, const std::string& path, const T& value) {
  return Guarded([&] {
    tree.put(path, value);
    return 1;
  });
}

}  // namespace

std::string XmlAttributePath(const std::string& path) {
  size_t last_dot = path.rfind('.');
  if (last_dot == std::string::npos) return path;
  return path.substr(0, last_dot) + "." + kXmlAttr + path.substr(last_dot);
}

bool XmlDocumentText(const pt::ptree& tree, std::string* text) {
  if (text == nullptr) return false;
  try {
    std::ostringstream out;
    pt::write_xml(out, tree, pt::xml_writer_make_settings<std::string>('\t', 1, "utf-8"));
    if (!out) return false;
    *text = out.str();
    return true;
  } catch (...) {
    return false;
  }
}

HResult CreateXMLParse(std::shared_ptr<IXMLParse>* store) {
  if (store == nullptr) return kE_FAIL;
  try {
    *store = std::make_shared<XMLParse>();
    return kS_OK;
  } catch (...) {
    store->reset();
    return kE_FAIL;
  }
}

std::shared_ptr<IXMLParse> XMLParse::Clone() const {
  try {
    return std::make_shared<XMLParse>(*this);
  } catch (...) {
    return nullptr;
  }
}

int XMLParse::ReadFloatList(const std::string& path, std::vector<float>* values) {
  return Guarded([&] { return ReadList(tree_, path, values); });
}

int XMLParse::ReadUIntList(const std::string& path, std::vector<uint32_t>* values) {
  return Guarded([&] { return ReadList(tree_, path, values); });
}

int XMLParse::ReadStringList(const std::string& path, std::vector<std::string>* values) {
  return Guarded([&] { return ReadList(tree_, path, values); });
}

int XMLParse::ReadUInt64(const std::string& path, uint64_t* value) {
  return Guarded([&] { return ReadWithSentinel(tree_, path, kXmlUInt64ReadFailed, value); },
                 "XMLParse: error read unsigned int from %s\n", path);
}

int XMLParse::ReadUInt(const std::string& path, uint32_t* value) {
  return Guarded([&] { return ReadWithSentinel(tree_, path, kXmlUIntReadFailed, value); },
                 "XMLParse: error read unsigned int from %s\n", path);
}

int XMLParse::ReadFloat(const std::string& path, float* value) {
  if (value == nullptr) return 0;
  return Guarded([&] {
    // A missing float is not an error: callers get the sentinel and decide.
    *value = tree_.get<float>(XmlAttributePath(path), kXmlFloatReadFailed);
    return 1;
  });
}

int XMLParse::ReadInt(const std::string& path, int32_t* value) {
  return Guarded([&] { return ReadWithSentinel(tree_, path, kXmlIntReadFailed, value); });
}

int XMLParse::ReadString(const std::string& path, std::string* value) {
  return Guarded([&] { return ReadWithSentinel(tree_, path, std::string(kXmlStringReadFailed), value); });
}

int XMLParse::WriteFloatList(const std::string& path, const std::vector<float>& values) {
  return Guarded([&] { return WriteList(tree_, path, values); });
}

int XMLParse::WriteUIntList(const std::string& path, const std::vector<uint32_t>& values) {
  return Guarded([&] { return WriteList(tree_, path, values); });
}

int XMLParse::WriteStringList(const std::string& path, const std::vector<std::string>& values) {
  return Guarded([&] { return WriteList(tree_, path, values); });
}

int XMLParse::WriteUInt64(const std::string& path, uint64_t value) {
  return PutAttribute(tree_, path, value, "XMLParse: error WriteXML uint64_t to %s\n");
}

int XMLParse::WriteInt(const std::string& path, int32_t value) {
  return PutAttribute(tree_, path, value, "XMLParse: error WriteXML int to %s\n");
}

int XMLParse::WriteFloat(const std::string& path, float value) { return PutAttribute(tree_, path, value); }

int XMLParse::WriteUInt(const std::string& path, uint32_t value) { return PutAttribute(tree_, path, value); }

int XMLParse::WriteString(const std::string& path, const std::string& value) {
  return PutAttribute(tree_, path, value);
}

bool XMLParse::Exists(const std::string& node_path) const {
  // get_child_optional walks the components from the root, each the first
  // direct child of that name.
  return static_cast<bool>(tree_.get_child_optional(node_path));
}

// An attribute that exists is overwritten through its Write operation (with
// that operation's log line); a new one is added.
template <typename T>
int XMLParse::SetAttribute(const std::string& path, const T& value, int (XMLParse::*write)(const std::string&, T)) {
  return Guarded([&] {
    if (Exists(XmlAttributePath(path))) return (this->*write)(path, value);
    tree_.add(XmlAttributePath(path), value);
    return 1;
  });
}

int XMLParse::SetUInt64(const std::string& path, uint64_t value) {
  return SetAttribute(path, value, &XMLParse::WriteUInt64);
}

int XMLParse::SetInt(const std::string& path, int32_t value) { return SetAttribute(path, value, &XMLParse::WriteInt); }

// The three list setters make sure the element exists, then write the list.
// (An older form of the float setter made a stray empty attribute of the same
// name on the parent, and the unsigned one stored nothing while reporting
// success; both now behave like the string setter.)
int XMLParse::SetFloatList(const std::string& path, const std::vector<float>& values) {
  if (!SetElementString(path, "")) return 0;
  return WriteFloatList(path, values);
}

int XMLParse::SetUIntList(const std::string& path, const std::vector<uint32_t>& values) {
  if (!SetElementString(path, "")) return 0;
  return WriteUIntList(path, values);
}

int XMLParse::SetStringList(const std::string& path, const std::vector<std::string>& values) {
  if (!SetElementString(path, "")) return 0;
  return WriteStringList(path, values);
}

int XMLParse::SetFloat(const std::string& path, float value) {
  return SetAttribute(path, value, &XMLParse::WriteFloat);
}

int XMLParse::SetUInt(const std::string& path, uint32_t value) {
  return SetAttribute(path, value, &XMLParse::WriteUInt);
}

int XMLParse::SetString(const std::string& path, const std::string& value) {
  return Guarded([&] {
    if (Exists(XmlAttributePath(path))) return WriteString(path, value);
    tree_.add(XmlAttributePath(path), value);
    return 1;
  });
}

// put overwrites the first match or creates the path.
int XMLParse::SetElementFloat(const std::string& path, float value) { return PutElement(tree_, path, value); }

int XMLParse::SetElementUInt(const std::string& path, uint32_t value) { return PutElement(tree_, path, value); }

int XMLParse::SetElementString(const std::string& path, const std::string& value) {
  return PutElement(tree_, path, value);
}

int XMLParse::DeleteAttribute(const std::string& path) {
  try {
    return Delete(XmlAttributePath(path));
  } catch (...) {
    return 0;
  }
}

int XMLParse::Delete(const std::string& path) {
  try {
    size_t last_dot = path.rfind('.');
    std::string parent_path = last_dot == std::string::npos ? std::string() : path.substr(0, last_dot);
    std::string name = last_dot == std::string::npos ? path : path.substr(last_dot + 1);
    auto parent = tree_.get_child_optional(parent_path);  // the empty path is the root
    if (!parent) return 1;
    auto found = parent->find(name);
    if (found == parent->not_found()) return 1;
    // Only the node the path names (the first of that name), like every walk.
    parent->erase(parent->to_iterator(found));
    return 1;
  } catch (...) {
    return 0;
  }
}

int XMLParse::LoadFromMemory(const char* text, size_t length) {
  if (text == nullptr && length != 0) return 0;
  try {
    std::string document(text == nullptr ? "" : text, length);
    if (MaxNestingDepth(document) > kXmlMaxNestingDepth) {
      LogPrintf("XMLParse: error load xml from memory: nesting deeper than %d\n", kXmlMaxNestingDepth);
      return 0;
    }
    std::istringstream in(document);
    pt::ptree parsed;
    pt::read_xml(in, parsed, pt::xml_parser::trim_whitespace);
    tree_.swap(parsed);
    return 1;
  } catch (const std::exception& error) {
    LogPrintf("XMLParse: error load xml from memory: %s\n", error.what());
    return 0;
  } catch (...) {
    return 0;
  }
}

int XMLParse::LoadFromFile(const std::wstring& path) {
  try {
    std::filesystem::path file = FsPath(path);
    std::error_code ignored;
    // A folder opens like an empty file on some systems; it is no document.
    if (std::filesystem::is_directory(file, ignored)) return 0;
    std::ifstream in(file, std::ios::binary);
    if (!in) return 0;
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return 0;
    if (!LoadFromMemory(content.data(), content.size())) return 0;
    path_ = path;
    loaded_ = true;
    return 1;
  } catch (...) {
    return 0;
  }
}

bool XMLParse::IsLoaded() const { return loaded_; }

HResult XMLParse::Save() { return SaveAs(path_); }

HResult XMLParse::SaveAs(const std::wstring& path) {
  try {
    std::ofstream out(FsPath(path), std::ios::binary | std::ios::trunc);
    if (!out) return kE_FAIL;
    std::string text;
    if (!XmlDocumentText(tree_, &text)) return 0;
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.flush();
    return out ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

boost::property_tree::ptree& XMLParse::Root() { return tree_; }

int XMLParse::ReadElementAttributes(const std::string& path, AttributeMap* attributes) {
  if (attributes == nullptr) return 0;
  try {
    attributes->clear();
    auto element = tree_.get_child_optional(path);
    if (!element) return 0;
    auto found = element->find(kXmlAttr);
    if (found == element->not_found()) return 1;
    for (const auto& attribute : found->second) (*attributes)[attribute.first] = attribute.second.data();
    return 1;
  } catch (...) {
    return 0;
  }
}

int XMLParse::WriteElementAttributes(const std::string& path, const AttributeMap& attributes) {
  try {
    auto existing = tree_.get_child_optional(path);
    pt::ptree& element = existing ? *existing : tree_.put_child(path, pt::ptree());
    auto found = element.find(kXmlAttr);
    pt::ptree& attribute_node =
        found == element.not_found() ? element.push_front(pt::ptree::value_type(kXmlAttr, pt::ptree()))->second
                                     : element.to_iterator(found)->second;
    // Attribute names are looked up directly, never as paths: a name may hold a dot.
    for (const auto& [name, value] : attributes) {
      auto slot = attribute_node.find(name);
      if (slot == attribute_node.not_found()) {
        attribute_node.push_back(pt::ptree::value_type(name, pt::ptree(value)));
      } else {
        attribute_node.to_iterator(slot)->second.data() = value;
      }
    }
    return 1;
  } catch (...) {
    return 0;
  }
}
