#include "code/code_compiler.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "code/expression_compiler.h"
#include "code/instruction_set.h"
#include "code/vocabulary.h"
#include "driver/case_map.h"
#include "driver/command_line.h"
#include "driver/diagnostics.h"
#include "driver/line_reader.h"
#include "model/name_table.h"
#include "model/old_layout.h"
#include "model/pool.h"

namespace pincomp {
namespace {

constexpr size_t LARGEST_STRING_ITEM = 255;  // bytes that one LIT_STRING holds
constexpr uint32_t LARGEST_LITERAL = 255;
constexpr uint32_t LARGEST_REPEAT = 256;
constexpr uint32_t SMALLEST_FACTOR = 2;
constexpr uint32_t LARGEST_FACTOR = 255;
constexpr uint32_t LARGEST_BYTE_OFFSET = 255;
constexpr uint32_t LARGEST_WORD_OFFSET = 65535;

// A position reference: its name, the range of its offset and the bytes
// that output the implicit parameter once factor and offset are applied.
struct PositionReference {
  const char* name;
  void (*emitOffset)(const char* sign);
  uint8_t output[4];
  uint8_t outputLength;
};

// In the order in which a word is tried.
// clang-format off
const PositionReference POSITION_REFERENCES[] = {
    {"D1", EmitWordOffset, {OUT_DEC, 1},                  2},
    {"D2", EmitWordOffset, {OUT_DEC, 2},                  2},
    {"D3", EmitWordOffset, {OUT_DEC, 3},                  2},
    {"D4", EmitWordOffset, {OUT_DEC, 4},                  2},
    {"D5", EmitWordOffset, {OUT_DEC, 5},                  2},
    {"D6", EmitWordOffset, {OUT_DEC, 6},                  2},
    {"D7", EmitWordOffset, {OUT_DEC, 7},                  2},
    {"D8", EmitWordOffset, {OUT_DEC, 8},                  2},
    {"D9", EmitWordOffset, {OUT_DEC, 9},                  2},
    {"LH", EmitWordOffset, {OUT_WORD_LH},                 1},
    {"HL", EmitWordOffset, {OUT_WORD_HL},                 1},
    {"L",  EmitByteOffset, {OUT_BYTE},                    1},
    {"H",  EmitByteOffset, {PUSH_B_DEC, 8, SHR, OUT_BYTE}, 4},
};
// clang-format on

[[noreturn]] void UnknownCommand(const char* word) {
  Fatal(3, "Unknown command (%s) in line %ld", word, static_cast<long>(LineNo));
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Reads the digits of `base` at `text` and moves it past them. A value
// above `largest` reads as largest + 1, so that no digit string overflows.
uint32_t ReadDigits(const char*& text, uint32_t base, uint32_t largest) {
  uint32_t value = 0;
  for (;; ++text) {
    char c = *text;
    uint32_t digit = base;
    if (IsDigit(c)) digit = c - '0';
    if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit >= base) return value;
    value = std::min(value * base + digit, largest + 1);
  }
}

// A string longer than one LIT_STRING holds becomes several items, all
// full but the last.
void CompileString() {
  const char* first = ScanPtr + 1;
  const char* quote = std::strchr(first, '"');
  if (quote == nullptr) LineError("Missing quote");
  size_t length = quote - first;
  size_t done = 0;
  do {
    size_t part = std::min(length - done, LARGEST_STRING_ITEM);
    CodeByte(LIT_STRING);
    CodeByte(static_cast<uint8_t>(part));
    for (size_t i = 0; i < part; ++i) DataByte(static_cast<uint8_t>(first[done + i]));
    done += part;
  } while (done < length);
  ScanPtr = quote + 1;
}

void CompileQuoted() {
  if (ScanPtr[1] == '\0') {
    Fatal(3, "No character after quote at end of line %ld", static_cast<long>(LineNo));
  }
  CodeByte(LIT_QUOTED);
  DataByte(static_cast<uint8_t>(ScanPtr[1]));
  ScanPtr += 2;
}

// 0x makes a number hexadecimal, a 0 before a digit octal.
void CompileNumber() {
  Opcode opcode = LIT_DEC;
  uint32_t base = 10;
  if (ScanPtr[0] == '0' && ScanPtr[1] == 'x') {
    opcode = LIT_HEX;
    base = 16;
    ScanPtr += 2;
  } else if (ScanPtr[0] == '0' && IsDigit(ScanPtr[1])) {
    opcode = LIT_OCT;
    base = 8;
    ScanPtr += 1;
  }
  uint32_t value = ReadDigits(ScanPtr, base, LARGEST_LITERAL);
  if (value > LARGEST_LITERAL || !IsItemEnd(*ScanPtr)) LineError("Invalid number");
  CodeByte(opcode);
  DataByte(static_cast<uint8_t>(value));
}

void CompileControl() {
  char c = ScanPtr[1];
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  int value = static_cast<unsigned char>(c) - 64;
  if (value < 0 || value > 31) LineError("Invalid control character");
  CodeByte(LIT_CTRL);
  DataByte(static_cast<uint8_t>(value));
  ScanPtr += 2;
}

// `count` is the word after its REP.
void CompileRepetition(const char* count) {
  const char* end = count;
  uint32_t value = ReadDigits(end, 10, LARGEST_REPEAT);
  if (end == count || *end != '\0' || value < 1 || value > LARGEST_REPEAT) {
    LineError("Invalid REP");
  }
  CodeByte(REP);
  CodeByte(static_cast<uint8_t>(value - 1));
}

void CompilePositionReference(const PositionReference& reference, const char* word) {
  const char* sign = EmitImplicitPush(word + std::strlen(reference.name));
  reference.emitOffset(sign);
  for (int i = 0; i < reference.outputLength; ++i) CodeByte(reference.output[i]);
}

// DEC1 to DEC9.
bool IsDecimalOutput(const char* word) {
  return std::strncmp(word, "DEC", 3) == 0 && word[3] >= '1' && word[3] <= '9' && word[4] == '\0';
}

void CompileWord() {
  char word[MAX_WORD_LENGTH + 1];
  ScanPtr += CopyWord(word, sizeof word, ScanPtr);
  int16_t value;
  if (LookupName(word, ControlCharNames, &value)) {
    CodeByte(LIT_NAMED);
    DataByte(static_cast<uint8_t>(value));
    return;
  }
  // A byte list holds literal bytes only.
  if (Command == 'b') UnknownCommand(word);
  if (LookupName(word, OutputKeywords, &value)) {
    CompileExpression();
    CodeByte(static_cast<uint8_t>(value));
    return;
  }
  if (IsDecimalOutput(word)) {
    CompileExpression();
    CodeByte(OUT_DEC);
    CodeByte(static_cast<uint8_t>(word[3] - '0'));
    return;
  }
  if (std::strncmp(word, "REP", 3) == 0) {
    CompileRepetition(word + 3);
    return;
  }
  for (const PositionReference& reference : POSITION_REFERENCES) {
    if (MatchRefName(word, reference.name)) {
      CompilePositionReference(reference, word);
      return;
    }
  }
  UnknownCommand(word);
}

void CompileItem() {
  char c = *ScanPtr;
  if (c == '"') {
    CompileString();
  } else if (c == '\'') {
    CompileQuoted();
  } else if (IsDigit(c)) {
    CompileNumber();
  } else if (c == '^') {
    CompileControl();
  } else {
    CompileWord();
  }
}

// The offset after `sign` must be a decimal number up to `largest` (its
// digits may be left out for 0) that fills the rest of the word.
void EmitOffset(const char* sign, uint32_t largest) {
  if (*sign != '+' && *sign != '-') LineError("Invalid offset");
  const char* end = sign + 1;
  uint32_t offset = ReadDigits(end, 10, largest);
  if (offset > largest || *end != '\0') LineError("Invalid offset");
  if (offset == 0) return;
  if (offset <= 0xFF) {
    CodeByte(PUSH_B_DEC);
    CodeByte(static_cast<uint8_t>(offset));
  } else {
    CodeByte(PUSH_W_DEC);
    CodeByte(static_cast<uint8_t>(offset));
    CodeByte(static_cast<uint8_t>(offset >> 8));
  }
  CodeByte(*sign == '+' ? ADD : SUB);
}

}  // namespace

void CompileCodeSequence(PoolRef* ref) {
  CodeBegin(ref);
  for (;;) {
    ScanPtr = SkipBlanks(ScanPtr);
    if (*ScanPtr == '\0') break;
    if (ScanPtr[0] == '\\' && ScanPtr[1] == '\0') {
      // The items go on at the start of the next line, if there is one.
      bool more = ReadLine();
      ScanPtr = LineBuf.c_str() + (more ? 0 : LineBuf.size());
      continue;
    }
    CompileItem();
    if (!IsItemEnd(*ScanPtr)) LineError("Missing delimiter");
  }
  CodeByte(END);
  if (ref != nullptr) ref->length = CodeCount;
}

size_t CopyWord(char* dest, size_t size, const char* source) {
  if (size == 0) return 0;
  size_t length = 0;
  while (length + 1 < size && source[length] != ' ' && source[length] != '\t' &&
         source[length] != '\0') {
    dest[length] = source[length];
    ++length;
  }
  dest[length] = '\0';
  StrUpper(dest);
  return length;
}

bool MatchRefName(const char* word, const char* name) {
  size_t length = std::strlen(name);
  if (std::strncmp(word, name, length) != 0) return false;
  char next = word[length];
  return next == '+' || next == '-' || next == '*';
}

const char* EmitImplicitPush(const char* after_name) {
  if (ImplicitParam == 0) Fatal(3, "No parameter available here");
  CodeByte(PUSH_PARAM);
  CodeByte(static_cast<uint8_t>(ImplicitParam));
  if (*after_name != '*') return after_name;
  const char* sign = after_name + 1;
  uint32_t factor = ReadDigits(sign, 10, LARGEST_FACTOR);
  if ((*sign != '+' && *sign != '-') || factor < SMALLEST_FACTOR || factor > LARGEST_FACTOR) {
    LineError("Invalid factor");
  }
  CodeByte(PUSH_B_DEC);
  CodeByte(static_cast<uint8_t>(factor));
  CodeByte(MUL);
  return sign;
}

void EmitByteOffset(const char* sign) {
  EmitOffset(sign, LARGEST_BYTE_OFFSET);
}

void EmitWordOffset(const char* sign) {
  EmitOffset(sign, LARGEST_WORD_OFFSET);
}

}  // namespace pincomp
