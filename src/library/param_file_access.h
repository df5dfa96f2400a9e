#ifndef PINCOMP_LIBRARY_PARAM_FILE_ACCESS_H_
#define PINCOMP_LIBRARY_PARAM_FILE_ACCESS_H_

#include <string>
#include <vector>

#include "model/param_image.h"
#include "pincomp/pincomp.h"

namespace pincomp {

/// What a `ParamFile` holds: the image of a parameter file.
struct ParamFile::Image {
  ParamImage image;
  /// A file built in code that still lacks a declaration its TYPE requires:
  /// its declaration lines ("TYPE=DOT" first) in the order in which each
  /// was first set. Empty for a file whose values `image` holds.
  std::vector<std::string> lines;
};

/// The image inside a `ParamFile`, for the library's own code and tools.
struct ParamFileAccess {
  static ParamImage& Of(ParamFile& file) { return file.image_->image; }
  static const ParamImage& Of(const ParamFile& file) { return file.image_->image; }
  static ParamFile::Image& Image(ParamFile& file) { return *file.image_; }
  static const std::vector<std::string>& Lines(const ParamFile& file) { return file.image_->lines; }
};

}  // namespace pincomp

#endif  // PINCOMP_LIBRARY_PARAM_FILE_ACCESS_H_
