#include "paramfile/param_compiler.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "code/code_compiler.h"
#include "code/expression_compiler.h"
#include "driver/case_map.h"
#include "driver/diagnostics.h"
#include "driver/line_reader.h"
#include "driver/number_scanner.h"
#include "model/decl_table.h"
#include "model/old_layout.h"
#include "model/pool.h"
#include "model/pool_view.h"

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
      NumberValue number =
          ReadNumberValue(static_cast<uint16_t>(row.defaultValue), IsRequired(row));
      NumberRange range = RangeOf(row);
      if (number.fromLine && (number.value < range.minimum || number.value > range.maximum)) {
        in_.Error("Number out of range");
      }
      if (row.kind == NUMBER) {
        image_.header.SetWord(row.target, static_cast<uint16_t>(number.value));
      } else {
        image_.header.SetLong(row.target, static_cast<uint32_t>(number.value));
      }
      return;
    }
    case CHOICE: {
      NumberValue number =
          ReadNumberValue(static_cast<uint16_t>(row.defaultValue), IsRequired(row));
      if (number.fromLine && !InChoiceList(number.value, ChoiceLists[row.aux])) {
        in_.Error("Illegal number");
      }
      image_.header.SetWord(row.target, static_cast<uint16_t>(number.value));
      return;
    }
    case KEYWORD:
      if (!IsRequired(row) && AtLineEnd()) {
        image_.header.SetWord(row.target, static_cast<uint16_t>(row.defaultValue));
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

// Compiles the declaration line whose upper-cased name is `name`.
void ParamCompiler::CompileDeclaration(const std::string& name) {
  if (name.empty()) in_.Error("Missing declaration");
  const DeclEntry* row = FindDeclaration(name.c_str());
  if (row == nullptr) in_.Error(Format("Unknown declaration `%s'", name.c_str()));
  do {
    bool& seen = seen_[row - DeclTable];
    if (seen) {
      in_.Error(Format("Declaration `%s' used more than once", name.c_str()),
                LinePlace::PARENTHESISED);
    }
    seen = true;
    ReadValue(*row);
    ++row;
  } while (row->name != nullptr && row->name[0] == '\0');
  if (!AtLineEnd()) in_.Error("Unexpected characters", LinePlace::AT_END);
}

// Gives an absent declaration's field its empty value: an empty text, a
// sequence of END alone, or the row's default.
void ParamCompiler::FillAbsent(const DeclEntry& row) {
  switch (row.kind) {
    case STRING:
    case DIMEN:
    case CODE:
    case EXPR: {
      // An empty text is its zero byte; an empty code sequence its END, the
      // byte 0 as well.
      const uint8_t empty = 0;
      image_.header.SetRef(row.target, {1, image_.pool.Append(&empty, 1)});
      return;
    }
    case NUMBER:
    case CHOICE:
    case KEYWORD:
      image_.header.SetWord(row.target, static_cast<uint16_t>(row.defaultValue));
      return;
    case LONG:
      image_.header.SetLong(row.target, static_cast<uint16_t>(row.defaultValue));
      return;
  }
  InternalError(1);
}

// Lists every declaration that the file's TYPE requires but lacks or
// forbids but has, and fills the absent ones that it may lack.
void ParamCompiler::CheckRequirements() {
  const uint16_t type = image_.header.Word(DotField::TYPE);
  std::vector<std::string> offending;
  for (const DeclEntry* row = DeclTable; row->name != nullptr; ++row) {
    const Requirement requirement = row->requirement[type];
    const bool named = row->name[0] != '\0';
    if (!seen_[row - DeclTable]) {
      if (requirement != Requirement::REQUIRED) {
        FillAbsent(*row);
      } else if (named) {
        offending.push_back(Format("Missing declaration: %s", row->name));
      }
    } else if (requirement == Requirement::FORBIDDEN && named) {
      offending.push_back(Format("Forbidden declaration: %s", row->name));
    }
  }
  if (!offending.empty()) {
    throw Failure{STATUS_INPUT_ERROR, "Some declarations are missing or not allowed", 0,
                  std::move(offending)};
  }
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
      Fail(STATUS_INPUT_ERROR, "Use either `BITS=0 7' or `BITS=7 0'");
    }
  }
  const int vmu = image_.header.Word(DotField::VMU);
  if ((dot || horizontal) && vmu > 1) {
    const int method = image_.header.Word(DotField::METHOD_1);
    const int passes = image_.header.Word(DotField::METHOD_2);
    if (passes != 1) Fail(STATUS_INPUT_ERROR, "VMU=1 required for METHOD=%d %d", method, passes);
    const int pins =
        std::abs(image_.header.Word(DotField::PINS_1) - image_.header.Word(DotField::PINS_2)) + 1;
    if (pins * method % vmu != 0) Fail(STATUS_INPUT_ERROR, "VMU doesn't match PINS and METHOD");
  }
  if (horizontal && image_.header.Word(DotField::S_OPTION) == S_OPTION_DOUBLE_STRIKE) {
    Fail(STATUS_INPUT_ERROR, "S_OPTION=DOUBLE_STRIKE cannot be used with TYPE=DOT_HORZ");
  }
}

