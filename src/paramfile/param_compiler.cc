#include "paramfile/param_compiler.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "code/code_compiler.h"
#include "code/expression_compiler.h"
#include "driver/case_map.h"
#include "driver/failure.h"
#include "driver/line_reader.h"
#include "driver/number_scanner.h"
#include "model/decl_table.h"
#include "model/old_layout.h"
#include "model/pool.h"
#include "model/pool_view.h"
#include "paramfile/declaration_lines.h"

namespace pincomp {
namespace {

using enum DeclKind;

// The characters that may make up the number of a dimension.
constexpr const char* DIMENSION_NUMBER_CHARS = "0123456789.+-";

// What a 16-bit field holds, read as signed or as unsigned. A NUMBER value
// must lie here as well as in its row's range, so that the stored 16 bits
// are the number that was written.
constexpr NumberRange WORD_FIELD_RANGE = {-32768, 65535};

// A number's magnitude stops growing here: beyond 32 bits, so outside every
// range, and far from overflowing while further digits are read.
constexpr int64_t NUMBER_MAGNITUDE_CAP = int64_t{1} << 32;

// The S_OPTION keyword that a printer with horizontal pins cannot do.
constexpr uint16_t S_OPTION_DOUBLE_STRIKE = 2;

bool IsRequired(const DeclEntry& row) {
  return (row.flags & OPTIONAL_VALUE) == 0;
}

// An optional sign, then digits with at most one decimal point among them.
bool IsDecimal(std::string_view text) {
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
  int digits = 0;
  int points = 0;
  for (char c : text) {
    if (c == '.') {
      ++points;
    } else if (c >= '0' && c <= '9') {
      ++digits;
    } else {
      return false;
    }
  }
  return digits > 0 && points <= 1;
}

bool IsDimensionUnit(const char* text) {
  for (const char* unit : DIMENSION_UNITS) {
    if (std::strcmp(text, unit) == 0) return true;
  }
  return false;
}

// The range that a value of `row` must lie in.
NumberRange RangeOf(const DeclEntry& row) {
  NumberRange range = NumberRanges[row.aux];
  if (row.kind == NUMBER) {
    range.minimum = std::max(range.minimum, WORD_FIELD_RANGE.minimum);
    range.maximum = std::min(range.maximum, WORD_FIELD_RANGE.maximum);
  }
  return range;
}

// Where `text` ends once the blanks and tabs at its end are left out.
const char* TrimmedEnd(const char* text) {
  const char* end = text + std::strlen(text);
  while (end > text && (end[-1] == ' ' || end[-1] == '\t')) --end;
  return end;
}

bool InChoiceList(int64_t value, const int16_t* list) {
  const int16_t* values = list + 1;
  return std::find(values, values + list[0], value) != values + list[0];
}

}  // namespace

// Appends `length` bytes of `text` and the zero byte that follows them. A
// text longer than one append can carry goes in pieces, so that the pool
// refuses it as it refuses any other growth beyond its limit.
uint16_t ParamCompiler::AppendText(const char* text, size_t length) {
  size_t remaining = length + 1;
  const uint16_t start = image_.pool.Used();
  while (remaining > 0) {
    const auto piece = static_cast<uint16_t>(std::min<size_t>(remaining, POOL_LIMIT));
    image_.pool.Append(text, piece);
    text += piece;
    remaining -= piece;
  }
  return start;
}

// Reads the value of `row` at the read position and stores it in its field.
void ParamCompiler::ReadValue(const DeclEntry& row) {
  switch (row.kind) {
    case STRING:
    case DIMEN: {
      PoolRef ref;
      if (row.kind == STRING) {
        ReadStringValue(&ref, IsRequired(row));
      } else {
        ReadDimenValue(&ref, IsRequired(row));
      }
      image_.header.SetRef(row.target, ref);
      return;
    }
    case CODE: {
      PoolRef ref;
      CompileCodeSequence({in_, code_, ImplicitParamOf(OldFieldOf(row.target))}, &ref);
      image_.header.SetRef(row.target, ref);
      return;
    }
    case NUMBER:
    case LONG: {
      NumberValue number = ReadNumberValue(row.defaultValue, IsRequired(row));
      NumberRange range = RangeOf(row);
      if (number.fromLine && (number.value < range.minimum || number.value > range.maximum)) {
        in_.Fail(ErrorCode::NUMBER_OUT_OF_RANGE, number.begin, number.end);
      }
      if (row.kind == NUMBER) {
        image_.header.SetWord(row.target, static_cast<uint16_t>(number.value));
      } else {
        image_.header.SetLong(row.target, static_cast<uint32_t>(number.value));
      }
      return;
    }
    case CHOICE: {
      NumberValue number = ReadNumberValue(row.defaultValue, IsRequired(row));
      if (number.fromLine && !InChoiceList(number.value, ChoiceLists[row.aux])) {
        in_.Fail(ErrorCode::ILLEGAL_NUMBER, number.begin, number.end);
      }
      image_.header.SetWord(row.target, static_cast<uint16_t>(number.value));
      return;
    }
    case KEYWORD:
      if (!IsRequired(row) && AtLineEnd()) {
        image_.header.SetWord(row.target, static_cast<uint16_t>(StoredDefault(row)));
      } else {
        ReadKeywordValue(row.target, KeywordLists[row.aux]);
      }
      return;
    case EXPR: {
      PoolRef ref;
      code_.Begin(&ref);
      CompileExpression(in_, code_);
      code_.End(&ref);
      image_.header.SetRef(row.target, ref);
      return;
    }
  }
  InternalError(1);
}

// Notes where the declaration of `row` stands: the line being compiled.
void ParamCompiler::RecordSite(const DeclEntry& row) {
  const char* const line = in_.Line().c_str();
  Site& site = sites_[&row - DeclTable];
  site.line = in_.LineNo();
  site.nameBegin = static_cast<size_t>(nameBegin_ - line);
  site.nameEnd = static_cast<size_t>(nameEnd_ - line);
  site.valueBegin = static_cast<size_t>(in_.Scan() - line);
  // The value ends where the line does, but for the blanks at its end.
  size_t end = in_.Line().size();
  while (end > site.valueBegin && (line[end - 1] == ' ' || line[end - 1] == '\t')) --end;
  site.valueEnd = end;
}

// Compiles the declaration line whose upper-cased name is `name`. An error
// found on the way gets the declaration, and the line where its thrower
// named none.
void ParamCompiler::CompileDeclaration(const std::string& name) {
  if (name.empty()) in_.Fail(ErrorCode::MISSING_DECLARATION, nullptr, nullptr);
  const DeclEntry* row = FindDeclaration(name.c_str());
  if (row == nullptr) in_.Fail(ErrorCode::UNKNOWN_DECLARATION, nameBegin_, nameEnd_, name);
  const DeclEntry* const head = row;
  const DeclEntry* value = nullptr;  // the row whose value is being read
  const char* const valueBegin = in_.Scan();
  try {
    if (seen_[row - DeclTable]) {
      in_.Fail(ErrorCode::REPEATED_DECLARATION, nameBegin_, nameEnd_, name);
    }
    RecordSite(*row);
    do {
      seen_[row - DeclTable] = true;
      value = row;
      ReadValue(*row);
      ++row;
    } while (row->name != nullptr && row->name[0] == '\0');
    value = nullptr;
    if (!AtLineEnd()) {
      in_.Fail(ErrorCode::UNEXPECTED_CHARACTERS, in_.Scan(), TrimmedEnd(in_.Scan()));
    }
  } catch (Failure& failure) {
    if (failure.declaration.empty()) {
      failure.declaration = value != nullptr ? FieldName(value) : head->name;
    }
    if (failure.line == 0) {
      // The value was read from the line (or its last continuation line).
      const bool sameLine = in_.LineNo() == sites_[head - DeclTable].line;
      in_.Locate(failure, sameLine ? valueBegin : nullptr,
                 sameLine ? TrimmedEnd(valueBegin) : nullptr);
    }
    throw;
  }
}

// Gives an absent declaration's field its empty value: an empty text, a
// sequence of END alone, or the row's default.
void ParamCompiler::FillAbsent(const DeclEntry& row) {
  switch (KindOf(row.kind).storage) {
    case KindStorage::POOL_REF: {
      // An empty text is its zero byte; an empty code sequence its END, the
      // byte 0 as well.
      const uint8_t empty = 0;
      image_.header.SetRef(row.target, {1, image_.pool.Append(&empty, 1)});
      return;
    }
    case KindStorage::WORD:
      image_.header.SetWord(row.target, static_cast<uint16_t>(StoredDefault(row)));
      return;
    case KindStorage::LONG_WORD:
      image_.header.SetLong(row.target, StoredDefault(row));
      return;
  }
  InternalError(1);
}

// Lists every declaration that the file's TYPE requires but lacks or
// forbids but has, and fills the absent ones that it may lack.
void ParamCompiler::CheckRequirements() {
  const uint16_t type = image_.header.Word(DotField::TYPE);
  std::vector<Diagnostic> causes;
  // An absent declaration is marked at the TYPE that requires it, a
  // forbidden one at its name.
  const Site* typeSite = nullptr;
  for (const DeclEntry* row = DeclTable; row->name != nullptr; ++row) {
    const Requirement requirement = row->requirement[type];
    const bool named = row->name[0] != '\0';
    const Site* site = nullptr;
    ErrorCode code = ErrorCode::NONE;
    if (!seen_[row - DeclTable]) {
      if (requirement != Requirement::REQUIRED) {
        try {
          FillAbsent(*row);
        } catch (Failure& overflow) {
          overflow.declaration = FieldName(row);
          throw;
        }
      } else if (named) {
        code = ErrorCode::ABSENT_DECLARATION;
        if (typeSite == nullptr) typeSite = &sites_[FindDeclaration("TYPE") - DeclTable];
        site = typeSite;
      }
    } else if (requirement == Requirement::FORBIDDEN && named) {
      code = ErrorCode::FORBIDDEN_DECLARATION;
      site = &sites_[row - DeclTable];
    }
    if (code == ErrorCode::NONE) continue;
    Diagnostic cause = DiagnosticOf(FailureOf(code, {row->name}));
    cause.declaration = row->name;
    if (site->line != 0) {
      cause.line = site->line;
      cause.itemBegin = site->nameBegin;
      cause.itemEnd = site->nameEnd;
    }
    causes.push_back(std::move(cause));
  }
  if (causes.empty()) return;
  Failure failure = FailureOf(ErrorCode::DECLARATIONS_NOT_AS_TYPE, {});
  for (const Diagnostic& cause : causes) failure.notes.push_back(cause.message);
  failure.causes = std::move(causes);
  throw failure;
}

// Ends the command with `code` (its numbers `first` and `second`) for the
// declaration `name`, at its value where the description gives it.
void ParamCompiler::FailAt(ErrorCode code, const char* name, long first, long second) const {
  Failure failure = FailureOf(code, {first, second});
  failure.declaration = name;
  const Site& site = sites_[FindDeclaration(name) - DeclTable];
  if (site.line != 0) {
    failure.line = site.line;
    failure.itemBegin = site.valueBegin;
    failure.itemEnd = site.valueEnd;
  }
  throw failure;
}

// The rules that tie the values of several declarations together.
void ParamCompiler::CheckCrossRules() const {
  const auto type = static_cast<PrinterType>(image_.header.Word(DotField::TYPE));
  const bool dot = type == PrinterType::DOT;
  const bool horizontal = type == PrinterType::DOT_HORZ;
  if (type == PrinterType::BITMAP || horizontal) {
    const uint16_t first = image_.header.Word(DotField::BITS_1);
    const uint16_t second = image_.header.Word(DotField::BITS_2);
    if (!((first == 0 && second == 7) || (first == 7 && second == 0))) {
      FailAt(ErrorCode::BITS_ORDER, "BITS");
    }
  }
  const int vmu = image_.header.Word(DotField::VMU);
  if ((dot || horizontal) && vmu > 1) {
    const int method = image_.header.Word(DotField::METHOD_1);
    const int passes = image_.header.Word(DotField::METHOD_2);
    if (passes != 1) FailAt(ErrorCode::VMU_NEEDS_ONE_PASS, "VMU", method, passes);
    const int pins =
        std::abs(image_.header.Word(DotField::PINS_1) - image_.header.Word(DotField::PINS_2)) + 1;
    if (pins * method % vmu != 0) FailAt(ErrorCode::VMU_MISMATCH, "VMU");
  }
  if (horizontal && image_.header.Word(DotField::S_OPTION) == S_OPTION_DOUBLE_STRIKE) {
    FailAt(ErrorCode::DOUBLE_STRIKE_HORIZONTAL, "S_OPTION");
  }
}

bool ParamCompiler::SplitDeclaration(std::string* name) {
  const char* first = in_.NextContentLine();
  if (first == nullptr) return false;
  const char* line = in_.Line().c_str();
  DeclarationHead head = SplitDeclarationHead(line, first);
  *name = std::move(head.name);
  if (!head.hasEquals) {
    in_.SetScan(nullptr);
    nameBegin_ = nameEnd_ = nullptr;
    return true;
  }
  nameBegin_ = line + head.nameBegin;
  nameEnd_ = line + head.nameEnd;
  in_.SetScan(line + head.valueBegin);
  return true;
}

void ParamCompiler::ReadStringValue(PoolRef* ref, bool required) {
  if (required && AtLineEnd()) in_.Fail(ErrorCode::ARGUMENT_REQUIRED, nullptr, nullptr);
  const char* text = in_.Scan();
  const size_t length = std::strlen(text);
  ref->offset = AppendText(text, length);
  ref->length = static_cast<uint16_t>(length + 1);
  in_.SetScan(text + length);
}

void ParamCompiler::ReadDimenValue(PoolRef* ref, bool required) {
  // The text is the rest of the line, which stays as it is.
  const char* const text = in_.Scan();
  ReadStringValue(ref, required);
  if (ref->length > 1) CheckDimension(text);
}

void ParamCompiler::CheckDimension(const char* text) const {
  const size_t number = std::strspn(text, DIMENSION_NUMBER_CHARS);
  if (std::strlen(text) > MAX_DIMENSION_LENGTH || !IsDecimal({text, number}) ||
      !IsDimensionUnit(text + number)) {
    in_.Fail(ErrorCode::ILLEGAL_DIMENSION, text, TrimmedEnd(text));
  }
}

NumberValue ParamCompiler::ReadNumberValue(int32_t defaultValue, bool required) {
  if (AtLineEnd()) {
    if (required) in_.Fail(ErrorCode::NUMBER_REQUIRED, nullptr, nullptr);
    return {defaultValue, false};
  }
  const char* cursor = in_.Scan();
  const bool negative = *cursor == '-';
  if (*cursor == '+' || *cursor == '-') ++cursor;
  const char* digits = cursor;
  const int64_t magnitude = static_cast<int64_t>(ScanDigits(cursor, 10, NUMBER_MAGNITUDE_CAP - 1));
  if (cursor == digits || !IsItemEnd(*cursor)) {
    const char* end = cursor;
    while (!IsItemEnd(*end)) ++end;
    in_.Fail(ErrorCode::INVALID_NUMBER, in_.Scan(), end);
  }
  const char* const begin = in_.Scan();
  in_.SetScan(SkipBlanks(cursor));
  return {negative ? -magnitude : magnitude, true, begin, cursor};
}

void ParamCompiler::ReadKeywordValue(DotField target, NameTable table) {
  char word[MAX_WORD_LENGTH + 1];
  const size_t length = CopyWord(word, sizeof word, in_.Scan());
  int16_t value = 0;
  if (!LookupName(word, table, &value)) {
    in_.Fail(ErrorCode::INVALID_KEYWORD, in_.Scan(), in_.Scan() + length, word);
  }
  image_.header.SetWord(target, static_cast<uint16_t>(value));
  in_.SetScan(SkipBlanks(in_.Scan() + length));
}

void ParamCompiler::Compile(NationalCaseMap& caseMap) {
  std::string name;
  while (SplitDeclaration(&name)) CompileDeclaration(name);

  CheckRequirements();
  // The environment name is matched without regard to case, national
  // letters included.
  const PoolRef environment = image_.header.Ref(DotField::ENV_NAME);
  const std::span<uint8_t> text = image_.pool.ValueToEdit(environment);
  if (!text.empty() && text.back() == 0) caseMap.Upper(reinterpret_cast<char*>(text.data()));
  CheckCrossRules();
}

void CompileParameterFile(LineReader& in, ParamImage& image, NationalCaseMap& caseMap) {
  image.version = CURRENT_DOT_VERSION;
  image.origin = ImageOrigin::BUILT;
  image.header = {};
  image.pool.Reset();
  ParamCompiler(in, image).Compile(caseMap);
}

void CompileParameterFile(LineReader& in, ParamImage& image) {
  NationalCaseMap ascii("C");
  CompileParameterFile(in, image, ascii);
}

}  // namespace pincomp
