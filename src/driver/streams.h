#ifndef PINCOMP_DRIVER_STREAMS_H_
#define PINCOMP_DRIVER_STREAMS_H_

#include "driver/stream.h"

namespace pincomp {

extern Stream InFile;   // the current input
extern Stream OutFile;  // the current output; closed until a command opens it

/// Opens `InputName` as the command reads it; "Cannot open input file `%s'"
/// (status 1) when that fails.
void OpenInput();

/// Opens `OutputName` as the command writes it and resets the text writer;
/// "Cannot open output file `%s'" (status 1) when that fails.
void OpenOutput();

/// Flushes and closes `OutFile`; "Cannot write to output file `%s'" (status
/// 204) when any write to it failed. A parameter file (the output of a
/// command whose output gets the extension "dot") that this run opened as a
/// regular file is then removed, so that no truncated one stays behind.
void CloseOutput();

/// Closes `InFile` once it has been read.
void CloseInput();

/// True when `OutputName` denotes an existing file that is the very file the
/// command reads (the named input, or standard input), under any name.
bool OutputIsInput();

}  // namespace pincomp

#endif  // PINCOMP_DRIVER_STREAMS_H_