bool ParamCompiler::SplitDeclaration(std::string* name) {
  const char* first = in_.NextContentLine();
  if (first == nullptr) return false;
  const char* equals = std::strchr(first, '=');
  if (equals == nullptr) {
    name->clear();
    in_.SetScan(nullptr);
    return true;
  }
  name->assign(first, equals);
  StrUpper(name->data());
  in_.SetScan(SkipBlanks(equals + 1));
  return true;
}

void ParamCompiler::ReadStringValue(PoolRef* ref, bool required) {
  if (required && AtLineEnd()) in_.Error("Argument required");
  const char* text = in_.Scan();
  const size_t length = std::strlen(text);
  ref->offset = AppendText(text, length);
  ref->length = static_cast<uint16_t>(length + 1);
  in_.SetScan(text + length);
}

void ParamCompiler::ReadDimenValue(PoolRef* ref, bool required) {
  ReadStringValue(ref, required);
  if (ref->length > 1) CheckDimension(std::string(PoolText(image_.pool, *ref)).c_str());
}

void ParamCompiler::CheckDimension(const char* text) const {
  const size_t number = std::strspn(text, DIMENSION_NUMBER_CHARS);
  if (std::strlen(text) > MAX_DIMENSION_LENGTH || !IsDecimal({text, number}) ||
      !IsDimensionUnit(text + number)) {
    in_.Error("Illegal number or unit of measure");
  }
}

NumberValue ParamCompiler::ReadNumberValue(int32_t defaultValue, bool required) {
  if (AtLineEnd()) {
    if (required) in_.Error("Number required");
    return {defaultValue, false};
  }
  const char* cursor = in_.Scan();
  const bool negative = *cursor == '-';
  if (*cursor == '+' || *cursor == '-') ++cursor;
  const char* digits = cursor;
  const int64_t magnitude = static_cast<int64_t>(ScanDigits(cursor, 10, NUMBER_MAGNITUDE_CAP - 1));
  if (cursor == digits || !IsItemEnd(*cursor)) in_.Error("Invalid number");
  in_.SetScan(SkipBlanks(cursor));
  return {negative ? -magnitude : magnitude, true};
}

void ParamCompiler::ReadKeywordValue(DotField target, NameTable table) {
  char word[MAX_WORD_LENGTH + 1];
  const size_t length = CopyWord(word, sizeof word, in_.Scan());
  int16_t value = 0;
  if (!LookupName(word, table, &value)) {
    in_.Error(Format("Invalid keyword `%s'", word));
  }
  image_.header.SetWord(target, static_cast<uint16_t>(value));
  in_.SetScan(SkipBlanks(in_.Scan() + length));
}

void ParamCompiler::Compile() {
  std::string name;
  while (SplitDeclaration(&name)) CompileDeclaration(name);

  CheckRequirements();
  // The environment name is matched without regard to case, national
  // letters included.
  const PoolRef environment = image_.header.Ref(DotField::ENV_NAME);
  if (environment.length != 0) StrUpperNational(image_.pool.TextToEdit(environment.offset));
  CheckCrossRules();
}

void CompileParameterFile(LineReader& in, ParamImage& image) {
  image.version = CURRENT_DOT_VERSION;
  image.header = {};
  image.pool.Reset();
  ParamCompiler(in, image).Compile();
}

}  // namespace pincomp
