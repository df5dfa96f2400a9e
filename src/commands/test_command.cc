#include "commands/test_command.h"

#include <cstdint>
#include <cstdio>

#include "code/code_compiler.h"
#include "code/code_cursor.h"
#include "code/code_printer.h"
#include "code/old_code_converter.h"
#include "driver/command_line.h"
#include "driver/line_reader.h"
#include "driver/streams.h"
#include "driver/text_writer.h"
#include "model/old_layout.h"
#include "model/pool.h"

namespace pincomp {

void TestLines() {
  PoolReset();
  // The sequence of the current line, and then its converted copy; under
  // -o the copy is made in the scratch buffer.
  PoolRef ref{};
  uint8_t scratch[OLD_CODE_FIELD_BYTES] = {};
  while (ReadLine()) {
    ScanPtr = LineBuf.c_str();
    ImplicitParam = 1;
    CompileCodeSequence(&ref);
    CodePtr = CodeCursor::InPool(ref);
    PrintCode();
    EndLine();
    CodePtr = CodeCursor::InPool(ref);
    if (OldFormat) {
      // No field of the old header: the conversion has no implicit
      // parameter, so only literal items convert.
      NewCodeToOld(scratch);
      CodePtr = CodeCursor::InBytes(scratch);
    } else {
      // The source lies in the pool that the copy is appended to; the
      // cursor holds its offset, so growth of the pool does not disturb it.
      OldCodeToNew(&ref);
      CodePtr = CodeCursor::InPool(ref);
    }
    PrintCode();
    EndLine();
  }
}

void TestCommand() {
  InFile = Stream::Borrowed(stdin, StreamMode::TEXT);
  OutFile = Stream::Borrowed(stdout, StreamMode::TEXT);
  ResetWriter();
  TestLines();
  // Standard output is closed as any output is, so that a failed write is
  // reported; its name in the message is the one that stands for it.
  OutputName.assign(1, '-');
  CloseOutput();
}

}  // namespace pincomp
