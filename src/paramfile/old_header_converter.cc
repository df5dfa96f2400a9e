#include "paramfile/old_header_converter.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "code/code_cursor.h"
#include "code/instruction_set.h"
#include "code/old_code_converter.h"
#include "driver/diagnostics.h"
#include "model/decl_table.h"
#include "model/dot_header.h"
#include "model/old_layout.h"
#include "model/pool.h"
#include "model/pool_view.h"

namespace pincomp {
namespace {

// What a code field without a value converts to.
constexpr uint8_t END_ALONE[] = {ByteOf(Opcode::END)};

uint8_t* DotFieldBytes(DotField field) {
  return DotHeader + FieldOffset(field);
}

void TextToOld(const OldFieldRow& row) {
  PoolRef ref = HeaderRef(row.dotField);
  if (ref.length > row.oldSize) {
    Fatal(STATUS_INPUT_ERROR, "An argumuent is too long for the old DOT format");
  }
  PoolText(ref);  // the text must end with its zero byte
  std::span<const uint8_t> entry = PoolEntry(ref);
  std::copy(entry.begin(), entry.end(), OldFieldToFill(row).begin());
}

void CodeToOld(const OldFieldRow& row) {
  PoolRef ref = HeaderRef(row.dotField);
  CodePtr = ref.length == 0 ? CodeCursor::InBytes(END_ALONE) : CodeCursor::InPool(ref);
  NewCodeToOld(OldFieldToFill(row).first<OLD_CODE_FIELD_BYTES>());
}

void TextToNew(const OldFieldRow& row) {
  std::string_view text = OldText(row);
  PoolRef ref;
  ref.offset = PoolAppend(text.data(), static_cast<uint16_t>(text.size()));
  PoolAppend("", 1);
  ref.length = static_cast<uint16_t>(text.size() + 1);
  SetHeaderRef(row.dotField, ref);
}

void CodeToNew(const OldFieldRow& row) {
  CodePtr = CodeCursor::InBytes(OldField(row));
  PoolRef ref;
  OldCodeToNew(&ref);
  SetHeaderRef(row.dotField, ref);
}

}  // namespace

void NewToOldHeader() {
  std::memset(OldDotHeader, 0, sizeof OldDotHeader);
  std::memset(VfPathBlock, 0, sizeof VfPathBlock);
  for (const OldFieldRow* row = OldFieldMap; row->declaration != nullptr; ++row) {
    switch (row->kind) {
      case DeclKind::STRING:
      case DeclKind::DIMEN:
        TextToOld(*row);
        break;
      case DeclKind::CODE:
        CodeToOld(*row);
        break;
      case DeclKind::NUMBER:
      case DeclKind::CHOICE:
      case DeclKind::KEYWORD:
      case DeclKind::LONG: {
        // A number takes as many bytes in both layouts as its old field has.
        std::span<uint8_t> field = OldFieldToFill(*row);
        std::memcpy(field.data(), DotFieldBytes(row->dotField), field.size());
        break;
      }
      default:
        InternalError(4);
    }
  }
}

void OldToNewHeader() {
  std::memset(DotHeader, 0, sizeof DotHeader);
  PoolReset();
  for (const OldFieldRow* row = OldFieldMap; row->declaration != nullptr; ++row) {
    switch (row->kind) {
      case DeclKind::STRING:
      case DeclKind::DIMEN:
        TextToNew(*row);
        break;
      case DeclKind::CODE:
        CodeToNew(*row);
        break;
      case DeclKind::NUMBER:
      case DeclKind::CHOICE:
      case DeclKind::KEYWORD:
      case DeclKind::LONG: {
        std::span<const uint8_t> field = OldField(*row);
        std::memcpy(DotFieldBytes(row->dotField), field.data(), field.size());
        break;
      }
      default:
        InternalError(3);
    }
  }
  SetHeaderWord(DotField::POOL_SIZE, PoolUsed);
}

}  // namespace pincomp
