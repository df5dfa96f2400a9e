#include "driver/option_scanner.h"

#include <cstdio>
#include <cstring>

namespace pincomp {

int OptionIndex = 0;
bool OptionsDone = false;
const char* ClusterPtr = nullptr;
const char* SwitchChars = "-/";
bool PrintOptionErrors = true;

namespace {

bool IsSwitchChar(char c) {
  return c != '\0' && std::strchr(SwitchChars, c) != nullptr;
}

bool IsLetterOf(char c, const char* letters) {
  return c != '\0' && c != ':' && std::strchr(letters, c) != nullptr;
}

// "/" also begins every absolute path. An element that begins with it is an
// option element only when all that follows is option letters (/c, /qT);
// any other ("/home/me/x.txt", "/tmp") is the first file argument.
bool IsPathLike(const char* element, const char* letters) {
  if (element[0] != '/') return false;
  for (const char* p = element + 1; *p != '\0'; ++p) {
    if (!IsLetterOf(*p, letters)) return true;
  }
  return false;
}

}  // namespace

int getopt(int argc, const char* const* argv, const char* letters) {
  if (OptionIndex == 0) {
    OptionIndex = 1;
    OptionsDone = false;
    ClusterPtr = nullptr;
  }
  if (OptionsDone) return OPTIONS_END;
  if (ClusterPtr == nullptr || *ClusterPtr == '\0') {
    if (OptionIndex >= argc) {
      OptionsDone = true;
      return OPTIONS_END;
    }
    const char* element = argv[OptionIndex];
    if (!IsSwitchChar(element[0]) || element[1] == '\0') {
      OptionsDone = true;
      return OPTIONS_END;
    }
    if (element[1] == element[0] && element[2] == '\0') {
      ++OptionIndex;
      OptionsDone = true;
      return OPTIONS_END;
    }
    if (IsPathLike(element, letters)) {
      OptionsDone = true;
      return OPTIONS_END;
    }
    ClusterPtr = element + 1;
  }
  char letter = *ClusterPtr++;
  if (*ClusterPtr == '\0') {
    ++OptionIndex;
    ClusterPtr = nullptr;
  }
  if (!IsLetterOf(letter, letters)) {
    if (PrintOptionErrors) std::fprintf(stderr, "Unknown option: %c\n", letter);
    return '?';
  }
  return letter;
}

}  // namespace pincomp
