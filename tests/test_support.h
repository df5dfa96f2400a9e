#ifndef PINCOMP_TESTS_TEST_SUPPORT_H_
#define PINCOMP_TESTS_TEST_SUPPORT_H_

#include <functional>
#include <string>

#include "driver/diagnostics.h"
#include "driver/stream.h"

namespace pincomp::testing {

/// Runs `body`, which must end the run; returns how it ended (status and
/// the text for standard error). Fails the test when `body` returns.
ProgramExit ExpectExit(const std::function<void()>& body);

/// Makes the program's command `letter` the current one, as the command
/// line would.
void SelectCommand(char letter);

/// Makes `text` the input: `InFile` reads it from memory in `mode`, `LineNo`
/// is 0.
void SetInput(const std::string& text, StreamMode mode = StreamMode::TEXT);

/// Makes `OutFile` an empty in-memory file written in `mode` and resets
/// the text writer.
void SetOutput(StreamMode mode = StreamMode::TEXT);

/// Closes `OutFile` (if the code under test has not closed it already) and
/// returns every byte written to it.
std::string TakeOutput();

}  // namespace pincomp::testing

#endif  // PINCOMP_TESTS_TEST_SUPPORT_H_
