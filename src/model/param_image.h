#ifndef PINCOMP_MODEL_PARAM_IMAGE_H_
#define PINCOMP_MODEL_PARAM_IMAGE_H_

#include <cstdint>

#include "model/dot_header.h"
#include "model/old_layout.h"
#include "model/pool.h"

namespace pincomp {

/// Where the values of an image came from, which says what a place in it
/// is in a file.
enum class ImageOrigin : uint8_t {
  BUILT,     // compiled, or converted from a built image: no file
  READ,      // a file as the reader read it: a place in it is the same place in the file
  OLD_FILE,  // converted from an old file as read: each value came from its old field
};

/// A parameter file in memory, in either layout: the current header and
/// its pool, or the old header and its VF_PATH block. `version` tells which
/// of them holds the values; the compiler and the reader make an image, the
/// conversions turn it into the other layout, and the writers serialise it.
struct ParamImage {
  uint16_t version = CURRENT_DOT_VERSION;  // CURRENT_DOT_VERSION or OLD_DOT_VERSION
  ImageOrigin origin = ImageOrigin::BUILT;
  DotHeader header;
  Pool pool;
  OldImage old;
};

}  // namespace pincomp

#endif  // PINCOMP_MODEL_PARAM_IMAGE_H_
