#include "paramfile/param_decompiler.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "code/code_printer.h"
#include "driver/byte_port.h"
#include "driver/failure.h"
#include "driver/file_names.h"
#include "driver/format.h"
#include "driver/text_writer.h"
#include "model/decl_table.h"
#include "model/dot_header.h"
#include "model/file_place.h"
#include "model/name_table.h"
#include "model/old_layout.h"
#include "model/pool_view.h"

namespace pincomp {
namespace {

// Where a writer finds the values of the declarations: which rows it has,
// and each value by the row's kind. A number comes zero-extended to 32
// bits; `code` gives a field's sequence, empty for a field that holds none.
struct ValueSource {
  const char* commentMark;
  bool wrap;  // code sequences may be broken over lines
  bool (*has)(const ParamImage& image, const DeclEntry& row);
  uint32_t (*number)(const ParamImage& image, const DeclEntry& row);
  std::string_view (*text)(const ParamImage& image, const DeclEntry& row);
  std::span<const uint8_t> (*code)(const ParamImage& image, const DeclEntry& row);
};

bool IsContinuation(const DeclEntry& row) {
  return row.name[0] == '\0';
}

// The current image: rows forbidden for its TYPE have nothing to write.
bool CurrentHas(const ParamImage& image, const DeclEntry& row) {
  const uint16_t type = image.header.Word(DotField::TYPE);
  if (type >= PRINTER_TYPES) Fail(ErrorCode::DAMAGED_TYPE);
  return row.requirement[type] != Requirement::FORBIDDEN;
}

uint32_t CurrentNumber(const ParamImage& image, const DeclEntry& row) {
  if (KindOf(row.kind).storage == KindStorage::LONG_WORD) return image.header.Long(row.target);
  return image.header.Word(row.target);
}

std::string_view CurrentText(const ParamImage& image, const DeclEntry& row) {
  return PoolText(image.pool, image.header.Ref(row.target));
}

std::span<const uint8_t> CurrentCode(const ParamImage& image, const DeclEntry& row) {
  return PoolEntry(image.pool, image.header.Ref(row.target));
}

// The old image: only the declarations that it has fields for.
bool OldHas(const ParamImage&, const DeclEntry& row) {
  return OldFieldOf(row.target) != nullptr;
}

uint32_t OldNumber(const ParamImage& image, const DeclEntry& row) {
  const std::span<const uint8_t> field = OldFieldBytes(image.old, *OldFieldOf(row.target));
  uint32_t value = 0;
  for (size_t i = field.size(); i-- > 0;) value = value << 8 | field[i];
  return value;
}

std::string_view OldTextOf(const ParamImage& image, const DeclEntry& row) {
  return OldText(image.old, *OldFieldOf(row.target));
}

std::span<const uint8_t> OldCode(const ParamImage& image, const DeclEntry& row) {
  return OldFieldBytes(image.old, *OldFieldOf(row.target));
}

// An old image is written unbroken.
constexpr ValueSource CURRENT_IMAGE = {"%",           true,        CurrentHas,
                                       CurrentNumber, CurrentText, CurrentCode};
constexpr ValueSource OLD_IMAGE = {"*", false, OldHas, OldNumber, OldTextOf, OldCode};

// The values of one image, written as declaration lines.
class DeclarationWriter {
 public:
  DeclarationWriter(const ValueSource& source, const ParamImage& image, TextWriter& out,
                    bool every = false)
      : source_(source), image_(image), out_(out), every_(every) {}

  void Write(std::string_view name);
  void WriteValue(const DeclEntry* row);

 private:
  bool Has(const DeclEntry& row) const { return source_.has(image_, row); }
  uint32_t Number(const DeclEntry& row) const { return source_.number(image_, row); }
  bool MayLeaveOut(const DeclEntry& row) const;
  bool LeavesOut(const DeclEntry* row) const;

