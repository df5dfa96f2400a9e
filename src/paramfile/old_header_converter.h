#ifndef PINCOMP_PARAMFILE_OLD_HEADER_CONVERTER_H_
#define PINCOMP_PARAMFILE_OLD_HEADER_CONVERTER_H_

namespace pincomp {

/// Fills the OldDotHeader image and its VF_PATH block from the DotHeader
/// image and the pool, field by field of the old field map; the DotHeader
/// fields without an old counterpart are dropped, and the magic, version
/// and block count are left zero for the writer. A text longer than its old
/// field: "An argumuent is too long for the old DOT format", status 3; a
/// code sequence fails as `NewCodeToOld` says.
void NewToOldHeader();

/// Fills the DotHeader image and a new pool from the OldDotHeader image and
/// its VF_PATH block, which stay as they are; the fields without an old
/// counterpart are zero (TYPE DOT) or hold no value. A code sequence fails
/// as `OldCodeToNew` says.
void OldToNewHeader();

}  // namespace pincomp

#endif  // PINCOMP_PARAMFILE_OLD_HEADER_CONVERTER_H_
