#pragma once
// Escaping of query parameter values in web addresses: ASCII letters and
// digits and "-", "_", ".", "~" stay, a blank becomes "+", and every other
// byte becomes "%" and two upper-case hexadecimal digits. The text is taken
// byte by byte, so multi-byte characters are escaped per byte.
//
// Pure function: any thread may call it.
#include <string>

std::string UrlEscape(const std::string& text);
