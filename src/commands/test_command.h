#ifndef PINCOMP_COMMANDS_TEST_COMMAND_H_
#define PINCOMP_COMMANDS_TEST_COMMAND_H_

#include "driver/line_reader.h"
#include "driver/text_writer.h"
#include "model/pool.h"

namespace pincomp {

/// Command T: compiles every line that `in` reads as one code sequence
/// (position references refer to parameter 1) into `pool`, prints it back,
/// converts it (into the old format when `oldFormat` is set, through the
/// old-to-new conversion otherwise) and prints the result, each on a line
/// of its own through `out`. The pool keeps every sequence of the run, so
/// that a long run ends with "Table overflow".
void RunTestCommand(LineReader& in, TextWriter& out, Pool& pool, bool oldFormat);

}  // namespace pincomp

#endif  // PINCOMP_COMMANDS_TEST_COMMAND_H_
