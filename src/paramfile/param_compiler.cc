#include "paramfile/param_compiler.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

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

// The units that end a dimension, each of two lower-case letters.
constexpr const char* DIMENSION_UNITS[] = {"px", "mm", "cm", "in", "pt",
                                           "pc", "bp", "dd", "cc", "sp"};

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

// Appends `length` bytes of `text` and the zero byte that follows them. A
// text longer than one append can carry goes in pieces, so that the pool
// refuses it as it refuses any other growth beyond its limit.
uint16_t AppendText(const char* text, size_t length) {
  size_t remaining = length + 1;
  uint16_t start = PoolAppend(nullptr, 0);
  while (remaining > 0) {
    uint16_t piece = static_cast<uint16_t>(std::min<size_t>(remaining, POOL_LIMIT));
    PoolAppend(text, piece);
    text += piece;
    remaining -= piece;
  }
  return start;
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

// Reads the value of `row` at `ScanPtr` and stores it in its field.
void ReadValue(const DeclEntry& row) {
  switch (row.kind) {
    case STRING:
    case DIMEN: {
      PoolRef ref;
      if (row.kind == STRING) {
        ReadStringValue(&ref, IsRequired(row));
      } else {
        ReadDimenValue(&ref, IsRequired(row));
      }
      SetHeaderRef(row.target, ref);
      return;
    }
    case CODE: {
      SetImplicitParam(OldFieldOf(row.target));
      PoolRef ref;
      CompileCodeSequence(&ref);
      SetHeaderRef(row.target, ref);
      return;
    }
    case NUMBER:
    case LONG: {
      NumberValue number =
          ReadNumberValue(static_cast<uint16_t>(row.defaultValue), IsRequired(row));
      NumberRange range = RangeOf(row);
      if (number.fromLine && (number.value < range.minimum || number.value > range.maximum)) {
        LineError("Number out of range");
      }
      if (row.kind == NUMBER) {
        SetHeaderWord(row.target, static_cast<uint16_t>(number.value));
      } else {
        SetHeaderLong(row.target, static_cast<uint32_t>(number.value));
      }
      return;
    }
    case CHOICE: {
      NumberValue number =
          ReadNumberValue(static_cast<uint16_t>(row.defaultValue), IsRequired(row));
      if (number.fromLine && !InChoiceList(number.value, ChoiceLists[row.aux])) {
        LineError("Illegal number");
      }
      SetHeaderWord(row.target, static_cast<uint16_t>(number.value));
      return;
    }
    case KEYWORD:
      if (!IsRequired(row) && AtLineEnd()) {
        SetHeaderWord(row.target, static_cast<uint16_t>(row.defaultValue));
      } else {
        ReadKeywordValue(row.target, KeywordLists[row.aux]);
      }
      return;
    case EXPR: {
      ImplicitParam = 0;
      PoolRef ref;
      CodeBegin(&ref);
      CompileExpression();
      CodeEnd(&ref);
      SetHeaderRef(row.target, ref);
      return;
    }
  }
  InternalError(1);
}

// Compiles the declaration line whose upper-cased name is `name`.
void CompileDeclaration(const std::string& name) {
  if (name.empty()) LineError("Missing declaration");
  DeclEntry* row = FindDeclaration(name.c_str());
  if (row == nullptr) LineError(Format("Unknown declaration `%s'", name.c_str()));
  do {
    if (row->seen) {
      LineError(Format("Declaration `%s' used more than once", name.c_str()),
                LinePlace::PARENTHESISED);
    }
    row->seen = 1;
    ReadValue(*row);
    ++row;
  } while (row->name != nullptr && row->name[0] == '\0');
  if (!AtLineEnd()) LineError("Unexpected characters", LinePlace::AT_END);
}

// Gives an absent declaration's field its empty value: an empty text, a
// sequence of END alone, or the row's default.
void FillAbsent(const DeclEntry& row) {
  switch (row.kind) {
    case STRING:
    case DIMEN:
    case CODE:
    case EXPR: {
      // An empty text is its zero byte; an empty code sequence its END, the
      // byte 0 as well.
      const uint8_t empty = 0;
      SetHeaderRef(row.target, {1, PoolAppend(&empty, 1)});
      return;
    }
    case NUMBER:
    case CHOICE:
    case KEYWORD:
      SetHeaderWord(row.target, static_cast<uint16_t>(row.defaultValue));
      return;
    case LONG:
      SetHeaderLong(row.target, static_cast<uint16_t>(row.defaultValue));
      return;
  }
  InternalError(1);
}

// Lists every declaration that the file's TYPE requires but lacks or
// forbids but has, and fills the absent ones that it may lack.
void CheckRequirements() {
  const uint16_t type = HeaderWord(DotField::TYPE);
  int offending = 0;
  for (DeclEntry* row = DeclTable; row->name != nullptr; ++row) {
    const Requirement requirement = row->requirement[type];
    const bool named = row->name[0] != '\0';
    if (!row->seen) {
      if (requirement != Requirement::REQUIRED) {
        FillAbsent(*row);
      } else if (named) {
        ++offending;
        ReportLine("Missing declaration: %s", row->name);
      }
    } else if (requirement == Requirement::FORBIDDEN && named) {
      ++offending;
      ReportLine("Forbidden declaration: %s", row->name);
    }
  }
  if (offending != 0) Fatal(STATUS_INPUT_ERROR, "Some declarations are missing or not allowed");
}

// The rules that tie the values of several declarations together.
void CheckCrossRules() {
  const auto type = static_cast<PrinterType>(HeaderWord(DotField::TYPE));
  const bool dot = type == PrinterType::DOT;
  const bool horizontal = type == PrinterType::DOT_HORZ;
  if (type == PrinterType::BITMAP || horizontal) {
    const uint16_t first = HeaderWord(DotField::BITS_1);
    const uint16_t second = HeaderWord(DotField::BITS_2);
    if (!((first == 0 && second == 7) || (first == 7 && second == 0))) {
      Fatal(STATUS_INPUT_ERROR, "Use either `BITS=0 7' or `BITS=7 0'");
    }
  }
  const int vmu = HeaderWord(DotField::VMU);
  if ((dot || horizontal) && vmu > 1) {
    const int method = HeaderWord(DotField::METHOD_1);
    const int passes = HeaderWord(DotField::METHOD_2);
    if (passes != 1) Fatal(STATUS_INPUT_ERROR, "VMU=1 required for METHOD=%d %d", method, passes);
    const int pins = std::abs(HeaderWord(DotField::PINS_1) - HeaderWord(DotField::PINS_2)) + 1;
    if (pins * method % vmu != 0) Fatal(STATUS_INPUT_ERROR, "VMU doesn't match PINS and METHOD");
  }
  if (horizontal && HeaderWord(DotField::S_OPTION) == S_OPTION_DOUBLE_STRIKE) {
    Fatal(STATUS_INPUT_ERROR, "S_OPTION=DOUBLE_STRIKE cannot be used with TYPE=DOT_HORZ");
  }
}

}  // namespace

