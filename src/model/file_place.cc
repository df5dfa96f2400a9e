#include "model/file_place.h"

#include <cstddef>

#include "model/dot_header.h"
#include "model/old_layout.h"
#include "model/pool.h"

namespace pincomp {

void PlaceInImage(Failure& failure, const ParamImage& image, const DeclEntry& row) {
  if (failure.code == ErrorCode::DAMAGED_TYPE) {
    // Found while any value was asked for: the TYPE says which are written.
    failure.declaration = "TYPE";
    if (image.origin == ImageOrigin::READ)
      failure.fileOffset = static_cast<long>(FieldOffset(DotField::TYPE));
    return;
  }
  if (failure.declaration.empty()) failure.declaration = FieldName(&row);
  if (image.origin == ImageOrigin::BUILT || failure.fileOffset >= 0) return;
  if (image.version == OLD_DOT_VERSION || image.origin == ImageOrigin::OLD_FILE) {
    // A value of an old file, or one converted from it: its old field.
    const OldFieldRow* old = OldFieldOf(row.target);
    if (old == nullptr) return;
    const size_t field =
        old->oldField == OldField::VF_PATH ? OLD_DOT_HEADER_BYTES : OldFieldOffset(old->oldField);
    if (image.origin == ImageOrigin::OLD_FILE) {
      failure.fileOffset = static_cast<long>(field);
    } else if (failure.offset >= 0) {
      failure.fileOffset = static_cast<long>(field) + failure.offset;
    }
    return;
  }
  const PoolRef ref = image.header.Ref(row.target);
  const long entry = static_cast<long>(DOT_HEADER_BYTES + ref.offset);
  switch (failure.code) {
    case ErrorCode::DAMAGED_POOL_REFERENCE:
      // The offset word when the entry begins past the pool, else the
      // length word, which the reference begins with.
      failure.fileOffset =
          static_cast<long>(FieldOffset(row.target) + (ref.offset >= image.pool.Used() ? 2 : 0));
      return;
    case ErrorCode::DAMAGED_TEXT:
      failure.fileOffset = entry + ref.length - 1;
      return;
    case ErrorCode::ARGUMENT_TOO_LONG_FOR_OLD:
      // The last byte that the old field holds, which is not the zero byte.
      if (const OldFieldRow* old = OldFieldOf(row.target); old != nullptr) {
        failure.fileOffset = entry + old->oldSize - 1;
      }
      return;
    default:
      if (failure.offset >= 0) failure.fileOffset = entry + failure.offset;
      return;
  }
}

}  // namespace pincomp
