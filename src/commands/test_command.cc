#include "commands/test_command.h"

#include <cstdint>

#include "code/code_compiler.h"
#include "code/code_cursor.h"
#include "code/code_emitter.h"
#include "code/code_printer.h"
#include "code/old_code_converter.h"
#include "model/old_layout.h"
#include "model/pool_view.h"

namespace pincomp {

void RunTestCommand(LineReader& in, TextWriter& out, Pool& pool, bool oldFormat) {
  // The sequence of the current line, and then its converted copy; under
  // -o the copy is made in the scratch buffer. The sequences are printed
  // unbroken under -o, as the old format's are.
  CodeEmitter code(pool);
  const bool wrap = !oldFormat;
  PoolRef ref{};
  uint8_t scratch[OLD_CODE_FIELD_BYTES] = {};
  while (in.ReadLine()) {
    CompileCodeSequence({in, code, 1}, &ref);
    PrintCode(out, PoolEntry(pool, ref), wrap);
    out.EndLine();
    if (oldFormat) {
      // No field of the old header: the conversion has no implicit
      // parameter, so only literal items convert.
      NewCodeToOld(PoolEntry(pool, ref), 0, scratch);
      PrintCode(out, scratch, wrap);
    } else {
      // The source lies in the pool that the copy is appended to; the
      // cursor holds its offset, so growth of the pool does not disturb it.
      OldCodeToNew(CodeCursor::InPool(pool, ref), 0, code, &ref);
      PrintCode(out, PoolEntry(pool, ref), wrap);
    }
    out.EndLine();
  }
}

}  // namespace pincomp
