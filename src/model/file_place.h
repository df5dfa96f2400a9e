#ifndef PINCOMP_MODEL_FILE_PLACE_H_
#define PINCOMP_MODEL_FILE_PLACE_H_

#include "driver/failure.h"
#include "model/decl_table.h"
#include "model/param_image.h"

namespace pincomp {

/// Gives `failure`, found in the value of `row` in `image` (read, printed
/// or converted), the name of that value's field and, when the image holds
/// a file as it was read, the byte of the file that broke the rule: the
/// failing byte of a code sequence, the last byte of a text without its
/// zero byte, the word of a reference that leaves the pool, the TYPE. In an
/// image converted from an old file, it is the old field of the value.
void PlaceInImage(Failure& failure, const ParamImage& image, const DeclEntry& row);

}  // namespace pincomp

#endif  // PINCOMP_MODEL_FILE_PLACE_H_
