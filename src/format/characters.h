// The characters of the source as every part of the program reads them: blanks, the letters A
// to Z in either case, and the characters of names.
#pragma once

#include <cstddef>
#include <string_view>

namespace zarvel::format {

/// True for the two characters that separate words: a blank and a tab.
constexpr bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

/// The letters a to z in capitals; every other byte unchanged.
constexpr char upperCase(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

/// The letters A to Z in small letters; every other byte unchanged.
constexpr char lowerCase(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

/// True when the texts are the same but for the case of the letters A to Z.
constexpr bool sameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (lowerCase(a[i]) != lowerCase(b[i])) return false;
  }
  return true;
}

/// True for the characters of a name: the letters A to Z in either case, the digits and '_'.
constexpr bool isNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

/// True for the characters a name can begin with: those of a name but the digits.
constexpr bool isNameStart(char c) {
  return isNameChar(c) && !(c >= '0' && c <= '9');
}

}  // namespace zarvel::format
