#ifndef PINCOMP_MODEL_PARAM_IMAGE_H_
#define PINCOMP_MODEL_PARAM_IMAGE_H_

#include <cstdint>

#include "model/dot_header.h"
#include "model/old_layout.h"
#include "model/pool.h"

namespace pincomp {

/// A parameter file in memory, in either layout: the current header and
/// its pool, or the old header and its VF_PATH block. `version` tells which
/// of them holds the values; the compiler and the reader make an image, the
/// conversions turn it into the other layout, and the writers serialise it.
struct ParamImage {
  uint16_t version = CURRENT_DOT_VERSION;  // CURRENT_DOT_VERSION or OLD_DOT_VERSION
  // True while the image holds a file as the reader read it, so that a
  // place in its header or pool is the same place in the file.
  bool fromFile = false;
  DotHeader header;
  Pool pool;
  OldImage old;
};

}  // namespace pincomp

#endif  // PINCOMP_MODEL_PARAM_IMAGE_H_
