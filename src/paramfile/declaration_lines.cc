/*
 * Splits a declaration line at its first '=' into offsets from the line's start and an upper-cased
 * name.
 */
#include "paramfile/declaration_lines.h"

#include <cstring>

#include "driver/case_map.h"

namespace pincomp {

DeclarationHead SplitDeclarationHead(const char* line, const char* first) {
  DeclarationHead head;
  head.nameBegin = static_cast<size_t>(first - line);
  const char* equals = std::strchr(first, '=');
  head.hasEquals = equals != nullptr;
  head.nameEnd = static_cast<size_t>((head.hasEquals ? equals : first + std::strlen(first)) - line);
  head.valueBegin = head.nameEnd;
  if (!head.hasEquals) return head;
  // Blanks before the '=' stay in the name: "EXIT = 5" gives "EXIT ".
  head.name.assign(first, equals);
  StrUpper(head.name.data());
  head.valueBegin = static_cast<size_t>(SkipBlanks(equals + 1) - line);
  return head;
}

}  // namespace pincomp
