#pragma once
// Placeholder replacement for the texts of the language tables.
//
// Thread-safe (pure function).
#include <string>

// The product-name placeholder every table may contain.
constexpr wchar_t kProductNamePlaceholder[] = L"__PRODUCT_NAME__";

// The placeholder of the countdown texts (keys 53 and 81), replaced by a
// number of seconds by the caller.
constexpr wchar_t kSecondsPlaceholder[] = L"XXX";

// The web address written in the tables' download-failure texts (keys 45 and
// 46). The failed page replaces it by the deployment's display domain.
constexpr wchar_t kTableWebAddress[] = L"www.norvikai.com";

// Replaces every occurrence of `placeholder` in `text` by `value`, scanning
// left to right and resuming right after each inserted value, so a value that
// itself contains the placeholder is inserted once and never expanded again.
// An empty placeholder leaves the text unchanged.
std::wstring ReplaceEvery(std::wstring text, const std::wstring& placeholder, const std::wstring& value);
