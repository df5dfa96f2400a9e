#ifndef PINCOMP_MODEL_DOT_FILE_H_
#define PINCOMP_MODEL_DOT_FILE_H_

#include <cstdint>

namespace pincomp {

/// The version word (1 or 3) of the parameter file read last; 0 before.
extern uint16_t FileVersion;

/// Reads the parameter file on `InFile` (either version, without seeking)
/// into the DotHeader image and the pool, or into the OldDotHeader image and
/// its VF_PATH block; closes the input.
void ReadDotFile();

/// Opens the output and writes the DotHeader image and the pool as a
/// current-format file, or with `OldFormat` the OldDotHeader image as an
/// old-format file; then closes the output.
void WriteDotFile();

}  // namespace pincomp

#endif  // PINCOMP_MODEL_DOT_FILE_H_
