#ifndef PINCOMP_PARAMFILE_DECLARATION_LINES_H_
#define PINCOMP_PARAMFILE_DECLARATION_LINES_H_

#include <cstddef>
#include <string>

#include "driver/line_reader.h"

namespace pincomp {

/// The parts of one declaration line, as offsets into it.
struct DeclarationHead {
  bool hasEquals = false;  // the line holds '='; without it, it names nothing
  size_t nameBegin = 0;    // the name fills [nameBegin, nameEnd): up to the first '='
  size_t nameEnd = 0;      // (the line's end when it has none)
  size_t valueBegin = 0;   // after '=' and the blanks that follow it; nameEnd without '='
  std::string name;        // the name upper-cased, as it is looked up; empty without '='
};

/// Splits the declaration line `line`, read as the line reader holds it (up
/// to its first zero byte), whose first character that is not a blank or a
/// tab stands at `first`.
DeclarationHead SplitDeclarationHead(const char* line, const char* first);

}  // namespace pincomp

#endif  // PINCOMP_PARAMFILE_DECLARATION_LINES_H_
