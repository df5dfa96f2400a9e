#ifndef PINCOMP_PARAMFILE_OLD_HEADER_CONVERTER_H_
#define PINCOMP_PARAMFILE_OLD_HEADER_CONVERTER_H_

#include "model/param_image.h"

namespace pincomp {

/// Fills the old header of `image` and its VF_PATH block from its header
/// and pool, field by field of the old field map, and makes the old layout
/// the image's own; the fields without an old counterpart are dropped, and
/// the magic, version and block count are left zero for the writer. A text longer than its old
/// field: "An argumuent is too long for the old DOT format", status 3; a
/// code sequence fails as `NewCodeToOld` says.
void NewToOldHeader(ParamImage& image);

/// Fills the header of `image` and a new pool from its old header and
/// VF_PATH block, which stay as they are, and makes the current layout the
/// image's own; the fields without an old counterpart are zero (TYPE DOT)
/// or hold no value. A code sequence fails as `OldCodeToNew` says.
void OldToNewHeader(ParamImage& image);

}  // namespace pincomp

#endif  // PINCOMP_PARAMFILE_OLD_HEADER_CONVERTER_H_
