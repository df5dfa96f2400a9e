#ifndef PINCOMP_LIBRARY_PARAM_FILE_ACCESS_H_
#define PINCOMP_LIBRARY_PARAM_FILE_ACCESS_H_

#include "model/param_image.h"
#include "pincomp/pincomp.h"

namespace pincomp {

/// What a `ParamFile` holds: the image of a parameter file.
struct ParamFile::Image {
  ParamImage image;
};

/// The image inside a `ParamFile`, for the library's own code and tools.
struct ParamFileAccess {
  static ParamImage& Of(ParamFile& file) { return file.image_->image; }
  static const ParamImage& Of(const ParamFile& file) { return file.image_->image; }
};

}  // namespace pincomp

#endif  // PINCOMP_LIBRARY_PARAM_FILE_ACCESS_H_
