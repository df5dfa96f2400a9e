/*
 * Converts a parameter image between the current layout, a header whose references point into a
 * pool, and the old layout of fixed-size fields. Both directions walk `OldFieldMap` up to the row
 * with a null declaration and choose the text, code or number path by the row's kind. A failure
 * gets its place in the image and is thrown on. The version and origin change only after the last
 * row, so a failed conversion still carries those of its source.
 */
#include "paramfile/old_header_converter.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "code/code_cursor.h"
#include "code/code_emitter.h"
#include "code/instruction_set.h"
#include "code/old_code_converter.h"
#include "driver/failure.h"
#include "model/decl_table.h"
#include "model/dot_header.h"
#include "model/file_place.h"
#include "model/old_layout.h"
#include "model/pool.h"
#include "model/pool_view.h"

namespace pincomp {
namespace {

// What a code field without a value converts to.
constexpr uint8_t END_ALONE[] = {ByteOf(Opcode::END)};

void TextToOld(ParamImage& image, const OldFieldRow& row) {
  const PoolRef ref = image.header.Ref(row.dotField);
  // The length counts the closing zero byte, so a field of 9 bytes takes at most 8 characters. The
  // test comes before the copy below, which has no bound of its own.
  if (ref.length > row.oldSize) {
    Fail(ErrorCode::ARGUMENT_TOO_LONG_FOR_OLD);
  }
  PoolText(image.pool, ref);  // the text must end with its zero byte
  const std::span<const uint8_t> entry = PoolEntry(image.pool, ref);
  // A shorter text leaves the rest of its field zero, as `NewToOldHeader` cleared the old layout
  // first.
  std::copy(entry.begin(), entry.end(), OldFieldToFill(image.old, row).begin());
}

void CodeToOld(ParamImage& image, const OldFieldRow& row) {
  const PoolRef ref = image.header.Ref(row.dotField);
  const std::span<const uint8_t> code =
      ref.length == 0 ? std::span<const uint8_t>(END_ALONE) : PoolEntry(image.pool, ref);
  // `first` does not shorten itself to fit: a CODE row's field must have at least
  // `OLD_CODE_FIELD_BYTES` bytes.
  NewCodeToOld(code, ImplicitParamOf(&row),
               OldFieldToFill(image.old, row).first<OLD_CODE_FIELD_BYTES>());
}

void TextToNew(ParamImage& image, const OldFieldRow& row) {
  const std::string_view text = OldText(image.old, row);
  PoolRef ref;
  ref.offset = image.pool.Append(text.data(), static_cast<uint16_t>(text.size()));
  image.pool.Append("", 1);
  // The zero byte counts too: a text of 3 characters gets length 4, and an empty one length 1.
  ref.length = static_cast<uint16_t>(text.size() + 1);
  image.header.SetRef(row.dotField, ref);
}

void CodeToNew(ParamImage& image, CodeEmitter& emitter, const OldFieldRow& row) {
  PoolRef ref;
  OldCodeToNew(CodeCursor::InBytes(OldFieldBytes(image.old, row)), ImplicitParamOf(&row), emitter,
               &ref);
  image.header.SetRef(row.dotField, ref);
}

}  // namespace

void NewToOldHeader(ParamImage& image) {
  image.old = {};
  for (const OldFieldRow* row = OldFieldMap; row->declaration != nullptr; ++row) {
    try {
      if (IsTextKind(row->kind)) {
        TextToOld(image, *row);
      } else if (row->kind == DeclKind::CODE) {
        CodeToOld(image, *row);
      } else if (IsNumberKind(row->kind)) {
        // A number takes as many bytes in both layouts as its old field has.
        const std::span<uint8_t> field = OldFieldToFill(image.old, *row);
        // The old field's size sets the count, and the bytes are copied in the order they stand.
        std::memcpy(field.data(), image.header.bytes.data() + FieldOffset(row->dotField),
                    field.size());
      } else {
        InternalError(4);
      }
    } catch (Failure& failure) {
      PlaceInImage(failure, image, *RowOfTarget(row->dotField));
      throw;
    }
  }
  image.version = OLD_DOT_VERSION;
  image.origin = ImageOrigin::BUILT;
}

void OldToNewHeader(ParamImage& image) {
  image.header = {};
  image.pool.Reset();
  // Writes to the same pool as `TextToNew`, so texts and code sequences share it.
  CodeEmitter emitter(image.pool);
  for (const OldFieldRow* row = OldFieldMap; row->declaration != nullptr; ++row) {
    try {
      if (IsTextKind(row->kind)) {
        TextToNew(image, *row);
      } else if (row->kind == DeclKind::CODE) {
        CodeToNew(image, emitter, *row);
      } else if (IsNumberKind(row->kind)) {
        const std::span<const uint8_t> field = OldFieldBytes(image.old, *row);
        std::memcpy(image.header.bytes.data() + FieldOffset(row->dotField), field.data(),
                    field.size());
      } else {
        InternalError(3);
      }
    } catch (Failure& failure) {
      // The old header is still the image's, as the file had it.
      PlaceInImage(failure, image, *RowOfTarget(row->dotField));
      throw;
    }
  }
  // The size is final only once every row has been appended.
  image.header.SetWord(DotField::POOL_SIZE, image.pool.Used());
  image.version = CURRENT_DOT_VERSION;
  image.origin = image.origin == ImageOrigin::READ ? ImageOrigin::OLD_FILE : ImageOrigin::BUILT;
}

}  // namespace pincomp
