/*
 * Reads the load-time imports and the manifest out of a PE file held in memory. ReadHeaders must
 * run first: it fills the data directories and gives the Reader the section table, without which
 * no virtual address can be turned into a file offset. ReadImports and ReadManifest then start
 * from their directory entries. Broken headers or imports fail the whole parse, while a manifest
 * that cannot be reached simply stays unset.
 */
#include "testing/program_check/program_image.h"

#include <cstdint>
#include <fstream>
#include <iterator>

namespace {

// The first two are positions in the optional header's data directory list; the other two are the
// ids looked up on the first two levels of the resource tree.
constexpr uint32_t kImportDirectory = 1;
constexpr uint32_t kResourceDirectory = 2;
constexpr uint32_t kManifestType = 24;
constexpr uint32_t kProcessManifestId = 1;

struct Section {
  uint32_t address;
  uint32_t raw_size;
  uint32_t raw_offset;
};

// Bounds-checked little-endian reads over the file and its address space.
class Reader {
 public:
  // Keeps a reference, so the byte string must outlive the Reader.
  explicit Reader(const std::string& bytes) : bytes_(bytes) {}

  // U16 and U32 take file offsets and work before SetSections; Text and Bytes take virtual
  // addresses and fail until the sections are known.
  bool U16(uint64_t offset, uint32_t* value) const { return Read(offset, 2, value); }
  bool U32(uint64_t offset, uint32_t* value) const { return Read(offset, 4, value); }

  void SetSections(std::vector<Section> sections) { sections_ = std::move(sections); }

  // The file offset of a relative virtual address.
  bool Offset(uint32_t rva, uint64_t* offset) const {
    // Only the part of a section that the file holds has bytes to read.
    for (const Section& s : sections_) {
      // The first comparison keeps the unsigned subtraction from wrapping. With address 0x1000,
      // raw_size 0x200 and raw_offset 0x400, the address 0x1010 maps to file offset 0x410, while
      // 0x1200 lies outside.
      if (rva >= s.address && rva - s.address < s.raw_size) {
        *offset = static_cast<uint64_t>(s.raw_offset) + (rva - s.address);
        return *offset < bytes_.size();
      }
    }
    return false;
  }

  bool Text(uint32_t rva, std::string* text) const {
    uint64_t offset = 0;
    if (!Offset(rva, &offset)) return false;
    const size_t end = bytes_.find('\0', offset);
    // A name that runs to the end of the file without a zero byte is refused rather than cut.
    if (end == std::string::npos) return false;
    text->assign(bytes_, offset, end - offset);
    return true;
  }

  bool Bytes(uint32_t rva, uint32_t size, std::string* out) const {
    uint64_t offset = 0;
    if (!Offset(rva, &offset) || offset + size > bytes_.size()) return false;
    out->assign(bytes_, offset, size);
    return true;
  }

 private:
  bool Read(uint64_t offset, unsigned width, uint32_t* value) const {
    if (offset + width > bytes_.size()) return false;
    uint32_t v = 0;
    // The cast through uint8_t stops bytes of 0x80 and above from being sign-extended. The bytes
    // 4D 5A combine to 0x5A4D.
    for (unsigned i = 0; i < width; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(bytes_[offset + i])) << (8 * i);
    *value = v;
    return true;
  }

