#ifndef PINCOMP_DRIVER_CASE_MAP_H_
#define PINCOMP_DRIVER_CASE_MAP_H_

#include <locale.h>

#include <string>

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

/// The national case map of one character-type locale: ASCII letters
/// always, other characters as the locale says, never changing a text's
/// length. The locale is set up only when a text first holds a byte above
/// 127, since only such a byte needs it, and it is this map's own: the
/// process's locale is neither read nor changed.
class NationalCaseMap {
 public:
  /// The map of the locale `name`: "" for the user's (from LC_ALL,
  /// LC_CTYPE and LANG), "C" for none; a locale that the system does not
  /// have maps as "C" does.
  explicit NationalCaseMap(std::string name) : name_(std::move(name)) {}
  ~NationalCaseMap();
  NationalCaseMap(const NationalCaseMap&) = delete;
  NationalCaseMap& operator=(const NationalCaseMap&) = delete;

  /// Upper-cases `text` in place.
  void Upper(char* text);

 private:
  std::string name_;
  bool setUp_ = false;
  locale_t locale_ = nullptr;  // null: the C locale, which leaves bytes above 127
  bool utf8_ = false;          // the locale's characters are UTF-8
};

/// Upper-cases `text` in place through the user's national case map, as
/// `NationalCaseMap("")` does.
void StrUpperNational(char* text);

}  // namespace pincomp

#endif  // PINCOMP_DRIVER_CASE_MAP_H_
