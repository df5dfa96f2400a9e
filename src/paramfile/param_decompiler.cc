#include "paramfile/param_decompiler.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "code/code_cursor.h"
#include "code/code_printer.h"
#include "driver/command_line.h"
#include "driver/diagnostics.h"
#include "driver/file_names.h"
#include "driver/format.h"
#include "driver/streams.h"
#include "driver/text_writer.h"
#include "model/decl_table.h"
#include "model/dot_header.h"
#include "model/name_table.h"
#include "model/old_layout.h"
#include "model/pool_view.h"

namespace pincomp {
namespace {

// Where a writer finds the values of the declarations: which rows it has,
// and each value by the row's kind. A number comes zero-extended to 32
// bits; `code` points `CodePtr` at a sequence and is false for a field that
// holds none.
struct ValueSource {
  const char* commentMark;
  bool (*has)(const DeclEntry& row);
  uint32_t (*number)(const DeclEntry& row);
  std::string_view (*text)(const DeclEntry& row);
  bool (*code)(const DeclEntry& row);
};

bool IsContinuation(const DeclEntry& row) {
  return row.name[0] == '\0';
}

// The current image: rows forbidden for its TYPE have nothing to write.
bool CurrentHas(const DeclEntry& row) {
  const uint16_t type = HeaderWord(DotField::TYPE);
  if (type >= PRINTER_TYPES) Fatal(STATUS_INVALID_FILE, "Invalid DOT file (case 2)");
  return row.requirement[type] != Requirement::FORBIDDEN;
}

uint32_t CurrentNumber(const DeclEntry& row) {
  if (row.kind == DeclKind::LONG) return HeaderLong(row.target);
  return HeaderWord(row.target);
}

std::string_view CurrentText(const DeclEntry& row) {
  return PoolText(HeaderRef(row.target));
}

bool CurrentCode(const DeclEntry& row) {
  const PoolRef ref = HeaderRef(row.target);
  if (ref.length == 0) return false;
  CodePtr = CodeCursor::InPool(ref);
  return true;
}

// The old image: only the declarations that it has fields for.
bool OldHas(const DeclEntry& row) {
  return OldFieldOf(row.target) != nullptr;
}

uint32_t OldNumber(const DeclEntry& row) {
  const std::span<const uint8_t> field = OldField(*OldFieldOf(row.target));
  uint32_t value = 0;
  for (size_t i = field.size(); i-- > 0;) value = value << 8 | field[i];
  return value;
}

std::string_view OldTextOf(const DeclEntry& row) {
  return OldText(*OldFieldOf(row.target));
}

bool OldCode(const DeclEntry& row) {
  CodePtr = CodeCursor::InBytes(OldField(*OldFieldOf(row.target)));
  return true;
}

constexpr ValueSource CURRENT_IMAGE = {"%", CurrentHas, CurrentNumber, CurrentText, CurrentCode};
constexpr ValueSource OLD_IMAGE = {"*", OldHas, OldNumber, OldTextOf, OldCode};

bool IsNumberKind(DeclKind kind) {
  return kind == DeclKind::NUMBER || kind == DeclKind::CHOICE || kind == DeclKind::LONG ||
         kind == DeclKind::KEYWORD;
}

// An optional number that holds its default may be left out of its line.
bool MayLeaveOut(const ValueSource& source, const DeclEntry& row) {
  if (!IsNumberKind(row.kind) || (row.flags & OPTIONAL_VALUE) == 0) return false;
  const uint16_t byDefault = static_cast<uint16_t>(row.defaultValue);
  const uint32_t value = source.number(row);
  return row.kind == DeclKind::LONG ? value == byDefault
                                    : static_cast<uint16_t>(value) == byDefault;
}

// A value is left out only when every value after it on its line is left
// out too: the compiler reads the values of a line in order, so a gap would
// hand a later value to the row of the missing one.
bool LeavesOut(const ValueSource& source, const DeclEntry* row) {
  if (!MayLeaveOut(source, *row)) return false;
  for (const DeclEntry* later = row + 1; later->name != nullptr && IsContinuation(*later);
       ++later) {
    if (source.has(*later) && !MayLeaveOut(source, *later)) return false;
  }
  return true;
}

void WriteValue(const ValueSource& source, const DeclEntry* row) {
  switch (row->kind) {
    case DeclKind::STRING:
    case DeclKind::DIMEN: {
      const std::string_view text = source.text(*row);
      PutItem(text);
      return;
    }
    case DeclKind::CODE:
      if (source.code(*row)) PrintCode();
      return;
    case DeclKind::EXPR:
      // The compiler reads an expression value from its own line only.
      if (source.code(*row)) PrintCode(false);
      return;
    case DeclKind::NUMBER:
    case DeclKind::CHOICE:
      if (!LeavesOut(source, row)) PutWord(NumberText(static_cast<long>(source.number(*row))));
      return;
    case DeclKind::LONG:
      if (!LeavesOut(source, row)) {
        PutWord(NumberText(static_cast<long>(static_cast<int32_t>(source.number(*row)))));
      }
      return;
    case DeclKind::KEYWORD:
      if (!LeavesOut(source, row)) {
        const char* name =
            NameOf(static_cast<uint16_t>(source.number(*row)), KeywordLists[row->aux]);
        PutItem(name != nullptr ? name : "(null)");
      }
      return;
  }
  InternalError(2);
}

void WriteText(const ValueSource& source) {
  OpenOutput();
  // Standard output has no name of its own; the text then names its input.
  const std::string base = BaseName(OutputName == "-" ? InputName : OutputName);
  PutText("%s", source.commentMark);
  EndLine();
  PutText("%s %s", source.commentMark, base.c_str());
  EndLine();
  PutText("%s", source.commentMark);
  for (const DeclEntry* row = DeclTable; row->name != nullptr; ++row) {
    if (!source.has(*row)) continue;
    if (IsContinuation(*row)) {
      BlankPending = true;
    } else {
      EndLine();
      PutText("%s=", row->name);
    }
    WriteValue(source, row);
  }
  EndLine();
  CloseOutput();
}

}  // namespace

void WriteParamText() {
  WriteText(CURRENT_IMAGE);
}

void WriteOldParamText() {
  WriteText(OLD_IMAGE);
}

}  // namespace pincomp
