#include "driver/case_map.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <cwctype>

namespace pincomp {
namespace {

// A multibyte locale: each well-formed character is upper-cased and replaced
// only when its upper-case form takes as many bytes as it does.
void UpperMultibyte(char* text) {
  std::mbstate_t state{};
  char* end = text + std::strlen(text);
  while (text < end) {
    unsigned char byte = static_cast<unsigned char>(*text);
    if (byte < 128) {
      *text = AsciiUpper(*text);
      ++text;
      continue;
    }
    wchar_t wide;
    size_t length = std::mbrtowc(&wide, text, end - text, &state);
    if (length == static_cast<size_t>(-1) || length == static_cast<size_t>(-2) || length == 0) {
      state = std::mbstate_t{};
      ++text;  // an ill-formed byte stays as it is
      continue;
    }
    char upper[MB_LEN_MAX];
    std::mbstate_t out_state{};
    size_t upper_length =
        std::wcrtomb(upper, static_cast<wchar_t>(std::towupper(wide)), &out_state);
    if (upper_length == length) std::memcpy(text, upper, length);
    text += length;
  }
}

// Upper-cases `text` through the locale that the calling thread uses.
void UpperInThreadLocale(char* text) {
  if (MB_CUR_MAX > 1) {
    UpperMultibyte(text);
    return;
  }
  // A single-byte locale maps bytes of 128 or more through its own table.
  for (; *text != '\0'; ++text) {
    unsigned char byte = static_cast<unsigned char>(*text);
    *text = byte < 128 ? AsciiUpper(*text) : static_cast<char>(std::toupper(byte));
  }
}

bool HoldsNational(const char* text) {
  for (; *text != '\0'; ++text) {
    if (static_cast<unsigned char>(*text) >= 128) return true;
  }
  return false;
}

}  // namespace

// glibc's newlocale keeps the directories of LOCPATH in a list that no call
// frees; LeakSanitizer is told to pass over that leak of the C library.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PINCOMP_LEAK_CHECKED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define PINCOMP_LEAK_CHECKED 1
#endif
#ifdef PINCOMP_LEAK_CHECKED
extern "C" const char* __lsan_default_suppressions() {
  return "leak:argz_add_sep\nleak:argz_create_sep\n";
}
// A run's standard error is the program's own.
extern "C" const char* __lsan_default_options() {
  return "print_suppressions=0";
}
#endif

void StrUpper(char* text) {
  for (; *text != '\0'; ++text) *text = AsciiUpper(*text);
}

void StrLower(char* text) {
  for (; *text != '\0'; ++text) *text = AsciiLower(*text);
}

NationalCaseMap::~NationalCaseMap() {
  if (locale_ != nullptr) freelocale(locale_);
}

void NationalCaseMap::Upper(char* text) {
  if (!HoldsNational(text)) {
    StrUpper(text);
    return;
  }
  if (!setUp_) {
    setUp_ = true;
    // The C locale needs nothing set up; a locale that cannot be had maps
    // as it does.
    if (name_ != "C" && name_ != "POSIX")
      locale_ = newlocale(LC_CTYPE_MASK, name_.c_str(), nullptr);
  }
  if (locale_ == nullptr) {
    StrUpper(text);
    return;
  }
  // The thread takes the map's locale for the mapping alone.
  const locale_t previous = uselocale(locale_);
  UpperInThreadLocale(text);
  uselocale(previous);
}

void StrUpperNational(char* text) {
  if (!HoldsNational(text)) {
    StrUpper(text);
    return;
  }
  NationalCaseMap("").Upper(text);
}

}  // namespace pincomp
