#include "paramfile/param_compiler.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "code/code_compiler.h"
#include "code/expression_compiler.h"
#include "code/instruction_set.h"
#include "driver/case_map.h"
#include "driver/diagnostics.h"
#include "driver/line_reader.h"
#include "model/decl_table.h"
#include "model/old_layout.h"
#include "model/pool.h"

namespace pincomp {
namespace {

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

long Line() {
  return static_cast<long>(LineNo);
}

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
      SetPoolRef(DotHeader, row.target, ref);
      return;
    }
    case CODE: {
      SetImplicitParam(OldFieldOf(row.target));
      PoolRef ref;
      CompileCodeSequence(&ref);
      SetPoolRef(DotHeader, row.target, ref);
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
        SetWord(DotHeader, row.target, static_cast<uint16_t>(number.value));
      } else {
        SetLong(DotHeader, row.target, static_cast<uint32_t>(number.value));
      }
      return;
    }
    case CHOICE: {
      NumberValue number =
          ReadNumberValue(static_cast<uint16_t>(row.defaultValue), IsRequired(row));
      if (number.fromLine && !InChoiceList(number.value, ChoiceLists[row.aux])) {
        LineError("Illegal number");
      }
      SetWord(DotHeader, row.target, static_cast<uint16_t>(number.value));
      return;
    }
    case KEYWORD:
      if (!IsRequired(row) && AtLineEnd()) {
        SetWord(DotHeader, row.target, static_cast<uint16_t>(row.defaultValue));
      } else {
        ReadKeywordValue(row.target, KeywordLists[row.aux]);
      }
      return;
    case EXPR: {
      ImplicitParam = 0;
      PoolRef ref;
      CodeBegin(&ref);
      CompileExpression();
      CodeByte(END);
      ref.length = CodeCount;
      SetPoolRef(DotHeader, row.target, ref);
      return;
    }
  }
  InternalError(1);
}

// Compiles the declaration line whose upper-cased name is `name`.
void CompileDeclaration(const std::string& name) {
  if (name.empty()) LineError("Missing declaration");
  DeclEntry* row = FindDeclaration(name.c_str());
  if (row == nullptr) Fatal(3, "Unknown declaration `%s' in line %ld", name.c_str(), Line());
  do {
    if (row->seen) {
      Fatal(3, "Declaration `%s' used more than once (line %ld)", name.c_str(), Line());
    }
    row->seen = 1;
    ReadValue(*row);
    ++row;
  } while (row->name != nullptr && row->name[0] == '\0');
  if (!AtLineEnd()) Fatal(3, "Unexpected characters at end of line %ld", Line());
}

// Gives an absent declaration's field its empty value: an empty text, a
// sequence of END alone, or the row's default.
void FillAbsent(const DeclEntry& row) {
  switch (row.kind) {
    case STRING:
    case DIMEN:
    case CODE:
    case EXPR: {
      const uint8_t empty = (row.kind == CODE || row.kind == EXPR) ? END : 0;
      SetPoolRef(DotHeader, row.target, {1, PoolAppend(&empty, 1)});
      return;
    }
    case NUMBER:
    case CHOICE:
    case KEYWORD:
      SetWord(DotHeader, row.target, static_cast<uint16_t>(row.defaultValue));
      return;
    case LONG:
      SetLong(DotHeader, row.target, static_cast<uint16_t>(row.defaultValue));
      return;
  }
  InternalError(1);
}

// Lists every declaration that the file's TYPE requires but lacks or
// forbids but has, and fills the absent ones that it may lack.
void CheckRequirements() {
  const uint16_t type = GetWord(DotHeader, DOT_TYPE);
  int offending = 0;
  for (DeclEntry* row = DeclTable; row->name != nullptr; ++row) {
    const Requirement requirement = row->requirement[type];
    const bool named = row->name[0] != '\0';
    if (!row->seen) {
      if (requirement != REQUIRED) {
        FillAbsent(*row);
      } else if (named) {
        ++offending;
        std::fprintf(stderr, "*** Missing declaration: %s\n", row->name);
      }
    } else if (requirement == FORBIDDEN && named) {
      ++offending;
      std::fprintf(stderr, "*** Forbidden declaration: %s\n", row->name);
    }
  }
  if (offending != 0) Fatal(3, "Some declarations are missing or not allowed");
}

// The rules that tie the values of several declarations together.
void CheckCrossRules() {
  const uint16_t type = GetWord(DotHeader, DOT_TYPE);
  if (type == TYPE_BITMAP || type == TYPE_DOT_HORZ) {
    const uint16_t first = GetWord(DotHeader, DOT_BITS_1);
    const uint16_t second = GetWord(DotHeader, DOT_BITS_2);
    if (!((first == 0 && second == 7) || (first == 7 && second == 0))) {
      Fatal(3, "Use either `BITS=0 7' or `BITS=7 0'");
    }
  }
  const int vmu = GetWord(DotHeader, DOT_VMU);
  if ((type == TYPE_DOT || type == TYPE_DOT_HORZ) && vmu > 1) {
    const int method = GetWord(DotHeader, DOT_METHOD_1);
    const int passes = GetWord(DotHeader, DOT_METHOD_2);
    if (passes != 1) Fatal(3, "VMU=1 required for METHOD=%d %d", method, passes);
    const int pins = std::abs(GetWord(DotHeader, DOT_PINS_1) - GetWord(DotHeader, DOT_PINS_2)) + 1;
    if (pins * method % vmu != 0) Fatal(3, "VMU doesn't match PINS and METHOD");
  }
  if (type == TYPE_DOT_HORZ && GetWord(DotHeader, DOT_S_OPTION) == S_OPTION_DOUBLE_STRIKE) {
    Fatal(3, "S_OPTION=DOUBLE_STRIKE cannot be used with TYPE=DOT_HORZ");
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
  if (ref->length > 1) CheckDimension(reinterpret_cast<const char*>(Pool + ref->offset));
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
  int64_t magnitude = 0;
  for (; *cursor >= '0' && *cursor <= '9'; ++cursor) {
    magnitude = std::min(magnitude * 10 + (*cursor - '0'), NUMBER_MAGNITUDE_CAP);
  }
  if (cursor == digits || !IsItemEnd(*cursor)) LineError("Invalid number");
  ScanPtr = SkipBlanks(cursor);
  return {negative ? -magnitude : magnitude, true};
}

void ReadKeywordValue(uint16_t target, NameTable table) {
  char word[MAX_WORD_LENGTH + 1];
  const size_t length = CopyWord(word, sizeof word, ScanPtr);
  int16_t value = 0;
  if (!LookupName(word, table, &value)) {
    Fatal(3, "Invalid keyword `%s' in line %ld", word, Line());
  }
  SetWord(DotHeader, target, static_cast<uint16_t>(value));
  ScanPtr = SkipBlanks(ScanPtr + length);
}

void CompileParameterFile() {
  LineNo = 0;
  std::memset(DotHeader, 0, DOT_HEADER_SIZE);
  for (DeclEntry* row = DeclTable; row->name != nullptr; ++row) row->seen = 0;

  std::string name;
  while (SplitDeclaration(&name)) CompileDeclaration(name);

  CheckRequirements();
  // The environment name is matched without regard to case, national
  // letters included.
  const PoolRef environment = GetPoolRef(DotHeader, DOT_ENV_NAME);
  if (environment.length != 0) StrUpperNational(reinterpret_cast<char*>(Pool + environment.offset));
  CheckCrossRules();
}

}  // namespace pincomp
