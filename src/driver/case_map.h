#ifndef PINCOMP_DRIVER_CASE_MAP_H_
#define PINCOMP_DRIVER_CASE_MAP_H_

namespace pincomp {

/// `c` with "a" to "z" turned into "A" to "Z"; every other byte stays.
constexpr char AsciiUpper(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

/// `c` with "A" to "Z" turned into "a" to "z"; every other byte stays.
constexpr char AsciiLower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

/// Turns "a" to "z" into "A" to "Z" in place; every other byte stays.
void StrUpper(char* text);

/// Turns "A" to "Z" into "a" to "z" in place; every other byte stays.
void StrLower(char* text);

/// Upper-cases `text` in place through the user's national case map: ASCII
/// letters always, other characters as the character-type locale says,
/// never changing the text's length.
void StrUpperNational(char* text);

}  // namespace pincomp

#endif  // PINCOMP_DRIVER_CASE_MAP_H_
