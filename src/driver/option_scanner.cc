#include "driver/option_scanner.h"

#include <cstring>

namespace pincomp {

bool OptionScanner::IsSwitchChar(char c) const {
  return c != '\0' && std::strchr(switchChars_, c) != nullptr;
}

bool OptionScanner::IsLetter(char c) const {
  return c != '\0' && c != ':' && std::strchr(letters_, c) != nullptr;
}

// "/" also begins every absolute path. An element that begins with it is an
// option element only when all that follows is option letters (/c, /qT);
// any other ("/home/me/x.txt", "/tmp") is the first file argument.
bool OptionScanner::IsPathLike(const char* element) const {
  if (element[0] != '/') return false;
  for (const char* p = element + 1; *p != '\0'; ++p) {
    if (!IsLetter(*p)) return true;
  }
  return false;
}

int OptionScanner::Next() {
  if (done_) return OPTIONS_END;
  if (cluster_ == nullptr || *cluster_ == '\0') {
    if (index_ >= argc_) {
      done_ = true;
      return OPTIONS_END;
    }
    const char* element = argv_[index_];
    if (!IsSwitchChar(element[0]) || element[1] == '\0') {
      done_ = true;
      return OPTIONS_END;
    }
    // A switch character written twice ends the options and is skipped.
    if (element[1] == element[0] && element[2] == '\0') {
      ++index_;
      done_ = true;
      return OPTIONS_END;
    }
    if (IsPathLike(element)) {
      done_ = true;
      return OPTIONS_END;
    }
    cluster_ = element + 1;
  }
  const char letter = *cluster_++;
  if (*cluster_ == '\0') {
    ++index_;
    cluster_ = nullptr;
  }
  return IsLetter(letter) ? letter : '?';
}

}  // namespace pincomp
