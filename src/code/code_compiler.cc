#include "code/code_compiler.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "code/code_emitter.h"
#include "code/expression_compiler.h"
#include "code/instruction_set.h"
#include "code/vocabulary.h"
#include "driver/case_map.h"
#include "driver/failure.h"
#include "driver/line_reader.h"
#include "driver/number_scanner.h"
#include "model/name_table.h"
#include "model/pool.h"

namespace pincomp {
namespace {

using enum Opcode;

constexpr uint32_t LARGEST_LITERAL = 255;
constexpr uint32_t LARGEST_REPEAT = 256;
constexpr uint32_t SMALLEST_FACTOR = 2;
constexpr uint32_t LARGEST_FACTOR = 255;

// Each byte upper-cased as a word is copied, and 0 for the bytes that end
// a word. Every character of every word is asked, so the answer is one look
// into a table made when the program is built.
constexpr std::array<char, 256> WORD_BYTES = [] {
  std::array<char, 256> bytes{};
  for (int c = 0; c < 256; ++c) {
    const char byte = static_cast<char>(c);
    bytes[c] = IsItemEnd(byte) ? '\0' : AsciiUpper(byte);
  }
  return bytes;
}();

// As `WORD_BYTES`, for the key of a word: a byte above 127 becomes DEL,
// which no name holds, so that the key of a word with such a byte is
// the key of no name.
constexpr std::array<char, 256> WORD_KEY_BYTES = [] {
  std::array<char, 256> bytes = WORD_BYTES;
  for (int c = 128; c < 256; ++c) bytes[c] = '\x7F';
  return bytes;
}();

[[noreturn]] void UnknownCommand(const CodeContext& code, ItemText place, const char* word) {
  code.in.Fail(ErrorCode::UNKNOWN_COMMAND, place.begin, place.end, word);
}

// Where the item that begins at `text` ends: at a blank, a tab or the end
// of the line.
const char* ItemEnd(const char* text) {
  while (!IsItemEnd(*text)) ++text;
  return text;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The compilers of items take the text where their item begins and return
// where it ends: the read position stays in a register while instructions
// are emitted, and goes back to the line reader where an expression is read
// and at the end of the sequence.

// A string longer than one string instruction holds becomes several.
const char* CompileString(const CodeContext& code, const char* text) {
  const char* first = text + 1;
  const char* quote = std::strchr(first, '"');
  if (quote == nullptr) code.in.Fail(ErrorCode::MISSING_QUOTE, text, first + std::strlen(first));
  code.out.EmitString(std::string_view(first, quote - first));
  return quote + 1;
}

const char* CompileQuoted(const CodeContext& code, const char* text) {
  if (text[1] == '\0') code.in.Fail(ErrorCode::NO_CHARACTER_AFTER_QUOTE, text, text + 1);
  code.out.EmitLiteral(LIT_QUOTED, static_cast<uint8_t>(text[1]));
  return text + 2;
}

// 0x makes a number hexadecimal, a 0 before a digit octal.
const char* CompileNumber(const CodeContext& code, const char* text) {
  const char* const item = text;
  Opcode opcode = LIT_DEC;
  uint64_t value;
  if (IsHexPrefix(text[0], text[1])) {
    opcode = LIT_HEX;
    text += 2;
    value = ScanDigits(text, 16, LARGEST_LITERAL);
  } else if (text[0] == '0' && IsDigit(text[1])) {
    opcode = LIT_OCT;
    text += 1;
    value = ScanDigits(text, 8, LARGEST_LITERAL);
  } else {
    value = ScanDigits(text, 10, LARGEST_LITERAL);
  }
  if (value > LARGEST_LITERAL || !IsItemEnd(*text)) {
    code.in.Fail(ErrorCode::INVALID_LITERAL, item, ItemEnd(text));
  }
  code.out.EmitLiteral(opcode, static_cast<uint8_t>(value));
  return text;
}

const char* CompileControl(const CodeContext& code, const char* text) {
  char c = text[1];
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  int value = static_cast<unsigned char>(c) - 64;
  if (value < 0 || value > 31) {
    code.in.Fail(ErrorCode::INVALID_CONTROL_CHARACTER, text, text + (text[1] == '\0' ? 1 : 2));
  }
  code.out.EmitLiteral(LIT_CTRL, static_cast<uint8_t>(value));
  return text + 2;
}

// `count` is the word after its REP; `word` is the whole word in the line.
void CompileRepetition(const CodeContext& code, ItemText word, const char* count) {
  const char* end = count;
  uint64_t value = ScanDigits(end, 10, LARGEST_REPEAT);
  if (end == count || *end != '\0' || value < 1 || value > LARGEST_REPEAT) {
    code.in.Fail(ErrorCode::INVALID_REP, word.begin, word.end);
  }
  code.out.Emit(REP, {static_cast<uint8_t>(value - 1)});
}

// The digit count of a counted reference (D1 to D9) at `text`, when a sign
// or a factor follows it; 0 otherwise.
uint8_t DigitCount(const char* text) {
  if (text[0] < '1' || text[0] > '9') return 0;
  return (text[1] == '+' || text[1] == '-' || text[1] == '*') ? text[0] - '0' : 0;
}

// Compiles `word` (upper-cased, from `place` in the line) when it is a
// position reference; false when it is none.
bool CompilePositionReference(const CodeContext& code, ItemText place, const char* word) {
  for (const PositionReference* row = PositionReferences; row->name != nullptr; ++row) {
    size_t length = std::strlen(row->name);
    uint8_t digits = 0;
    if (row->counted) {
      if (std::strncmp(word, row->name, length) != 0) continue;
      digits = DigitCount(word + length);
      if (digits == 0) continue;
      ++length;
    } else if (!MatchRefName(word, row->name)) {
      continue;
    }
    EmitOffset(code, place, EmitImplicitPush(code, place, word + length), row->largestOffset);
    if (row->shift != 0) {
      code.out.EmitPush(row->shift, false);
      code.out.Emit(SHR);
    }
    if (row->counted) {
      code.out.Emit(row->output, {digits});
    } else {
      code.out.Emit(row->output);
    }
    return true;
  }
  return false;
}

// The names are looked up by the key of the word, made as it is read in
// upper case; the words that need their text are copied, as `CopyWord`
// copies them.
const char* CompileWord(const CodeContext& code, const char* text) {
  // The key covers the whole word; a word longer than any name is no name,
  // and the word is cut where it is copied.
  WordKey key;
  const char* last = text;
  for (char c; (c = WORD_KEY_BYTES[static_cast<unsigned char>(*last)]) != '\0'; ++last) {
    key.AddBits(c);
  }
  key.length = static_cast<size_t>(last - text);
  const char* end = text + std::min(key.length, MAX_WORD_LENGTH);
  const ItemText place{text, text + key.length};
  int16_t value;
  const bool named = CodeWordHash.Find(key, &value);
  if (named && value < KEYWORD_VALUE_OFFSET) {
    code.out.EmitLiteral(LIT_NAMED, static_cast<uint8_t>(value));
    return end;
  }
  char word[MAX_WORD_LENGTH + 1];
  // A byte list holds literal bytes only.
  if (code.out.LiteralsOnly()) {
    CopyWord(word, sizeof word, text);
    UnknownCommand(code, place, word);
  }
  if (named) {
    code.in.SetScan(end);
    CompileExpression(code.in, code.out);
    code.out.EmitOperation(static_cast<Opcode>(value - KEYWORD_VALUE_OFFSET));
    return code.in.Scan();
  }
  // DEC1 to DEC9.
  if (key.length == 4 && WORD_BYTES[static_cast<unsigned char>(text[0])] == 'D' &&
      WORD_BYTES[static_cast<unsigned char>(text[1])] == 'E' &&
      WORD_BYTES[static_cast<unsigned char>(text[2])] == 'C' && text[3] >= '1' && text[3] <= '9') {
    code.in.SetScan(end);
    CompileExpression(code.in, code.out);
    code.out.Emit(OUT_DEC, {static_cast<uint8_t>(text[3] - '0')});
    return code.in.Scan();
  }
  CopyWord(word, sizeof word, text);
  if (std::strncmp(word, "REP", 3) == 0) {
    CompileRepetition(code, place, word + 3);
  } else if (!CompilePositionReference(code, place, word)) {
    UnknownCommand(code, place, word);
  }
  return end;
}

const char* CompileItem(const CodeContext& code, const char* text) {
  const char c = *text;
  if (c == '"') return CompileString(code, text);
  if (c == '\'') return CompileQuoted(code, text);
  if (IsDigit(c)) return CompileNumber(code, text);
  if (c == '^') return CompileControl(code, text);
  return CompileWord(code, text);
}

// Compiles the items from `text` to the end of the sequence's last line,
// and returns where they end.
const char* CompileItems(const CodeContext& code, const char* text) {
  for (;;) {
    text = SkipBlanks(text);
    if (*text == '\0') return text;
    if (IsContinuation(text)) {
      // The items go on at the start of the next line, if there is one.
      const bool more = code.in.ReadLine();
      text = code.in.Line().c_str() + (more ? 0 : code.in.Line().size());
      continue;
    }
    text = CompileItem(code, text);
    // Most items end in a blank, which the next item's search steps over.
    if (*text == ' ') {
      ++text;
    } else if (!IsItemEnd(*text)) {
      code.in.Fail(ErrorCode::MISSING_DELIMITER, text, ItemEnd(text));
    }
  }
}

}  // namespace

void CompileCodeSequence(const CodeContext& code, PoolRef* ref) {
  code.out.Begin(ref);
  code.in.SetScan(CompileItems(code, code.in.Scan()));
  code.out.End(ref);
}

bool ItemsGoOn(const char* from) {
  const char* item = from;
  for (const char* c = from; *c != '\0'; ++c) {
    if (IsBlank(*c)) item = c + 1;
  }
  return IsContinuation(item);
}

size_t CopyWord(char* dest, size_t size, const char* source) {
  if (size == 0) return 0;
  size_t length = 0;
  for (char c; length + 1 < size && (c = WORD_BYTES[static_cast<unsigned char>(source[length])]);
       ++length) {
    dest[length] = c;
  }
  dest[length] = '\0';
  return length;
}

bool MatchRefName(const char* word, const char* name) {
  size_t length = std::strlen(name);
  if (std::strncmp(word, name, length) != 0) return false;
  char next = word[length];
  return next == '+' || next == '-' || next == '*';
}

const char* EmitImplicitPush(const CodeContext& code, ItemText word, const char* after_name) {
  if (code.implicitParam == 0) code.in.Fail(ErrorCode::NO_PARAMETER, word.begin, word.end);
  code.out.Emit(PUSH_PARAM, {static_cast<uint8_t>(code.implicitParam)});
  if (*after_name != '*') return after_name;
  const char* sign = after_name + 1;
  uint64_t factor = ScanDigits(sign, 10, LARGEST_FACTOR);
  if ((*sign != '+' && *sign != '-') || factor < SMALLEST_FACTOR || factor > LARGEST_FACTOR) {
    code.in.Fail(ErrorCode::INVALID_FACTOR, word.begin, word.end);
  }
  code.out.EmitPush(static_cast<uint32_t>(factor), false);
  code.out.Emit(MUL);
  return sign;
}

void EmitOffset(const CodeContext& code, ItemText word, const char* sign, uint32_t largest) {
  if (*sign != '+' && *sign != '-') code.in.Fail(ErrorCode::INVALID_OFFSET, word.begin, word.end);
  const char* end = sign + 1;
  uint64_t offset = ScanDigits(end, 10, largest);
  if (offset > largest || *end != '\0')
    code.in.Fail(ErrorCode::INVALID_OFFSET, word.begin, word.end);
  if (offset == 0) return;
  code.out.EmitPush(static_cast<uint32_t>(offset), false);
  code.out.Emit(*sign == '+' ? ADD : SUB);
}

}  // namespace pincomp
