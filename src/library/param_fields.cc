#include "library/param_fields.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <iterator>
#include <map>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "driver/byte_port.h"
#include "driver/case_map.h"
#include "driver/failure.h"
#include "driver/in_stream.h"
#include "driver/line_reader.h"
#include "library/library_edge.h"
#include "library/param_file_access.h"
#include "model/decl_table.h"
#include "model/dot_header.h"
#include "model/file_place.h"
#include "model/old_layout.h"
#include "model/pool_view.h"
#include "paramfile/old_header_converter.h"
#include "paramfile/param_compiler.h"
#include "paramfile/param_decompiler.h"
#include "pincomp/fields.h"

namespace pincomp {
namespace {

// The public constants name the same offsets as the header's own fields,
// one a value of a declaration: a constant that drifts from its field
// fails the build.
constexpr std::pair<Field, DotField> SAME_OFFSETS[] = {
    {Field::TYPE, DotField::TYPE},
    {Field::RESOLUTION_1, DotField::RESOLUTION_1},
    {Field::RESOLUTION_2, DotField::RESOLUTION_2},
    {Field::COLUMNS, DotField::COLUMNS},
    {Field::ONE_LINE_FEED, DotField::ONE_LINE_FEED},
    {Field::BLANK_WIDTH, DotField::BLANK_WIDTH},
    {Field::METHOD_1, DotField::METHOD_1},
    {Field::METHOD_2, DotField::METHOD_2},
    {Field::MAX_WIDTH_1, DotField::MAX_WIDTH_1},
    {Field::MAX_WIDTH_2, DotField::MAX_WIDTH_2},
    {Field::PINS_1, DotField::PINS_1},
    {Field::PINS_2, DotField::PINS_2},
    {Field::MAX_LF, DotField::MAX_LF},
    {Field::FF_METHOD, DotField::FF_METHOD},
    {Field::S_OPTION, DotField::S_OPTION},
    {Field::COMPRESS, DotField::COMPRESS},
    {Field::BITS_1, DotField::BITS_1},
    {Field::BITS_2, DotField::BITS_2},
    {Field::FIRST_BYTE_1, DotField::FIRST_BYTE_1},
    {Field::FIRST_BYTE_2, DotField::FIRST_BYTE_2},
    {Field::CHECKSUM_1, DotField::CHECKSUM_1},
    {Field::CHECKSUM_2, DotField::CHECKSUM_2},
    {Field::CHECKSUM_3, DotField::CHECKSUM_3},
    {Field::ALIGN_WIDTH, DotField::ALIGN_WIDTH},
    {Field::VMU, DotField::VMU},
    {Field::CHECKSUM_4, DotField::CHECKSUM_4},
    {Field::COMMENT, DotField::COMMENT},
    {Field::ENV_NAME, DotField::ENV_NAME},
    {Field::LOG_NAME, DotField::LOG_NAME},
    {Field::FONT_PATH, DotField::FONT_PATH},
    {Field::PAGE_WIDTH, DotField::PAGE_WIDTH},
    {Field::PAGE_HEIGHT, DotField::PAGE_HEIGHT},
    {Field::FORM_LENGTH, DotField::FORM_LENGTH},
    {Field::INIT1, DotField::INIT1},
    {Field::INIT2, DotField::INIT2},
    {Field::EXIT, DotField::EXIT},
    {Field::GRAPH_MODE, DotField::GRAPH_MODE},
    {Field::GRAPH_END, DotField::GRAPH_END},
    {Field::LINE_FEED, DotField::LINE_FEED},
    {Field::POS_X, DotField::POS_X},
    {Field::FORM_FEED, DotField::FORM_FEED},
    {Field::VF_PATH, DotField::VF_PATH},
    {Field::CHECKSUM_5, DotField::CHECKSUM_5},
    {Field::EXTENSION, DotField::EXTENSION},
    {Field::HEADER, DotField::HEADER},
    {Field::TRAILER, DotField::TRAILER},
    {Field::ROW_BEGIN, DotField::ROW_BEGIN},
    {Field::ROW_END, DotField::ROW_END},
    {Field::DOUBLE_SIDED_LONG, DotField::DOUBLE_SIDED_LONG},
    {Field::DOUBLE_SIDED_SHORT, DotField::DOUBLE_SIDED_SHORT},
    {Field::POS_Y, DotField::POS_Y},
};
static_assert(std::all_of(std::begin(SAME_OFFSETS), std::end(SAME_OFFSETS), [](const auto& pair) {
  return static_cast<uint16_t>(pair.first) == static_cast<uint16_t>(pair.second);
}));
static_assert(std::size(SAME_OFFSETS) == DECL_TABLE_ROWS);

bool IsContinuation(const DeclEntry& row) {
  return row.name[0] == '\0';
}

// The named row whose line holds `row`'s value.
const DeclEntry& HeadOf(const DeclEntry& row) {
  const DeclEntry* head = &row;
  while (head > DeclTable && IsContinuation(*head)) --head;
  return *head;
}

// The rows of the line of `head`: it and its continuation rows.
std::vector<const DeclEntry*> LineRows(const DeclEntry& head) {
  std::vector<const DeclEntry*> rows{&head};
  for (const DeclEntry* row = &head + 1; row->name != nullptr && IsContinuation(*row); ++row) {
    rows.push_back(row);
  }
  return rows;
}

// What a name given to `Get` or `Set` stands for: one value, or (`whole`)
// the whole line of a declaration.
struct Target {
  const DeclEntry* row = nullptr;
  bool whole = false;
};

Target Resolve(std::string_view name) {
  std::string upper(name);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  for (const DeclEntry* row = DeclTable; row->name != nullptr; ++row) {
    if (FieldName(row) == upper) return {row, LineRows(HeadOf(*row)).size() == 1};
  }
  if (upper.find('\0') == std::string::npos) {
    if (const DeclEntry* head = FindDeclaration(upper.c_str())) return {head, true};
  }
  return {};
}

// Command c's error for a line that names `name`, which the language lacks.
Diagnostic UnknownName(std::string_view name) {
  std::string upper(name);
  StrUpper(upper.data());
  Failure failure = FailureOf(ErrorCode::UNKNOWN_DECLARATION, {upper, 1});
  failure.line = 1;
  failure.itemEnd = name.size();
  return DiagnosticOf(std::move(failure));
}

// "Missing declaration: NAME" or "Forbidden declaration: NAME" for `name`.
Diagnostic DeclarationError(ErrorCode code, const std::string& name) {
  Failure failure = FailureOf(code, {name});
  failure.declaration = name;
  return DiagnosticOf(std::move(failure));
}

// What the public side calls a value of `kind`.
ValueKind ValueKindOf(DeclKind kind) {
  switch (kind) {
    case DeclKind::STRING:
      return ValueKind::TEXT;
    case DeclKind::DIMEN:
      return ValueKind::DIMENSION;
    case DeclKind::CODE:
      return ValueKind::CODE;
    case DeclKind::EXPR:
      return ValueKind::EXPRESSION;
    case DeclKind::KEYWORD:
      return ValueKind::KEYWORD;
    case DeclKind::NUMBER:
    case DeclKind::CHOICE:
    case DeclKind::LONG:
      break;
  }
  return ValueKind::NUMBER;
}

std::string BytesOf(std::span<const uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Whether command d writes the value of `row` of `image`, as it decides:
// the TYPE of a current file (a damaged one is case 2), the fields of an
// old one.
bool Writes(const ParamImage& image, const DeclEntry& row) {
  if (image.version == OLD_DOT_VERSION) return OldFieldOf(row.target) != nullptr;
  const uint16_t type = image.header.Word(DotField::TYPE);
  if (type >= PRINTER_TYPES) {
    Failure failure = FailureOf(ErrorCode::DAMAGED_TYPE, {});
    PlaceInImage(failure, image, row);
    throw failure;
  }
  return row.requirement[type] != Requirement::FORBIDDEN;
}

// What command d writes the values of `image` from: the image itself, or
// for an old file the current layout that d converts it to (held in
// `converted`), whose conversion fails as d's does.
const ParamImage& TextImage(const ParamImage& image, ParamImage& converted) {
  if (image.version != OLD_DOT_VERSION) return image;
  converted = image;
  OldToNewHeader(converted);
  return converted;
}

// The value of `row` in `image`, read through the decompiler's own value
// writer (from `text`, the image that d writes) and the pool's checked
// views.
FieldValue ValueOf(const ParamImage& image, const ParamImage& text, const DeclEntry& row) {
  FieldValue value;
  value.field = FieldName(&row);
  value.declaration = HeadOf(row).name;
  value.kind = ValueKindOf(row.kind);
  value.text = DeclarationValueText(text, row);
  const bool old = image.version == OLD_DOT_VERSION;
  const OldFieldRow* oldRow = OldFieldOf(row.target);
  // The VF_PATH of the old layout is the block after its header.
  value.offset = !old                              ? FieldOffset(row.target)
                 : row.target == DotField::VF_PATH ? OLD_DOT_HEADER_BYTES
                                                   : OldFieldOffset(oldRow->oldField);
  switch (row.kind) {
    case DeclKind::STRING:
    case DeclKind::DIMEN:
      value.bytes = old ? std::string(OldText(image.old, *oldRow))
                        : std::string(PoolText(image.pool, image.header.Ref(row.target)));
      break;
    case DeclKind::CODE:
    case DeclKind::EXPR:
      value.bytes = BytesOf(old ? OldFieldBytes(image.old, *oldRow)
                                : PoolEntry(image.pool, image.header.Ref(row.target)));
      break;
    case DeclKind::NUMBER:
    case DeclKind::CHOICE:
    case DeclKind::LONG:
    case DeclKind::KEYWORD: {
      const size_t width = KindOf(row.kind).fieldBytes;
      value.bytes =
          old ? BytesOf(OldFieldOf(row.target) != nullptr ? OldFieldBytes(image.old, *oldRow)
                                                          : std::span<const uint8_t>{})
              : std::string(reinterpret_cast<const char*>(image.header.bytes.data()) + value.offset,
                            width);
      uint32_t stored = 0;
      for (size_t i = value.bytes.size(); i-- > 0;) {
        stored = stored << 8 | static_cast<uint8_t>(value.bytes[i]);
      }
      if (row.kind == DeclKind::KEYWORD) {
        value.number = static_cast<long>(stored);
      } else if (row.kind == DeclKind::LONG) {
        value.number = static_cast<int32_t>(stored);
      } else {
        value.number = static_cast<long>(stored & 0xFFFF);
      }
      break;
    }
  }
  return value;
}

// Compiles the description `text` into `image` as command c does.
void CompileText(std::string_view text, ParamImage& image) {
  MemorySource source(text);
  InStream in(source, StreamMode::TEXT);
  LineReader lines(in, "-");
  CompileParameterFile(lines, image);
}

// Compiles the declaration line `line` alone: its values are then in
// `image`, with the empty value of every declaration that may be absent.
// The error that the line alone must end with, that declarations are
// missing, is success here.
Diagnostic CompileLine(std::string_view line, ParamImage* image) {
  Diagnostic result = Guarded([&] { CompileText(line, *image); });
  if (result.code == ErrorCode::DECLARATIONS_NOT_AS_TYPE) return {};
  return result;
}

// A value for `Set` holds one line, or for a code sequence the lines that
// a lone backslash carries it on to: no other line, no byte that ends or
// changes the text as it is read.
Diagnostic CheckOneLine(const std::string& line, const DeclEntry& row) {
  size_t bad = line.find_first_of(std::string_view("\0\r\x1a", 3));
  if (bad == std::string::npos && line.find('\n') != std::string::npos) {
    const std::vector<DeclarationSite> sites = DeclarationSites(line);
    long lines = 1;
    for (char c : line) lines += c == '\n';
    if (line.back() == '\n') --lines;
    if (row.kind != DeclKind::CODE || sites.size() != 1 || sites.front().lastLine != lines) {
      bad = line.find('\n');
    }
  }
  if (bad == std::string::npos) return {};
  Failure failure = FailureOf(ErrorCode::UNEXPECTED_CHARACTERS, {1});
  failure.line = 1;
  failure.itemBegin = bad;
  failure.itemEnd = line.size();
  failure.declaration = FieldName(&row);
  return DiagnosticOf(std::move(failure));
}

// The line "NAME=values" of the declaration of `target`, with `value` for
// the whole line or for the one value; the other values as command d
// writes them from `image`.
std::string LineWith(const ParamImage& image, const Target& target, std::string_view value) {
  const DeclEntry& head = HeadOf(*target.row);
  std::string line = std::string(head.name) + "=";
  if (target.whole) return line.append(value);
  bool first = true;
  for (const DeclEntry* row : LineRows(head)) {
    if (!first) line += ' ';
    first = false;
    if (row == target.row) {
      line.append(value);
    } else {
      line += DeclarationValueText(image, *row);
    }
  }
  return line;
}

// The TYPE of a file built in code, from its first line.
uint16_t BuiltType(const std::vector<std::string>& lines) {
  ParamImage image;
  CompileLine(lines.front(), &image);
  return image.header.Word(DotField::TYPE);
}

// The line among `lines` of the declaration `head`; null when none is.
const std::string* LineOf(const std::vector<std::string>& lines, const DeclEntry& head) {
  const std::string prefix = std::string(head.name) + "=";
  for (const std::string& line : lines) {
    if (line.compare(0, prefix.size(), prefix) == 0) return &line;
  }
  return nullptr;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

Diagnostic GetBuilt(const std::vector<std::string>& lines, const DeclEntry& row,
                    FieldValue* value) {
  const DeclEntry& head = HeadOf(row);
  const std::string* line = LineOf(lines, head);
  if (line == nullptr) {
    const Requirement requirement = row.requirement[BuiltType(lines)];
    if (requirement == Requirement::REQUIRED) {
      return DeclarationError(ErrorCode::ABSENT_DECLARATION, head.name);
    }
    if (requirement == Requirement::FORBIDDEN) {
      return DeclarationError(ErrorCode::FORBIDDEN_DECLARATION, FieldName(&row));
    }
    line = &lines.front();
  }
  ParamImage image;
  Diagnostic result = CompileLine(*line, &image);
  if (!result.ok()) return result;
  return Guarded([&] { *value = ValueOf(image, image, row); });
}

// True when `diagnostic` lists a declaration that the TYPE forbids.
bool ForbidsOne(const Diagnostic& diagnostic) {
  for (const Diagnostic& cause : diagnostic.causes) {
    if (cause.code == ErrorCode::FORBIDDEN_DECLARATION) return true;
  }
  return false;
}

// The line of `target` with `value` (LineWith) in `*line`, checked as
// command c checks that line alone.
Diagnostic CheckedLine(const ParamImage& image, const Target& target, std::string_view value,
                       std::string* line) {
  Diagnostic result = Guarded([&] { *line = LineWith(image, target, value); });
  if (!result.ok()) return result;
  result = CheckOneLine(*line, *target.row);
  if (!result.ok()) return result;
  ParamImage checked;
  return CompileLine(*line, &checked);
}

Diagnostic SetBuilt(ParamFile::Image& file, const Target& target, std::string_view value) {
  const DeclEntry& head = HeadOf(*target.row);
  std::vector<std::string> lines = file.lines;
  const std::string* old = LineOf(lines, head);
  const bool isType = head.target == DotField::TYPE;
  if (!isType && target.row->requirement[BuiltType(lines)] == Requirement::FORBIDDEN) {
    return DeclarationError(ErrorCode::FORBIDDEN_DECLARATION, FieldName(target.row));
  }
  ParamImage current;
  Diagnostic result = CompileLine(old != nullptr ? *old : lines.front(), &current);
  if (!result.ok()) return result;
  std::string line;
  result = CheckedLine(current, target, value, &line);
  if (!result.ok()) return result;
  if (old != nullptr) {
    lines[static_cast<size_t>(old - lines.data())] = line;
  } else {
    lines.push_back(line);
  }
  ParamImage image;
  result = Guarded([&] { CompileText(Joined(lines), image); });
  if (result.ok()) {
    file.image = std::move(image);
    file.lines.clear();
    return result;
  }
  if (result.code != ErrorCode::DECLARATIONS_NOT_AS_TYPE || ForbidsOne(result)) return result;
  file.lines = std::move(lines);
  return {};
}

// Splits `text` after each line end.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t begin = 0;
  while (begin < text.size()) {
    size_t end = text.find('\n', begin);
    end = end == std::string::npos ? text.size() : end + 1;
    lines.push_back(text.substr(begin, end - begin));
    begin = end;
  }
  return lines;
}

Diagnostic SetImage(ParamFile& file, const Target& target, std::string_view value) {
  ParamFile edited = file;
  ParamImage& image = ParamFileAccess::Of(edited);
  const bool old = image.version == OLD_DOT_VERSION;
  Diagnostic result = Convert(edited, CURRENT_DOT_VERSION);
  if (!result.ok()) return result;
  std::string line;
  result = CheckedLine(image, target, value, &line);
  if (!result.ok()) return result;
  std::string text;
  result = Decompile(edited, &text);
  if (!result.ok()) return result;
  // The declaration's lines in the description give way to the new line.
  std::vector<std::string> lines = SplitLines(text);
  const std::string name = HeadOf(*target.row).name;
  bool replaced = false;
  for (const DeclarationSite& site : DeclarationSites(text)) {
    if (site.name != name) continue;
    const size_t first = static_cast<size_t>(site.line - 1);
    lines.erase(lines.begin() + static_cast<long>(first) + 1,
                lines.begin() + static_cast<long>(site.lastLine));
    lines[first] = line + "\r\n";
    replaced = true;
    break;
  }
  if (!replaced) lines.push_back(line + "\r\n");
  std::string description;
  for (const std::string& each : lines) description += each;
  ParamFile compiled;
  result = Compile(description, compiled);
  if (result.ok() && old) result = Convert(compiled, OLD_DOT_VERSION);
  if (result.ok()) file = std::move(compiled);
  return result;
}

}  // namespace

const char* ValueKindName(ValueKind kind) {
  switch (kind) {
    case ValueKind::NUMBER:
      return "number";
    case ValueKind::KEYWORD:
      return "keyword";
    case ValueKind::DIMENSION:
      return "dimension";
    case ValueKind::TEXT:
      return "text";
    case ValueKind::CODE:
      return "code";
    case ValueKind::EXPRESSION:
      return "expression";
  }
  return "number";
}

Diagnostic IncompleteDiagnostic(const ParamFile& file) {
  const std::vector<std::string>& lines = ParamFileAccess::Lines(file);
  if (lines.empty()) return {};
  ParamImage image;
  Diagnostic result = Guarded([&] { CompileText(Joined(lines), image); });
  if (result.ok()) result = ErrorDiagnostic(ErrorCode::INTERNAL_ERROR, "");
  return result;
}

bool IsIncomplete(const ParamFile& file) {
  return !ParamFileAccess::Lines(file).empty();
}

Diagnostic Get(const ParamFile& file, std::string_view name, FieldValue* value) {
  const Target target = Resolve(name);
  if (target.row == nullptr || (target.whole && LineRows(*target.row).size() > 1)) {
    return UnknownName(name);
  }
  if (IsIncomplete(file)) return GetBuilt(ParamFileAccess::Lines(file), *target.row, value);
  const ParamImage& image = ParamFileAccess::Of(file);
  return Guarded([&] {
    if (!Writes(image, *target.row)) {
      throw FailureOf(ErrorCode::FORBIDDEN_DECLARATION, {FieldName(target.row)});
    }
    ParamImage converted;
    *value = ValueOf(image, TextImage(image, converted), *target.row);
  });
}

Diagnostic Get(const ParamFile& file, Field field, FieldValue* value) {
  const DeclEntry* row = RowOfTarget(static_cast<DotField>(field));
  if (row == nullptr) return UnknownName(std::to_string(static_cast<int>(field)));
  return Get(file, FieldName(row), value);
}

Diagnostic Fields(const ParamFile& file, std::vector<FieldValue>* values) {
  values->clear();
  if (IsIncomplete(file)) return IncompleteDiagnostic(file);
  const ParamImage& image = ParamFileAccess::Of(file);
  return Guarded([&] {
    ParamImage converted;
    const ParamImage& text = TextImage(image, converted);
    for (const DeclEntry* row = DeclTable; row->name != nullptr; ++row) {
      if (Writes(image, *row)) values->push_back(ValueOf(image, text, *row));
    }
  });
}

Diagnostic PoolEntries(const ParamFile& file, std::vector<PoolEntryValue>* entries) {
  entries->clear();
  if (IsIncomplete(file)) return IncompleteDiagnostic(file);
  const ParamImage& image = ParamFileAccess::Of(file);
  if (image.version == OLD_DOT_VERSION) return {};
  std::map<std::pair<size_t, size_t>, PoolEntryValue> found;
  Diagnostic result = Guarded([&] {
    for (const DeclEntry* row = DeclTable; row->name != nullptr; ++row) {
      if (IsNumberKind(row->kind) || !Writes(image, *row)) continue;
      const PoolRef ref = image.header.Ref(row->target);
      if (ref.length == 0) continue;
      std::span<const uint8_t> bytes;
      try {
        bytes = PoolEntry(image.pool, ref);
      } catch (Failure& failure) {
        PlaceInImage(failure, image, *row);
        throw;
      }
      PoolEntryValue& entry = found[{ref.offset, ref.length}];
      entry.offset = ref.offset;
      entry.bytes = BytesOf(bytes);
      entry.fields.push_back(FieldName(row));
    }
  });
  for (auto& [place, entry] : found) entries->push_back(std::move(entry));
  return result;
}

Diagnostic Set(ParamFile& file, std::string_view name, std::string_view value) {
  const Target target = Resolve(name);
  if (target.row == nullptr) return UnknownName(name);
  if (IsIncomplete(file)) return SetBuilt(ParamFileAccess::Image(file), target, value);
  return SetImage(file, target, value);
}

Diagnostic Set(ParamFile& file, Field field, std::string_view value) {
  const DeclEntry* row = RowOfTarget(static_cast<DotField>(field));
  if (row == nullptr) return UnknownName(std::to_string(static_cast<int>(field)));
  return Set(file, FieldName(row), value);
}

Diagnostic NewParamFile(std::string_view type, ParamFile* file) {
  const std::string line = "TYPE=" + std::string(type);
  const DeclEntry& typeRow = *FindDeclaration("TYPE");
  Diagnostic result = CheckOneLine(line, typeRow);
  if (!result.ok()) return result;
  ParamImage checked;
  result = CompileLine(line, &checked);
  if (!result.ok()) return result;
  ParamFile made;
  ParamFileAccess::Image(made).lines.push_back(line);
  *file = std::move(made);
  return {};
}

}  // namespace pincomp