  const std::string& bytes_;
  std::vector<Section> sections_;
};

struct Directory {
  uint32_t rva = 0;
  uint32_t size = 0;
};

struct Headers {
  bool pe32_plus = false;
  std::vector<Directory> directories;
};

// Always returns false, so that callers can set the reason and leave in one statement; a null
// error is allowed.
bool Fail(std::string* error, const std::string& why) {
  if (error != nullptr) *error = why;
  return false;
}

bool ReadHeaders(Reader& reader, Headers* headers, std::string* error) {
  uint32_t mz = 0, pe_offset = 0, signature = 0;
  if (!reader.U16(0, &mz) || mz != 0x5A4D) return Fail(error, "not an MZ file");
  // Offset 0x3C holds the file position of the PE signature, "PE" followed by two zero bytes.
  if (!reader.U32(0x3C, &pe_offset) || !reader.U32(pe_offset, &signature) || signature != 0x4550)
    return Fail(error, "no PE header");
  // The 64-bit constant makes the sum 64-bit, so a huge pe_offset cannot wrap round to the start
  // of the file.
  const uint64_t coff = pe_offset + 4ull;
  uint32_t section_count = 0, optional_size = 0, magic = 0;
  if (!reader.U16(coff + 2, &section_count) || !reader.U16(coff + 16, &optional_size))
    return Fail(error, "cut COFF header");
  const uint64_t optional = coff + 20;
  if (!reader.U16(optional, &magic) || (magic != 0x10B && magic != 0x20B)) return Fail(error, "unknown optional header");
  headers->pe32_plus = magic == 0x20B;
  uint32_t count = 0;
  // The directory count sits 16 bytes later in PE32+ because some fields before it are wider. The
  // directories follow it directly, 8 bytes each.
  const uint64_t count_at = optional + (headers->pe32_plus ? 108 : 92);
  if (!reader.U32(count_at, &count)) return Fail(error, "cut optional header");
  // The format defines 16 directories, so a larger count in the file is not followed.
  for (uint32_t i = 0; i < count && i < 16; ++i) {
    Directory d;
    if (!reader.U32(count_at + 4 + 8ull * i, &d.rva) || !reader.U32(count_at + 8 + 8ull * i, &d.size))
      return Fail(error, "cut data directories");
    headers->directories.push_back(d);
  }
  std::vector<Section> sections;
  // The section table is found through the header's declared size, not from the end of the
  // directories read above. Each entry takes 40 bytes.
  const uint64_t table = optional + optional_size;
  for (uint32_t i = 0; i < section_count; ++i) {
    Section s{};
    const uint64_t at = table + 40ull * i;
    if (!reader.U32(at + 12, &s.address) || !reader.U32(at + 16, &s.raw_size) || !reader.U32(at + 20, &s.raw_offset))
      return Fail(error, "cut section table");
    sections.push_back(s);
  }
  reader.SetSections(std::move(sections));
  return true;
}

// A directory that the file does not list comes back with address 0, which callers treat as
// absent.
Directory DirectoryAt(const Headers& headers, uint32_t index) {
  return index < headers.directories.size() ? headers.directories[index] : Directory{};
}

bool ReadImports(const Reader& reader, const Headers& headers, std::vector<std::string>* names, std::string* error) {
  const Directory dir = DirectoryAt(headers, kImportDirectory);
  // A program without an import table is valid and yields an empty list.
  if (dir.rva == 0) return true;
  uint64_t at = 0;
  if (!reader.Offset(dir.rva, &at)) return Fail(error, "import table outside the file");
  for (;; at += 20) {
    uint32_t name_rva = 0, thunk = 0;
    if (!reader.U32(at + 12, &name_rva) || !reader.U32(at + 16, &thunk)) return Fail(error, "cut import table");
    // The table has no count; an entry with both fields zero ends it. If that entry is missing,
    // the reads eventually pass the end of the file and fail, so the loop still ends.
    if (name_rva == 0 && thunk == 0) return true;
    std::string name;
    if (!reader.Text(name_rva, &name)) return Fail(error, "import name outside the file");
    names->push_back(name);
  }
}

// The entry of `id` in the resource directory at file offset `directory`;
// `any` takes the first entry whatever its id (the manifest's language).
bool FindResourceEntry(const Reader& reader, uint64_t directory, uint32_t id, bool any, uint32_t* target) {
  uint32_t named = 0, ids = 0;
  // A 16-byte header ends with the numbers of named and numbered entries; the 8-byte entries
  // follow, named ones first.
  if (!reader.U16(directory + 12, &named) || !reader.U16(directory + 14, &ids)) return false;
  for (uint32_t i = 0; i < named + ids; ++i) {
    uint32_t name = 0, offset = 0;
    const uint64_t entry = directory + 16 + 8ull * i;
    if (!reader.U32(entry, &name) || !reader.U32(entry + 4, &offset)) return false;
    // A set top bit marks a name given as a string, which can never match a numeric id.
    if (any || ((name & 0x80000000u) == 0 && name == id)) {
      *target = offset;
      return true;
    }
  }
  return false;
}

// Every path returns true; whether a manifest was found shows only in whether the optional is set.
bool ReadManifest(const Reader& reader, const Headers& headers, std::optional<std::string>* manifest) {
  const Directory dir = DirectoryAt(headers, kResourceDirectory);
  uint64_t root = 0;
  if (dir.rva == 0 || !reader.Offset(dir.rva, &root)) return true;
  uint32_t level = 0;
  // The levels are type, resource id and language. The last 0 is not compared, because the third
  // level takes any entry.
  const uint32_t ids[3] = {kManifestType, kProcessManifestId, 0};
  uint64_t directory = root;
  for (int depth = 0; depth < 3; ++depth) {
    if (!FindResourceEntry(reader, directory, ids[depth], depth == 2, &level)) return true;
    const bool subdirectory = (level & 0x80000000u) != 0;
    // The top bit marks a link to another directory. The first two levels must have it and the
    // third, which points to the data entry, must not.
    if (subdirectory != (depth < 2)) return true;
    // Offsets inside the tree count from its root, not from the current directory: 0x80000018
    // means root + 0x18.
    directory = root + (level & 0x7FFFFFFFu);
  }
  uint32_t data_rva = 0, size = 0;
  std::string text;
  // Unlike the tree's own offsets, the address in the data entry is a virtual address, so it goes
  // through the section lookup in Bytes.
  if (!reader.U32(directory, &data_rva) || !reader.U32(directory + 4, &size) || !reader.Bytes(data_rva, size, &text))
    return true;
  *manifest = text;
  return true;
}

}  // namespace

std::optional<ProgramImage> ParseProgramImage(const std::string& bytes, std::string* error) {
  Reader reader(bytes);
  Headers headers;
  if (!ReadHeaders(reader, &headers, error)) return std::nullopt;
  ProgramImage image;
  image.pe32_plus = headers.pe32_plus;
  if (!ReadImports(reader, headers, &image.imports, error)) return std::nullopt;
  ReadManifest(reader, headers, &image.manifest);
  return image;
}

std::optional<ProgramImage> ReadProgramImage(const std::string& path, std::string* error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    if (error != nullptr) *error = "cannot open " + path;
    return std::nullopt;
  }
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  return ParseProgramImage(bytes, error);
}
