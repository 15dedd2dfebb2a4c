/*
 * Removes the dots from a copy; all other characters stay in order.
 */
#include "common/text/version_digits.h"

#include <algorithm>

std::string VersionWithoutDots(const std::string& version_text) {
  std::string digits = version_text;
  digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
  return digits;
}
