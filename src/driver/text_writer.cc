#include "driver/text_writer.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "driver/command_line.h"
#include "driver/format.h"
#include "driver/streams.h"

namespace pincomp {

int OutColumn = 0;
bool BlankPending = false;
bool WrapEnabled = false;

void PutText(const char* format, ...) {
  if (!OutFile.IsOpen()) return;
  va_list args;
  va_start(args, format);
  std::string item = VFormat(format, args);
  va_end(args);
  PutItem(item);
}

void BreakLine(int width) {
  // A byte list breaks with a plain line end; everything else with a
  // continuation that the compiler reads back. The pending blank is not
  // written, though the count includes it.
  if (CurrentCommand->lineBreak == LineBreak::PLAIN) {
    OutFile.Write("\n");
    OutColumn = width;
  } else {
    OutFile.Write(" \\\n  ");
    OutColumn = width + 2;
  }
  BlankPending = false;
}

void PutItem(std::string_view item) {
  if (!OutFile.IsOpen()) return;
  const int width = static_cast<int>(item.size()) + (BlankPending ? 1 : 0);
  OutColumn += width;
  if (WrapEnabled && OutColumn > WRAP_COLUMN) BreakLine(width);
  if (BlankPending) OutFile.PutByte(' ');
  OutFile.Write(item);
  BlankPending = false;
}

void ResetWriter() {
  OutColumn = 0;
  BlankPending = false;
  WrapEnabled = false;
}

void EndLine() {
  if (!OutFile.IsOpen()) return;
  OutFile.PutByte('\n');
  OutColumn = 0;
  BlankPending = false;
}

}  // namespace pincomp