bool SplitDeclaration(std::string* name) {
  const char* first = NextContentLine();
  if (first == nullptr) return false;
  const char* equals = std::strchr(first, '=');
  if (equals == nullptr) {
    name->clear();
    ScanPtr = nullptr;
    return true;
  }
  name->assign(first, equals);
  StrUpper(name->data());
  ScanPtr = SkipBlanks(equals + 1);
  return true;
}

bool AtLineEnd() {
  return *ScanPtr == '\0';
}

void ReadStringValue(PoolRef* ref, bool required) {
  if (required && AtLineEnd()) LineError("Argument required");
  const size_t length = std::strlen(ScanPtr);
  ref->offset = AppendText(ScanPtr, length);
  ref->length = static_cast<uint16_t>(length + 1);
  ScanPtr += length;
}

void ReadDimenValue(PoolRef* ref, bool required) {
  ReadStringValue(ref, required);
  if (ref->length > 1) CheckDimension(std::string(PoolText(*ref)).c_str());
}

void CheckDimension(const char* text) {
  const size_t number = std::strspn(text, DIMENSION_NUMBER_CHARS);
  if (std::strlen(text) > MAX_DIMENSION_LENGTH || !IsDecimal({text, number}) ||
      !IsDimensionUnit(text + number)) {
    LineError("Illegal number or unit of measure");
  }
}

NumberValue ReadNumberValue(int32_t defaultValue, bool required) {
  if (AtLineEnd()) {
    if (required) LineError("Number required");
    return {defaultValue, false};
  }
  const char* cursor = ScanPtr;
  const bool negative = *cursor == '-';
  if (*cursor == '+' || *cursor == '-') ++cursor;
  const char* digits = cursor;
  const int64_t magnitude = static_cast<int64_t>(ScanDigits(cursor, 10, NUMBER_MAGNITUDE_CAP - 1));
  if (cursor == digits || !IsItemEnd(*cursor)) LineError("Invalid number");
  ScanPtr = SkipBlanks(cursor);
  return {negative ? -magnitude : magnitude, true};
}

void ReadKeywordValue(DotField target, NameTable table) {
  char word[MAX_WORD_LENGTH + 1];
  const size_t length = CopyWord(word, sizeof word, ScanPtr);
  int16_t value = 0;
  if (!LookupName(word, table, &value)) {
    LineError(Format("Invalid keyword `%s'", word));
  }
  SetHeaderWord(target, static_cast<uint16_t>(value));
  ScanPtr = SkipBlanks(ScanPtr + length);
}

void CompileParameterFile() {
  LineNo = 0;
  std::memset(DotHeader, 0, DOT_HEADER_BYTES);
  for (DeclEntry* row = DeclTable; row->name != nullptr; ++row) row->seen = 0;

  std::string name;
  while (SplitDeclaration(&name)) CompileDeclaration(name);

  CheckRequirements();
  // The environment name is matched without regard to case, national
  // letters included.
  const PoolRef environment = HeaderRef(DotField::ENV_NAME);
  if (environment.length != 0) StrUpperNational(PoolTextToEdit(environment.offset));
  CheckCrossRules();
}

}  // namespace pincomp
