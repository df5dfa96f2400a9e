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

}  // namespace

void StrUpper(char* text) {
  for (; *text != '\0'; ++text) *text = AsciiUpper(*text);
}

void StrLower(char* text) {
  for (; *text != '\0'; ++text) *text = AsciiLower(*text);
}

void StrUpperNational(char* text) {
  if (MB_CUR_MAX > 1) {
    UpperMultibyte(text);
    return;
  }
  // A single-byte locale maps bytes of 128 or more through its own table;
  // in the C locale that table leaves them alone.
  for (; *text != '\0'; ++text) {
    unsigned char byte = static_cast<unsigned char>(*text);
    *text = byte < 128 ? AsciiUpper(*text) : static_cast<char>(std::toupper(byte));
  }
}

}  // namespace pincomp