  const ValueSource& source_;
  const ParamImage& image_;
  TextWriter& out_;
  bool every_;  // no value is left out
};

// An optional number that holds its default may be left out of its line.
bool DeclarationWriter::MayLeaveOut(const DeclEntry& row) const {
  if (!IsNumberKind(row.kind) || (row.flags & OPTIONAL_VALUE) == 0) return false;
  return Number(row) == StoredDefault(row);
}

// A value is left out only when every value after it on its line is left
// out too: the compiler reads the values of a line in order, so a gap would
// hand a later value to the row of the missing one.
bool DeclarationWriter::LeavesOut(const DeclEntry* row) const {
  if (every_ || !MayLeaveOut(*row)) return false;
  for (const DeclEntry* later = row + 1; later->name != nullptr && IsContinuation(*later);
       ++later) {
    if (Has(*later) && !MayLeaveOut(*later)) return false;
  }
  return true;
}

void DeclarationWriter::WriteValue(const DeclEntry* row) {
  switch (row->kind) {
    case DeclKind::STRING:
    case DeclKind::DIMEN:
      out_.PutItem(source_.text(image_, *row));
      return;
    case DeclKind::CODE:
    case DeclKind::EXPR: {
      // The compiler reads an expression value from its own line only.
      const std::span<const uint8_t> code = source_.code(image_, *row);
      if (!code.empty()) PrintCode(out_, code, source_.wrap && row->kind == DeclKind::CODE);
      return;
    }
    case DeclKind::NUMBER:
    case DeclKind::CHOICE:
      if (!LeavesOut(row)) out_.PutWord(NumberText(static_cast<long>(Number(*row))));
      return;
    case DeclKind::LONG:
      if (!LeavesOut(row)) {
        out_.PutWord(NumberText(static_cast<long>(static_cast<int32_t>(Number(*row)))));
      }
      return;
    case DeclKind::KEYWORD:
      if (!LeavesOut(row)) {
        const char* name = NameOf(static_cast<uint16_t>(Number(*row)), KeywordLists[row->aux]);
        out_.PutItem(name != nullptr ? name : "(null)");
      }
      return;
  }
  InternalError(2);
}

void DeclarationWriter::Write(std::string_view name) {
  const std::string base = BaseName(name);
  out_.PutText("%s", source_.commentMark);
  out_.EndLine();
  out_.PutText("%s %s", source_.commentMark, base.c_str());
  out_.EndLine();
  out_.PutText("%s", source_.commentMark);
  for (const DeclEntry* row = DeclTable; row->name != nullptr; ++row) {
    try {
      if (!Has(*row)) continue;
      if (IsContinuation(*row)) {
        out_.SetBlankPending(true);
      } else {
        out_.EndLine();
        out_.PutText("%s=", row->name);
      }
      WriteValue(row);
    } catch (Failure& failure) {
      PlaceInImage(failure, image_, *row);
      throw;
    }
  }
  out_.EndLine();
}

}  // namespace

void WriteParamText(const ParamImage& image, TextWriter& out, std::string_view name) {
  DeclarationWriter(CURRENT_IMAGE, image, out).Write(name);
}

void WriteOldParamText(const ParamImage& image, TextWriter& out, std::string_view name) {
  DeclarationWriter(OLD_IMAGE, image, out).Write(name);
}

std::string DeclarationValueText(const ParamImage& image, const DeclEntry& row) {
  ValueSource source = image.version == OLD_DOT_VERSION ? OLD_IMAGE : CURRENT_IMAGE;
  source.wrap = false;
  MemorySink sink;
  {
    OutStream stream(sink, StreamMode::BINARY);
    TextWriter text(stream, LineBreak::PLAIN);
    try {
      DeclarationWriter(source, image, text, true).WriteValue(&row);
    } catch (Failure& failure) {
      PlaceInImage(failure, image, row);
      throw;
    }
  }
  return std::move(sink.bytes);
}

}  // namespace pincomp
