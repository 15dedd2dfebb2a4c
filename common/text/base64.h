#pragma once
// Standard Base64 (alphabet "A-Z a-z 0-9 + /", padded with "=") for the
// tracking queries and the token cache file.
//
// Decoding is strict because it reads back files that anyone can edit: the
// text must be a whole number of 4-character groups of alphabet characters,
// "=" may only end the last group (one or two of them), and the bits a
// padded group leaves over must be zero. Whitespace and line breaks are not
// accepted. A rejected text leaves *out unchanged.
//
// Pure functions: any thread may call them.
#include <cstddef>
#include <string>

std::string Base64Encode(const void* data, size_t size);
std::string Base64Encode(const std::string& bytes);

bool Base64Decode(const std::string& text, std::string* out);
