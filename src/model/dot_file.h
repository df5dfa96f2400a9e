#ifndef PINCOMP_MODEL_DOT_FILE_H_
#define PINCOMP_MODEL_DOT_FILE_H_

#include <string_view>

#include "driver/in_stream.h"
#include "driver/out_stream.h"
#include "model/param_image.h"

namespace pincomp {

/// Reads the parameter file on `in` (either version, without seeking) into
/// `image`: the header and the pool, or the old header and its VF_PATH
/// block, with its version. A file cut short: "Cannot read input file
/// `%s'" with `inputName`, status 204; a file of no known layout: "Invalid
/// DOT file header" or "Unsupported DOT file version", status 205.
void ReadDotFile(InStream& in, std::string_view inputName, ParamImage& image);

/// Writes `image` to `out` as a file of its version: the header (with its
/// magic, version, block count, header size and pool size) and the pool, or
/// the old header (and its VF_PATH block when VF_PATH is not empty).
void WriteDotFile(const ParamImage& image, OutStream& out);

}  // namespace pincomp

#endif  // PINCOMP_MODEL_DOT_FILE_H_
