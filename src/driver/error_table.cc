// The one table of the program's errors: a row per message, in the order of
// `ErrorCode`. Every error is thrown and reported from its row; nothing
// outside this table spells a message, and nothing compares one.
#include <array>
#include <cstddef>

#include "pincomp/codes.h"

namespace pincomp {
namespace {

using enum ErrorCode;
using enum Status;

// clang-format off
constexpr ErrorFacts ERROR_TABLE[] = {
    // code                             name                               status        format                                                          line   rule
    {NONE,                              "NONE",                            SUCCESS,      "",                                                             false, ""},
    {CANNOT_OPEN_INPUT,                 "CANNOT_OPEN_INPUT",               USAGE,        "Cannot open input file `%s'",                                  false, "the input file exists and may be read"},
    {CANNOT_OPEN_OUTPUT,                "CANNOT_OPEN_OUTPUT",              USAGE,        "Cannot open output file `%s'",                                 false, "the output file may be created or replaced"},
    {UNKNOWN_VERSION,                   "UNKNOWN_VERSION",                 USAGE,        "Unknown DOT file version %d",                                  false, "a parameter file has version 3 (the current layout) or 1 (the old one)"},
    {NO_PARAMETER,                      "NO_PARAMETER",                    INPUT_ERROR,  "No parameter available here",                                  false, "a position reference stands only in a code sequence that has a position (an implicit parameter)"},
    {INVALID_FACTOR,                    "INVALID_FACTOR",                  INPUT_ERROR,  "Invalid factor in line %ld",                                   true,  "the factor of a position reference is a number from 2 to 255 followed by the offset's sign"},
    {INVALID_OFFSET,                    "INVALID_OFFSET",                  INPUT_ERROR,  "Invalid offset in line %ld",                                   true,  "a position reference ends in a sign and an offset within its range (0 to 255 for L and H, to 65535 for the others) and nothing after it"},
    {NO_CHARACTER_AFTER_QUOTE,          "NO_CHARACTER_AFTER_QUOTE",        INPUT_ERROR,  "No character after quote at end of line %ld",                  true,  "a single quote is followed by the character it stands for"},
    {MISSING_QUOTE,                     "MISSING_QUOTE",                   INPUT_ERROR,  "Missing quote in line %ld",                                    true,  "a string ends with a double quote in its line"},
    {INVALID_LITERAL,                   "INVALID_LITERAL",                 INPUT_ERROR,  "Invalid number in line %ld",                                   true,  "a number of a code sequence is a byte value from 0 to 255, in decimal, octal (0 first) or hexadecimal (0x first), ending at a blank"},
    {INVALID_CONTROL_CHARACTER,         "INVALID_CONTROL_CHARACTER",       INPUT_ERROR,  "Invalid control character in line %ld",                        true,  "^ is followed by a character from @ to _ or a letter"},
    {INVALID_REP,                       "INVALID_REP",                     INPUT_ERROR,  "Invalid REP in line %ld",                                      true,  "REP is followed in its word by a count from 1 to 256"},
    {UNKNOWN_COMMAND,                   "UNKNOWN_COMMAND",                 INPUT_ERROR,  "Unknown command (%s) in line %ld",                             true,  "a word of a code sequence is a control character's name, an output word, DEC1 to DEC9, REP or a position reference (a byte list holds control characters' names only)"},
    {MISSING_DELIMITER,                 "MISSING_DELIMITER",               INPUT_ERROR,  "Missing delimiter in line %ld",                                true,  "an item of a code sequence is followed by a blank, a tab or the end of the line"},
    {MISSING_OPERAND,                   "MISSING_OPERAND",                 INPUT_ERROR,  "Missing operand in line %ld",                                  true,  "an expression has an operand where its line ends"},
    {INVALID_OPERAND,                   "INVALID_OPERAND",                 INPUT_ERROR,  "Invalid operand in line %ld",                                  true,  "an operand of an expression is a number, the name of a driver value, a prefix operator with its operand, or an expression in parentheses"},
    {INVALID_CONSTANT,                  "INVALID_CONSTANT",                INPUT_ERROR,  "Invalid number in line %ld",                                   true,  "a number of an expression lies within 0 to 2147483647 (to 0xFFFFFFFF in hexadecimal)"},
    {INVALID_OPERATOR,                  "INVALID_OPERATOR",                INPUT_ERROR,  "Invalid operator or missing `)' in line %ld",                  true,  "inside parentheses an operand is followed by an operator or by )"},
    {WRONG_OPERATOR,                    "WRONG_OPERATOR",                  INPUT_ERROR,  "Wrong operator or missing `)' in line %ld",                    true,  "one pair of parentheses joins its operands with one operator only"},
    {PARENTHESES_REQUIRED,              "PARENTHESES_REQUIRED",            INPUT_ERROR,  "Parentheses required in line %ld",                             true,  "a comparison or shift joins two operands only; a third needs parentheses of its own"},
    {NESTED_TOO_DEEPLY,                 "NESTED_TOO_DEEPLY",               INPUT_ERROR,  "Expression nested too deeply in line %ld",                     true,  "an expression nests at most 1000 parentheses and prefix operators"},
    {MISSING_DECLARATION,               "MISSING_DECLARATION",             INPUT_ERROR,  "Missing declaration in line %ld",                              true,  "a line that is no comment is a declaration: a name, = and the values"},
    {UNKNOWN_DECLARATION,               "UNKNOWN_DECLARATION",             INPUT_ERROR,  "Unknown declaration `%s' in line %ld",                         true,  "a declaration's name is one of the language's declarations"},
    {REPEATED_DECLARATION,              "REPEATED_DECLARATION",            INPUT_ERROR,  "Declaration `%s' used more than once (line %ld)",              true,  "each declaration is given at most once"},
    {ARGUMENT_REQUIRED,                 "ARGUMENT_REQUIRED",               INPUT_ERROR,  "Argument required in line %ld",                                true,  "the declaration has a text after ="},
    {NUMBER_REQUIRED,                   "NUMBER_REQUIRED",                 INPUT_ERROR,  "Number required in line %ld",                                  true,  "the declaration has a number for each of its values that is not optional"},
    {INVALID_NUMBER,                    "INVALID_NUMBER",                  INPUT_ERROR,  "Invalid number in line %ld",                                   true,  "a number is decimal digits after an optional sign, ending at a blank"},
    {NUMBER_OUT_OF_RANGE,               "NUMBER_OUT_OF_RANGE",             INPUT_ERROR,  "Number out of range in line %ld",                              true,  "a number lies within the range of its value"},
    {ILLEGAL_NUMBER,                    "ILLEGAL_NUMBER",                  INPUT_ERROR,  "Illegal number in line %ld",                                   true,  "a number is one of the values that its declaration allows"},
    {INVALID_KEYWORD,                   "INVALID_KEYWORD",                 INPUT_ERROR,  "Invalid keyword `%s' in line %ld",                             true,  "a keyword is one of those that its declaration allows"},
    {ILLEGAL_DIMENSION,                 "ILLEGAL_DIMENSION",               INPUT_ERROR,  "Illegal number or unit of measure in line %ld",                true,  "a dimension is a decimal number directly followed by a unit (px, mm, cm, in, pt, pc, bp, dd, cc or sp), 16 characters at most"},
    {UNEXPECTED_CHARACTERS,             "UNEXPECTED_CHARACTERS",           INPUT_ERROR,  "Unexpected characters at end of line %ld",                     true,  "a declaration holds no more values than it takes"},
    {DECLARATIONS_NOT_AS_TYPE,          "DECLARATIONS_NOT_AS_TYPE",        INPUT_ERROR,  "Some declarations are missing or not allowed",                 false, "a description has every declaration that its TYPE requires and none that it forbids"},
    {ABSENT_DECLARATION,                "ABSENT_DECLARATION",              INPUT_ERROR,  "Missing declaration: %s",                                      false, "the description's TYPE requires this declaration"},
    {FORBIDDEN_DECLARATION,             "FORBIDDEN_DECLARATION",           INPUT_ERROR,  "Forbidden declaration: %s",                                    false, "the description's TYPE forbids this declaration"},
    {BITS_ORDER,                        "BITS_ORDER",                      INPUT_ERROR,  "Use either `BITS=0 7' or `BITS=7 0'",                          false, "a BITMAP or DOT_HORZ description has BITS=0 7 or BITS=7 0"},
    {VMU_NEEDS_ONE_PASS,                "VMU_NEEDS_ONE_PASS",              INPUT_ERROR,  "VMU=1 required for METHOD=%d %d",                              false, "a VMU above 1 needs METHOD with 1 pass"},
    {VMU_MISMATCH,                      "VMU_MISMATCH",                    INPUT_ERROR,  "VMU doesn't match PINS and METHOD",                            false, "VMU divides the pins times the first value of METHOD"},
    {DOUBLE_STRIKE_HORIZONTAL,          "DOUBLE_STRIKE_HORIZONTAL",        INPUT_ERROR,  "S_OPTION=DOUBLE_STRIKE cannot be used with TYPE=DOT_HORZ",     false, "a printer with horizontal pins does not strike twice"},
    {ARGUMENT_TOO_LONG_FOR_OLD,         "ARGUMENT_TOO_LONG_FOR_OLD",       INPUT_ERROR,  "An argumuent is too long for the old DOT format",              false, "a text of the old format fits its field with its zero byte"},
    {CODE_TOO_LONG_FOR_OLD,             "CODE_TOO_LONG_FOR_OLD",           INPUT_ERROR,  "Code sequence too long for converting to old format",          false, "a code sequence of the old format holds at most 127 bytes with its END"},
    {OUT_OF_MEMORY,                     "OUT_OF_MEMORY",                   NO_MEMORY,    "Out of memory",                                                false, "the work fits in the memory that the system gives"},
    {TABLE_OVERFLOW,                    "TABLE_OVERFLOW",                  IO_OR_LIMIT,     "Table overflow",                                               false, "the texts and code sequences of a parameter file fit in its pool of 65535 bytes"},
    {CANNOT_READ_INPUT,                 "CANNOT_READ_INPUT",               IO_OR_LIMIT,     "Cannot read input file `%s'",                                  false, "the input can be read to its end"},
    {CANNOT_WRITE_OUTPUT,               "CANNOT_WRITE_OUTPUT",             IO_OR_LIMIT,     "Cannot write to output file `%s'",                             false, "the whole output can be written"},
    {INVALID_HEADER,                    "INVALID_HEADER",                  INVALID_FILE, "Invalid DOT file header",                                      false, "a parameter file begins with the magic"},
    {UNSUPPORTED_VERSION,               "UNSUPPORTED_VERSION",             INVALID_FILE, "Unsupported DOT file version",                                 false, "the version is 3 or 1"},
    {DAMAGED_CODE,                      "DAMAGED_CODE",                    INVALID_FILE, "Invalid DOT file (case 1)",                                    false, "each item of a code sequence begins with an item's opcode, whole inside its entry, and the sequence ends in END"},
    {DAMAGED_POOL_REFERENCE,            "DAMAGED_POOL_REFERENCE",          INVALID_FILE, "Invalid DOT file (case 2)",                                    false, "a field's entry lies inside the pool"},
    {DAMAGED_TEXT,                      "DAMAGED_TEXT",                    INVALID_FILE, "Invalid DOT file (case 2)",                                    false, "a text ends in a zero byte inside its entry"},
    {DAMAGED_TYPE,                      "DAMAGED_TYPE",                    INVALID_FILE, "Invalid DOT file (case 2)",                                    false, "TYPE is DOT (0), BITMAP (1) or DOT_HORZ (2)"},
    {DAMAGED_PARAMETER,                 "DAMAGED_PARAMETER",               INVALID_FILE, "Invalid DOT file (case 3)",                                    false, "a parameter operand names one of the driver's values"},
    {DAMAGED_EXPRESSION,                "DAMAGED_EXPRESSION",              INVALID_FILE, "Invalid DOT file (case 4)",                                    false, "an expression holds pushes and operators with their operands and ends in an output or END"},
    {DAMAGED_OLD_CODE,                  "DAMAGED_OLD_CODE",                INVALID_FILE, "Invalid DOT file (case 6)",                                    false, "each instruction of an old code sequence is an opcode, whole inside its 128 bytes, and the sequence ends in END"},
    {DAMAGED_CODE_FOR_OLD,              "DAMAGED_CODE_FOR_OLD",            INVALID_FILE, "Invalid DOT file (case 7)",                                    false, "each instruction of a code sequence is an opcode, whole inside its entry, no item begins with an operator or an output, and the sequence ends in END"},
    {NOT_CONVERTIBLE,                   "NOT_CONVERTIBLE",                 INVALID_FILE, "Code sequence cannot be converted to old format",              false, "the old format has no REP and no expression but a position reference: its own parameter, times 1 to 255, plus an offset that its reference holds"},
    {OLD_REFERENCE_WITHOUT_PARAMETER,   "OLD_REFERENCE_WITHOUT_PARAMETER", INTERNAL,     "Internal error 7",                                             false, "a position reference stands only in a field that has a position"},
    {INTERNAL_ERROR,                    "INTERNAL_ERROR",                  INTERNAL,     "Internal error %d",                                            false, "the library's own tables agree with each other"},
    {INTERNAL_EXCEPTION,                "INTERNAL_EXCEPTION",              INTERNAL,     "Internal error (%s)",                                          false, "the library ends every call with a result"},
};
// clang-format on

// The rows stand in the order of their codes, so that a code finds its row
// by its number.
constexpr bool InCodeOrder() {
  // The bound comes from the array itself, whose length is the number of rows written in it, so an
  // added row is checked without a change here. The loop runs while the program is being compiled,
  // where an index beyond the last row would be an error of the build and not a stray read.
  for (size_t i = 0; i < std::size(ERROR_TABLE); ++i) {
    // Position and code are compared as unsigned numbers, and the first row that differs settles
    // the answer. NONE has to be 0, CANNOT_OPEN_INPUT 1 and CANNOT_OPEN_OUTPUT 2: were the last
    // two rows swapped, the row at index 1 would hold code 2 and the check would fail there. A row
    // left out in the middle is found at the row after the gap, which then stands one place too
    // early. A row entered twice is found at its second copy, whose code is smaller than its
    // index.
    if (static_cast<size_t>(ERROR_TABLE[i].code) != i) return false;
  }
  // Reached only when each row stands at the index that equals its code. This says nothing of
  // codes beyond the last row: a table that stops short still passes, as long as the rows it has
  // are in order. The comparison of the last code with the table's length, below, covers that
  // case.
  return true;
}
// `FactsOf` indexes the table without comparing the row's code with the one asked for, so this
// assertion is what makes its answer right. Without it, a row in the wrong place would go
// unnoticed until an error was reported with another error's message and exit status. A new code
// therefore needs its enumerator and its row at the same position in both lists; adding only one
// of them in the middle shifts everything after it and stops the build here. The check costs
// nothing at run time.
static_assert(InCodeOrder(), "a row of the table of errors is out of the order of ErrorCode");
// Closes the gap that the order check leaves at the end of the table. As the table stands,
// INTERNAL_EXCEPTION is 58 and there are 59 rows, so 58 + 1 matches; with its row left out, the
// other 58 rows would still be in order, but 59 would no longer equal 58. The test relies on
// INTERNAL_EXCEPTION being the last enumerator. A code added after it without a row would not be
// noticed here, and `FactsOf` would answer it with the row of NONE, so new codes belong before it,
// or this line has to name the new last one.
static_assert(static_cast<size_t>(INTERNAL_EXCEPTION) + 1 == std::size(ERROR_TABLE),
              "every code has its row");

}  // namespace

// Finds the row by using the code's number as an index, with no search, which the two assertions
// above make valid. The result refers to the table itself, which lives as long as the program, so
// a caller may keep the reference and must not free anything. The row's format is handed out
// unfilled: whoever prints it supplies arguments in the order and of the types that its
// conversions name, for example a string and then a long for UNKNOWN_COMMAND, but an int for
// UNKNOWN_VERSION.
const ErrorFacts& FactsOf(ErrorCode code) {
  // An enumeration variable can hold a number that no enumerator has, for instance after a cast
  // from an integer, so the value is not taken for a valid index yet. As an unsigned number, a
  // negative value becomes a very large one, and the single upper bound in the next statement then
  // rejects values on both sides of the table.
  const auto index = static_cast<size_t>(code);
  // With 59 rows, index 58 is the last one taken from its own place; 59 and everything above falls
  // back to row 0. That row is NONE, with status SUCCESS and an empty format, so an unknown code
  // yields a usable reference but looks like no error at all. A caller that has to tell the two
  // apart can compare the `code` of the returned row with the code it passed.
  return index < std::size(ERROR_TABLE) ? ERROR_TABLE[index] : ERROR_TABLE[0];
}

// Gives the whole table for walking through, in code order, so that a row's position in the span
// is also its code's number. The first row is NONE, which a listing of real errors has to skip. A
// message does not identify its row: DAMAGED_POOL_REFERENCE, DAMAGED_TEXT and DAMAGED_TYPE share
// one format, as do INVALID_LITERAL, INVALID_CONSTANT and INVALID_NUMBER, so rows are to be told
// apart by code or name.
std::span<const ErrorFacts> ErrorTable() {
  // The array converts to a span that takes its length from the array's type, so the number of
  // rows is not repeated here and a new row is included by itself. No row is copied: the span
  // points at the constant table, which outlives every caller, and through it the rows can only be
  // read.
  return ERROR_TABLE;
}

}  // namespace pincomp
