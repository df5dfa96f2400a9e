#include "driver/case_map.h"

#include <langinfo.h>
#include <wctype.h>

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <cwctype>

namespace pincomp {
namespace {

// The character of the well-formed UTF-8 sequence at the start of the
// `size` bytes at `text` in `character`, and its length; 0 when none begins
// there (a stray or missing continuation byte, an overlong form, a
// surrogate, a code point beyond U+10FFFF).
size_t DecodeUtf8(const unsigned char* text, size_t size, char32_t* character) {
  const unsigned char lead = text[0];
  size_t length = 0;
  char32_t value = 0;
  char32_t smallest = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, value = lead & 0x1F, smallest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, value = lead & 0x0F, smallest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, value = lead & 0x07, smallest = 0x10000;
  } else {
    return 0;
  }
  if (size < length) return 0;
  for (size_t i = 1; i < length; ++i) {
    if ((text[i] & 0xC0) != 0x80) return 0;
    value = value << 6 | (text[i] & 0x3F);
  }
  if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  *character = value;
  return length;
}

// The UTF-8 form of `character` at `text` (room for four bytes), and its
// length; 0 for no character.
size_t EncodeUtf8(char32_t character, char* text) {
  constexpr unsigned char LEADS[] = {0, 0, 0xC0, 0xE0, 0xF0};
  if (character < 0x80) {
    text[0] = static_cast<char>(character);
    return 1;
  }
  if ((character >= 0xD800 && character <= 0xDFFF) || character > 0x10FFFF) return 0;
  const size_t length = character < 0x800 ? 2 : character < 0x10000 ? 3 : 4;
  for (size_t i = length; i-- > 1;) {
    text[i] = static_cast<char>(0x80 | (character & 0x3F));
    character >>= 6;
  }
  text[0] = static_cast<char>(LEADS[length] | character);
  return length;
}

// A UTF-8 locale: each well-formed character is upper-cased as `locale`
// says and replaced only when its upper-case form takes as many bytes as it
// does; an ill-formed byte stays, and the next one is read afresh. Only the
// locale's tables are read: no conversion of the C library is set up.
void UpperUtf8(char* text, locale_t locale) {
  const char* const end = text + std::strlen(text);
  while (text < end) {
    const auto byte = static_cast<unsigned char>(*text);
    if (byte < 128) {
      *text = AsciiUpper(*text);
      ++text;
      continue;
    }
    char32_t character = 0;
    const size_t length = DecodeUtf8(reinterpret_cast<const unsigned char*>(text),
                                     static_cast<size_t>(end - text), &character);
    if (length == 0) {
      ++text;
      continue;
    }
    const auto upper = static_cast<char32_t>(towupper_l(static_cast<wint_t>(character), locale));
    char bytes[4];
    if (EncodeUtf8(upper, bytes) == length) std::memcpy(text, bytes, length);
    text += length;
  }
}

// Any other multibyte locale, which the calling thread uses: each
// well-formed character is upper-cased and replaced only when its
// upper-case form takes as many bytes as it does.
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
// newlocale and freelocale are safe on several threads at once, under a
// lock of the C library's own that ThreadSanitizer does not see.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define PINCOMP_RACE_CHECKED 1
#endif
#endif
#if defined(__SANITIZE_THREAD__)
#define PINCOMP_RACE_CHECKED 1
#endif
#ifdef PINCOMP_RACE_CHECKED
extern "C" const char* __tsan_default_suppressions() {
  return "race:freelocale\nrace:_nl_unload_locale\nrace:newlocale\nrace:_nl_find_locale\n"
         "race:_nl_load_locale\nrace:_nl_intern_locale_data\n";
}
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
    utf8_ = locale_ != nullptr && std::strcmp(nl_langinfo_l(CODESET, locale_), "UTF-8") == 0;
  }
  if (locale_ == nullptr) {
    StrUpper(text);
    return;
  }
  if (utf8_) {
    UpperUtf8(text, locale_);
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
