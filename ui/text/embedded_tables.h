#pragma once
// The table files of ui/text/tables/, compiled into the program byte for byte
// by the build (embed_tables.cmake). Parsed at run time by ParseLanguageTable.
//
// Constant data; thread-safe.
#include <string>
#include <string_view>
#include <vector>

// The UTF-8 source of the table with this file stem ("en", "de", "es2", ...),
// or an empty view for an unknown stem.
std::string_view EmbeddedTableSource(std::string_view stem);

// Every embedded table's stem, in build order.
std::vector<std::string> EmbeddedTableStems();
