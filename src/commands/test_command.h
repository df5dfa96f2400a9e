#ifndef PINCOMP_COMMANDS_TEST_COMMAND_H_
#define PINCOMP_COMMANDS_TEST_COMMAND_H_

namespace pincomp {

/// Command T: compiles every line of standard input as one code sequence
/// (position references refer to parameter 1), prints it back, converts it
/// (into the old format under -o, through the old-to-new conversion
/// otherwise) and prints the result, each on a line of its own on standard
/// output; then closes standard output: a failed write is "Cannot write to
/// output file `-'" (status 204). The pool grows for the whole run.
void TestCommand();

/// The lines of `InFile`, each compiled, printed, converted and printed
/// again to `OutFile`, as `TestCommand` does between taking the standard
/// streams and closing the output.
void TestLines();

}  // namespace pincomp

#endif  // PINCOMP_COMMANDS_TEST_COMMAND_H_
