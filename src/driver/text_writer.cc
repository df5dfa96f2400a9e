#include "driver/text_writer.h"

#include <cstdarg>
#include <string>

namespace pincomp {

void TextWriter::PutText(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string item = VFormat(format, args);
  va_end(args);
  PutItem(item);
}

void TextWriter::BreakLine() {
  // A byte list breaks with a plain line end; everything else with a
  // continuation that the compiler reads back.
  out_.Write(BreakText());
  blankPending_ = false;
}

}  // namespace pincomp
