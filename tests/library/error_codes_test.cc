// Every error is a value with a name and a place: each row of the table of
// errors is reached through a real input where one exists, with its exact
// message and status; a compile error marks the item that broke its rule;
// a damaged file names the byte that --inspect finds.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "e2e/e2e_harness.h"
#include "pincomp/inspect.h"
#include "pincomp/pincomp.h"

namespace pincomp {
namespace {

using e2e::ReadFileBytes;
using e2e::RunPincomp;
using e2e::TempDir;

// Reads the file from PINCOMP_EXAMPLES_DIR, so the tests start from the same descriptions whatever
// directory they run in.
std::string Example(const std::string& name) {
  return ReadFileBytes(std::string(PINCOMP_EXAMPLES_DIR) + "/" + name);
}

// `text` with its first line that begins with `start` replaced by `line`.
std::string Replaced(std::string text, const std::string& start, const std::string& line) {
  // The newline in front ties the match to the start of a line, so `at` is the offset of that
  // newline and the line itself begins at at + 1. The first line of the text has no newline before
  // it and is not found.
  const size_t at = text.find("\n" + start);
  if (at == std::string::npos) throw std::logic_error("no line " + start);
  // When the last line has no newline, `end` is npos; the length then comes out larger than the
  // rest of the text and replace stops at the end. The newline itself is kept, so replacing a line
  // by nothing leaves an empty line and the numbers of later lines do not change.
  const size_t end = text.find('\n', at + 1);
  return text.replace(at + 1, end - at - 1, line);
}

// The file that `text` compiles to, in the layout of `version`. Compiling, converting and writing
// run in that order, each only if the one before it succeeded.
std::string Bytes(const std::string& text, int version) {
  ParamFile file;
  Diagnostic result = Compile(text, file);
  if (result.ok()) result = Convert(file, version);
  std::string bytes;
  if (result.ok()) result = WriteParamFile(file, &bytes);
  // Callers pass descriptions that must compile, so a failure here is a broken test setup. It is
  // thrown rather than returned, so that it cannot be taken for the error under test.
  if (!result.ok()) throw std::logic_error(result.message);
  return bytes;
}

// The field `name` of the parameter file `bytes`, as the inspector finds it.
InspectField FieldOf(const std::string& bytes, const std::string& name) {
  for (const InspectField& field : Inspect(bytes).fields) {
    if (field.name == name) return field;
  }
  throw std::logic_error("no field " + name);
}

// The bytes of dot24.txt compiled with INIT1 given as `init1` in the layout
// of `version`, changed by `damage`, which gets the offset of INIT1's code.
std::string WithInit1(const std::string& init1, int version,
                      const std::function<void(std::string& file, size_t code)>& damage) {
  // INIT1 is replaced in the text before compiling, so the file is well formed until `damage`
  // runs. The offset has to be looked up afterwards, in the finished bytes, because it depends on
  // the layout.
  std::string file = Bytes(Replaced(Example("dot24.txt"), "INIT1=", "INIT1=" + init1), version);
  const InspectField field = FieldOf(file, "INIT1");
  // In the current layout the code is at poolOffset counted from byte 220 of the file; a
  // poolOffset of 10 gives byte 230. In the old layout field.offset is already the place of the
  // code in the file.
  damage(file, version == CURRENT_DOT_VERSION ? 220 + field.poolOffset : field.offset);
  return file;
}

// What command d gives for `bytes`, or command r with -o.
Diagnostic Read(const std::string& bytes, int version) {
  ParamFile file;
  Diagnostic result = ReadParamFile(bytes, file, {"in.dot", "out.txt"});
  if (result.ok()) result = Convert(file, version);
  std::string text;
  if (result.ok() && version == CURRENT_DOT_VERSION) result = Decompile(file, &text);
  return result;
}

// Compiles `text` and, with `old`, converts the result to the old layout as well. The conversion
// runs only after a clean compile, so an error about the old format means that the text itself was
// accepted.
Diagnostic Compiled(const std::string& text, bool old = false) {
  ParamFile file;
  Diagnostic result = Compile(text, file, {"in.txt", "out.dot"});
  if (result.ok() && old) result = Convert(file, OLD_DOT_VERSION);
  return result;
}

// Reports failure on each write without throwing, which WriteParamFile has to turn into
// CANNOT_WRITE_OUTPUT.
class FailingWriter : public Writer {
 public:
  bool Write(const void*, size_t) override { return false; }
};

// Throws out of the library's own call to Read. Compile must catch it and return
// INTERNAL_EXCEPTION, with the exception's text, boom, in the message.
class ThrowingReader : public Reader {
 public:
  long Read(void*, size_t) override { throw std::runtime_error("boom"); }
};

// Throws as ThrowingReader does, but the expected result differs: an exception while writing is
// the same CANNOT_WRITE_OUTPUT that FailingWriter causes, and its text does not appear in the
// message.
class ThrowingWriter : public Writer {
 public:
  bool Write(const void*, size_t) override { throw std::runtime_error("boom"); }
};

// `item` and a blank, `count` times.
std::string Items(const std::string& item, int count) {
  // The blank after the last item stays in the result, so Items("1", 70) is 140 characters holding
  // 70 items.
  std::string items;
  for (int i = 0; i < count; ++i) items += item + " ";
  return items;
}

// One expected error. `reach` is a function, so the input runs only when the test calls it, inside
// the trace that names the row's code; `message` is the whole text, with file names and line
// number filled in.
struct Row {
  ErrorCode code;
  std::function<Diagnostic()> reach;
  std::string message;
};

// One input for each error that an input can cause.
std::vector<Row> Rows() {
  // Base texts for the rows. Each row changes one or two lines of them, so the rest of the
  // description stays acceptable and the error comes from the change.
  const std::string dot9 = Example("dot24.txt");
  const std::string page = Example("page.txt");
  const std::string bitmap = Example("bitmap.txt");
  // An old file with the position reference of INIT1 (L+0) in EXIT, which
  // has no position.
  const std::string oldExit = WithInit1("L+0", OLD_DOT_VERSION, [](std::string& file, size_t code) {
    // EXIT is looked up in the same bytes that are being changed. Copying three bytes over its
    // start leaves the file's size as it was, so both offsets stay valid.
    const size_t exit = FieldOf(file, "EXIT").offset;
    std::copy_n(file.begin() + static_cast<long>(code), 3, file.begin() + static_cast<long>(exit));
  });
  // Makes a damage function that writes the given bytes over the start of the code. The capture
  // copies the initializer_list but not the array behind it, which lives only until the end of the
  // full expression that calls put. The result must therefore be used within that expression, as
  // in the rows, where WithInit1 calls it at once.
  const auto put = [](std::initializer_list<int> bytes) {
    return [bytes](std::string& file, size_t code) {
      for (int byte : bytes) file[code++] = static_cast<char>(byte);
    };
  };
  std::string badType = Bytes(dot9, CURRENT_DOT_VERSION);
  // Overwrites the byte where the inspector finds TYPE with a value that the reader has to refuse
  // as DAMAGED_TYPE.
  badType[FieldOf(badType, "TYPE").offset] = 7;
  std::string badRef = Bytes(dot9, CURRENT_DOT_VERSION);
  // Taken before the bytes are changed, since the inspector must still be able to follow the
  // reference. The same field serves badText below, which is compiled from the same text and so
  // has the same layout.
  const InspectField comment = FieldOf(badRef, "COMMENT");
  // These two bytes belong to COMMENT's reference into the pool, not to its text. With both at
  // 0xFF the reference is refused before any text is looked at.
  badRef[comment.offset + 2] = '\xFF';
  badRef[comment.offset + 3] = '\xFF';
  std::string badText = Bytes(dot9, CURRENT_DOT_VERSION);
  // Here the reference stays good and the pool is changed: the last byte that belongs to COMMENT,
  // at poolOffset + poolLength - 1 from byte 220, becomes an x.
  badText[220 + comment.poolOffset + comment.poolLength - 1] = 'x';
  // The closures made here and below hold their text or bytes by value, because they run after
  // Rows has returned and its local strings are gone.
  const auto compile = [](std::string text) { return [text] { return Compiled(text); }; };
  const auto compileOld = [](std::string text) { return [text] { return Compiled(text, true); }; };
  // Bytes that contain NUL must come as a std::string built with an explicit length, as in the
  // header rows; from a plain literal the string would end at the first NUL.
  const auto read = [](std::string bytes, int version) {
    return [bytes, version] { return Read(bytes, version); };
  };
  // The one-line texts lack most declarations, yet each gives the error of its own line, since
  // that is found before the description is checked as a whole. Several values lie just past a
  // limit: 256 no longer fits a byte, and 2147483648 is 2^31, one more than a signed 32-bit number
  // holds.
  return {
      {ErrorCode::UNKNOWN_VERSION,
       [] {
         ParamFile file;
         return Convert(file, 2);
       },
       "Unknown DOT file version 2"},
      {ErrorCode::NO_PARAMETER, compile("EXIT=L+0"), "No parameter available here"},
      {ErrorCode::INVALID_FACTOR, compile("INIT1=L*1+0"), "Invalid factor in line 1"},
      {ErrorCode::INVALID_OFFSET, compile("INIT1=L+256"), "Invalid offset in line 1"},
      {ErrorCode::NO_CHARACTER_AFTER_QUOTE, compile("INIT1=ESC '"),
       "No character after quote at end of line 1"},
      {ErrorCode::MISSING_QUOTE, compile("INIT1=\"abc"), "Missing quote in line 1"},
      {ErrorCode::INVALID_LITERAL, compile("INIT1=256"), "Invalid number in line 1"},
      {ErrorCode::INVALID_CONTROL_CHARACTER, compile("INIT1=^?"),
       "Invalid control character in line 1"},
      {ErrorCode::INVALID_REP, compile("INIT1=REP0"), "Invalid REP in line 1"},
      {ErrorCode::UNKNOWN_COMMAND, compile("INIT1=bogus"), "Unknown command (BOGUS) in line 1"},
      {ErrorCode::MISSING_DELIMITER, compile("INIT1=\"abc\"x"), "Missing delimiter in line 1"},
      {ErrorCode::MISSING_OPERAND, compile("INIT1=BYTE"), "Missing operand in line 1"},
      {ErrorCode::INVALID_OPERAND, compile("INIT1=BYTE FOO"), "Invalid operand in line 1"},
      {ErrorCode::INVALID_CONSTANT, compile("INIT1=BYTE 2147483648"), "Invalid number in line 1"},
      {ErrorCode::INVALID_OPERATOR, compile("INIT1=BYTE (1"),
       "Invalid operator or missing `)' in line 1"},
      {ErrorCode::WRONG_OPERATOR, compile("INIT1=BYTE (1+2*3)"),
       "Wrong operator or missing `)' in line 1"},
      {ErrorCode::PARENTHESES_REQUIRED, compile("INIT1=BYTE (1<2<3)"),
       "Parentheses required in line 1"},
      {ErrorCode::NESTED_TOO_DEEPLY, compile("INIT1=BYTE " + std::string(1001, '(')),
       "Expression nested too deeply in line 1"},
      {ErrorCode::MISSING_DECLARATION, compile("* x\nhello"), "Missing declaration in line 2"},
      {ErrorCode::UNKNOWN_DECLARATION, compile("FOO=1"), "Unknown declaration `FOO' in line 1"},
      {ErrorCode::REPEATED_DECLARATION, compile("COLUMNS=80\ncolumns=80"),
       "Declaration `COLUMNS' used more than once (line 2)"},
      {ErrorCode::ARGUMENT_REQUIRED, compile("ENV_NAME="), "Argument required in line 1"},
      {ErrorCode::NUMBER_REQUIRED, compile("COLUMNS="), "Number required in line 1"},
      {ErrorCode::INVALID_NUMBER, compile("COLUMNS=eighty"), "Invalid number in line 1"},
      {ErrorCode::NUMBER_OUT_OF_RANGE, compile("COLUMNS=99999999999"),
       "Number out of range in line 1"},
      {ErrorCode::ILLEGAL_NUMBER, compile("ALIGN_WIDTH=3"), "Illegal number in line 1"},
      {ErrorCode::INVALID_KEYWORD, compile("FF_METHOD=ff_method"),
       "Invalid keyword `FF_METHOD' in line 1"},
      {ErrorCode::ILLEGAL_DIMENSION, compile("PAGE_WIDTH=8.5xx"),
       "Illegal number or unit of measure in line 1"},
      {ErrorCode::UNEXPECTED_CHARACTERS, compile("COLUMNS=80 81"),
       "Unexpected characters at end of line 1"},
      {ErrorCode::DECLARATIONS_NOT_AS_TYPE, compile(Replaced(dot9, "COLUMNS=", "")),
       "Some declarations are missing or not allowed"},
      {ErrorCode::BITS_ORDER, compile(Replaced(bitmap, "BITS=", "BITS=1 7")),
       "Use either `BITS=0 7' or `BITS=7 0'"},
      {ErrorCode::VMU_NEEDS_ONE_PASS,
       compile(Replaced(Replaced(Example("dot24.txt"), "VMU=", "VMU=2"), "METHOD=", "METHOD=3 2")),
       "VMU=1 required for METHOD=3 2"},
      {ErrorCode::VMU_MISMATCH, compile(Replaced(Example("dot24.txt"), "VMU=", "VMU=5")),
       "VMU doesn't match PINS and METHOD"},
      {ErrorCode::DOUBLE_STRIKE_HORIZONTAL,
       compile(Replaced(page, "S_OPTION=", "S_OPTION=DOUBLE_STRIKE")),
       "S_OPTION=DOUBLE_STRIKE cannot be used with TYPE=DOT_HORZ"},
      {ErrorCode::ARGUMENT_TOO_LONG_FOR_OLD,
       compileOld(Replaced(dot9, "COMMENT=", "COMMENT=" + std::string(300, 'c'))),
       "An argumuent is too long for the old DOT format"},
      {ErrorCode::CODE_TOO_LONG_FOR_OLD,
       compileOld(Replaced(dot9, "INIT1=", "INIT1=" + Items("1", 70))),
       "Code sequence too long for converting to old format"},
      {ErrorCode::TABLE_OVERFLOW, compile("COMMENT=" + std::string(70000, 'c')), "Table overflow"},
      {ErrorCode::CANNOT_READ_INPUT, read(std::string("DOT\0\3\0", 6), CURRENT_DOT_VERSION),
       "Cannot read input file `in.dot'"},
      {ErrorCode::CANNOT_WRITE_OUTPUT,
       [] {
         ParamFile file;
         FailingWriter out;
         // The second name is what the message quotes. The row with ThrowingWriter passes no names
         // and gets `-' in its place.
         return WriteParamFile(file, out, {"in.txt", "out.dot"});
       },
       "Cannot write to output file `out.dot'"},
      {ErrorCode::INVALID_HEADER, read(std::string("DOG\0\3\0\0\0", 8), CURRENT_DOT_VERSION),
       "Invalid DOT file header"},
      {ErrorCode::UNSUPPORTED_VERSION, read(std::string("DOT\0\2\0\0\0", 8), CURRENT_DOT_VERSION),
       "Unsupported DOT file version"},
      {ErrorCode::DAMAGED_CODE,
       read(WithInit1("ESC", CURRENT_DOT_VERSION, put({0xFF})), CURRENT_DOT_VERSION),
       "Invalid DOT file (case 1)"},
      {ErrorCode::DAMAGED_POOL_REFERENCE, read(badRef, CURRENT_DOT_VERSION),
       "Invalid DOT file (case 2)"},
      {ErrorCode::DAMAGED_TEXT, read(badText, CURRENT_DOT_VERSION), "Invalid DOT file (case 2)"},
      {ErrorCode::DAMAGED_TYPE, read(badType, CURRENT_DOT_VERSION), "Invalid DOT file (case 2)"},
      // PUSH_PARAM of a parameter that has no name.
      {ErrorCode::DAMAGED_PARAMETER,
       read(WithInit1("BYTE PIXELS", CURRENT_DOT_VERSION,
                      [](std::string& file, size_t code) { file[code + 1] = 0; }),
            CURRENT_DOT_VERSION),
       "Invalid DOT file (case 3)"},
      // PUSH_PARAM PIXELS, PUSH 1, ADD, OUT_BYTE: the push of 1 made a
      // second ADD, which finds one operand.
      {ErrorCode::DAMAGED_EXPRESSION,
       read(WithInit1("BYTE (PIXELS+1)", CURRENT_DOT_VERSION,
                      [](std::string& file, size_t code) {
                        // Assignment runs from right to left, so the ADD at code + 4 is copied to
                        // code + 3 and then to code + 2. Bytes 0 and 1 still push PIXELS, but the
                        // two bytes that pushed 1 are gone, and the ADD now at code + 2 finds a
                        // single value on the stack.
                        file[code + 2] = file[code + 3] = file[code + 4];
                      }),
            CURRENT_DOT_VERSION),
       "Invalid DOT file (case 4)"},
      {ErrorCode::DAMAGED_OLD_CODE,
       read(WithInit1("ESC", OLD_DOT_VERSION, put({0xFF})), CURRENT_DOT_VERSION),
       "Invalid DOT file (case 6)"},
      // The ADD of PIXELS+1 at the start of the sequence.
      {ErrorCode::DAMAGED_CODE_FOR_OLD,
       read(WithInit1("BYTE (PIXELS+1)", CURRENT_DOT_VERSION,
                      [](std::string& file, size_t code) { file[code] = file[code + 4]; }),
            OLD_DOT_VERSION),
       "Invalid DOT file (case 7)"},
      {ErrorCode::NOT_CONVERTIBLE, compileOld(Replaced(dot9, "INIT1=", "INIT1=REP2 ESC")),
       "Code sequence cannot be converted to old format"},
      {ErrorCode::OLD_REFERENCE_WITHOUT_PARAMETER, read(oldExit, CURRENT_DOT_VERSION),
       "Internal error 7"},
      {ErrorCode::INTERNAL_EXCEPTION,
       [] {
         ParamFile file;
         ThrowingReader in;
         return Compile(in, file);
       },
       "Internal error (boom)"},
      // A writer that throws has failed to write, and nothing more.
      {ErrorCode::CANNOT_WRITE_OUTPUT,
       [] {
         ParamFile file;
         ThrowingWriter out;
         return WriteParamFile(file, out);
       },
       "Cannot write to output file `-'"},
  };
}

TEST(ErrorCodesTest, EveryRowOfTheTableIsItsCodeStatusAndMessage) {
  const std::vector<Row> rows = Rows();
  for (const Row& row : rows) {
    SCOPED_TRACE(FactsOf(row.code).name);
    const Diagnostic diagnostic = row.reach();
    // Names are compared instead of codes so that a failure prints something readable. The
    // std::string on one side makes it a comparison of text and not of two pointers.
    EXPECT_EQ(FactsOf(diagnostic.code).name, std::string(FactsOf(row.code).name))
        << diagnostic.message;
    EXPECT_EQ(diagnostic.message, row.message);
    EXPECT_EQ(diagnostic.status, FactsOf(row.code).status);
  }
  // Every code but those that no input can cause has its row here: the
  // program's own errors (files it cannot open), memory, and the library's
  // internal inconsistencies, which are made from the table as the others.
  const std::vector<ErrorCode> unreachable = {
      ErrorCode::NONE,           ErrorCode::CANNOT_OPEN_INPUT,  ErrorCode::CANNOT_OPEN_OUTPUT,
      ErrorCode::OUT_OF_MEMORY,  ErrorCode::ABSENT_DECLARATION, ErrorCode::FORBIDDEN_DECLARATION,
      ErrorCode::INTERNAL_ERROR,
  };
  // Ties the rows to the table: a code added to ErrorTable fails here until it gets a row in Rows
  // or an entry in `unreachable`.
  for (const ErrorFacts& facts : ErrorTable()) {
    const bool reached = std::any_of(rows.begin(), rows.end(),
                                     [&](const Row& row) { return row.code == facts.code; });
    const bool exempt =
        std::find(unreachable.begin(), unreachable.end(), facts.code) != unreachable.end();
    EXPECT_TRUE(reached || exempt) << facts.name << " is reached by no input";
  }
  // Codes that no row reaches can still be built directly, which checks that the argument is put
  // into the message and that the status comes from the table.
  EXPECT_EQ(ErrorDiagnostic(ErrorCode::CANNOT_OPEN_INPUT, "a.txt").message,
            "Cannot open input file `a.txt'");
  EXPECT_EQ(ErrorDiagnostic(ErrorCode::OUT_OF_MEMORY).status, Status::NO_MEMORY);
}

// The table's own facts: names, statuses and formats that the program's
// messages follow.
TEST(ErrorCodesTest, TheTableNamesEachCodeOnceInItsOrder) {
  std::map<std::string, int> names;
  size_t index = 0;
  for (const ErrorFacts& facts : ErrorTable()) {
    // The value of a code is its index in the table, so the enumeration and the table must be kept
    // in the same order; a row inserted in only one of them fails from that place on.
    EXPECT_EQ(static_cast<size_t>(facts.code), index++) << facts.name;
    // Comparing addresses shows that FactsOf returns the table's own entry, not a copy or an entry
    // with equal contents.
    EXPECT_EQ(&FactsOf(facts.code), &facts);
    ++names[facts.name];
    const std::string format = facts.format;
    // A message that takes its line ends with it.
    const bool endsInLine = format.ends_with("line %ld") || format.ends_with("(line %ld)");
    EXPECT_EQ(facts.takesLine, endsInLine) << facts.name;
    // NONE stands for success, so it needs neither a rule nor a message that begins with a
    // capital.
    if (facts.code != ErrorCode::NONE) {
      EXPECT_NE(std::string(facts.rule), "") << facts.name;
      EXPECT_TRUE(format[0] >= 'A' && format[0] <= 'Z') << facts.name;
    }
  }
  for (const auto& [name, count] : names) EXPECT_EQ(count, 1) << name;
}

// The text of `text`'s line `line` (from 1) that `diagnostic` marks.
std::string Marked(const std::string& text, const Diagnostic& diagnostic) {
  size_t start = 0;
  for (long line = 1; line < diagnostic.line; ++line) start = text.find('\n', start) + 1;
  // On a last line without a newline, find returns npos, the largest size_t, and min gives the end
  // of the text instead.
  const size_t end = std::min(text.find('\n', start), text.size());
  const std::string line = text.substr(start, end - start);
  // An empty, reversed or overlong range is returned as a text showing its numbers. The comparison
  // in the test then fails and prints them, where the subtraction below could wrap round.
  if (diagnostic.itemEnd > line.size() || diagnostic.itemBegin >= diagnostic.itemEnd) {
    return "(no item: " + std::to_string(diagnostic.itemBegin) + "-" +
           std::to_string(diagnostic.itemEnd) + ")";
  }
  // Item positions count bytes, not characters. In the case with the three-byte euro sign, bogus
  // begins at byte 8 of its line.
  return line.substr(diagnostic.itemBegin, diagnostic.itemEnd - diagnostic.itemBegin);
}

// Every compile error that has a line marks, in it, what broke the rule,
// and names the declaration it arose in.
TEST(ErrorCodesTest, ACompileErrorMarksItsItemAndNamesItsDeclaration) {
  const struct {
    std::string text;
    ErrorCode code;
    long line;
    // The exact bytes of the source, in the case they were written in. Trailing blanks belong to
    // an unclosed string but not to a number, so "\"abc  " keeps them and "81 82" does not.
    std::string marked;
    // The name in the table's spelling, so `columns` gives COLUMNS, with an index for a later
    // value, as in RESOLUTION[2]. It is empty while no known declaration has been read from the
    // line.
    std::string declaration;
  } cases[] = {
      {"* x\nEXIT=ESC L+0", ErrorCode::NO_PARAMETER, 2, "L+0", "EXIT"},
      {"INIT1=ESC L*1+0 ESC", ErrorCode::INVALID_FACTOR, 1, "L*1+0", "INIT1"},
      {"INIT1=lh+70000", ErrorCode::INVALID_OFFSET, 1, "lh+70000", "INIT1"},
      {"INIT1=ESC '", ErrorCode::NO_CHARACTER_AFTER_QUOTE, 1, "'", "INIT1"},
      {"INIT1=ESC \"abc  ", ErrorCode::MISSING_QUOTE, 1, "\"abc  ", "INIT1"},
      {"INIT1=ESC 0x1FF ESC", ErrorCode::INVALID_LITERAL, 1, "0x1FF", "INIT1"},
      {"INIT1=ESC 27x", ErrorCode::INVALID_LITERAL, 1, "27x", "INIT1"},
      {"INIT1=^? ESC", ErrorCode::INVALID_CONTROL_CHARACTER, 1, "^?", "INIT1"},
      {"INIT1=ESC rep257", ErrorCode::INVALID_REP, 1, "rep257", "INIT1"},
      {"INIT1=ESC \\\n  \"\xE2\x82\xAC\" bogus\n", ErrorCode::UNKNOWN_COMMAND, 2, "bogus", "INIT1"},
      {"INIT1=ESC BYTE(RES_X) ESC", ErrorCode::UNKNOWN_COMMAND, 1, "BYTE(RES_X)", "INIT1"},
      {"INIT1=\"abc\"x ESC", ErrorCode::MISSING_DELIMITER, 1, "x", "INIT1"},
      {"INIT1=BYTE RES_X+1", ErrorCode::MISSING_DELIMITER, 1, "+1", "INIT1"},
      {"INIT1=ESC BYTE", ErrorCode::MISSING_OPERAND, 1, "BYTE", "INIT1"},
      {"INIT1=BYTE (1 +  ", ErrorCode::MISSING_OPERAND, 1, "+", "INIT1"},
      {"INIT1=BYTE (1+FOO)", ErrorCode::INVALID_OPERAND, 1, "FOO", "INIT1"},
      {"INIT1=BYTE (1+*)", ErrorCode::INVALID_OPERAND, 1, "*", "INIT1"},
      {"INIT1=BYTE (0x100000000+1)", ErrorCode::INVALID_CONSTANT, 1, "0x100000000", "INIT1"},
      {"INIT1=BYTE (1 ? 2)", ErrorCode::INVALID_OPERATOR, 1, "?", "INIT1"},
      {"INIT1=BYTE (1+2", ErrorCode::INVALID_OPERATOR, 1, "(1+2", "INIT1"},
      {"INIT1=BYTE (1+2*3)", ErrorCode::WRONG_OPERATOR, 1, "*", "INIT1"},
      {"INIT1=BYTE (1<<2<<3)", ErrorCode::PARENTHESES_REQUIRED, 1, "<<", "INIT1"},
      {"INIT1=BYTE " + std::string(1001, '('), ErrorCode::NESTED_TOO_DEEPLY, 1, "(", "INIT1"},
      {"  hello world", ErrorCode::MISSING_DECLARATION, 1, "hello world", ""},
      {"  Foo_bar=1", ErrorCode::UNKNOWN_DECLARATION, 1, "Foo_bar", ""},
      {"COLUMNS=80\n columns =80", ErrorCode::UNKNOWN_DECLARATION, 2, "columns ", ""},
      {"COLUMNS=80\n columns=80", ErrorCode::REPEATED_DECLARATION, 2, "columns", "COLUMNS"},
      {"  ENV_NAME=", ErrorCode::ARGUMENT_REQUIRED, 1, "ENV_NAME=", "ENV_NAME"},
      {"RESOLUTION=180 ", ErrorCode::NUMBER_REQUIRED, 1, "RESOLUTION=180", "RESOLUTION[2]"},
      {"RESOLUTION=180 1x8", ErrorCode::INVALID_NUMBER, 1, "1x8", "RESOLUTION[2]"},
      {"RESOLUTION=180 -99999999999 ", ErrorCode::NUMBER_OUT_OF_RANGE, 1, "-99999999999",
       "RESOLUTION[2]"},
      {"ALIGN_WIDTH=3", ErrorCode::ILLEGAL_NUMBER, 1, "3", "ALIGN_WIDTH"},
      {"FF_METHOD=ff_method", ErrorCode::INVALID_KEYWORD, 1, "ff_method", "FF_METHOD"},
      {"PAGE_WIDTH=8.5 in ", ErrorCode::ILLEGAL_DIMENSION, 1, "8.5 in", "PAGE_WIDTH"},
      {"COLUMNS=80 81 82  ", ErrorCode::UNEXPECTED_CHARACTERS, 1, "81 82", "COLUMNS"},
      {"COMMENT=" + std::string(70000, 'c'), ErrorCode::TABLE_OVERFLOW, 1, std::string(70000, 'c'),
       "COMMENT"},
  };
  for (const auto& c : cases) {
    // Cut to 40 characters because one case holds a comment of 70000.
    SCOPED_TRACE(c.text.substr(0, 40));
    const Diagnostic diagnostic = Compiled(c.text);
    EXPECT_EQ(FactsOf(diagnostic.code).name, std::string(FactsOf(c.code).name))
        << diagnostic.message;
    EXPECT_EQ(diagnostic.line, c.line);
    EXPECT_EQ(Marked(c.text, diagnostic), c.marked);
    EXPECT_EQ(diagnostic.declaration, c.declaration);
  }
}

// The errors of a whole description name the declarations they concern,
// and where the description gives them, their line and value; the notes
// of missing and forbidden declarations come with codes and places.
TEST(ErrorCodesTest, ErrorsOfTheWholeDescriptionNameTheirDeclarations) {
  // The two blanks after 1 7 check that the marked value ends with its last character and not with
  // the line.
  const std::string bitmap = Replaced(Example("bitmap.txt"), "BITS=", "BITS=1 7  ");
  const Diagnostic bits = Compiled(bitmap);
  EXPECT_EQ(bits.code, ErrorCode::BITS_ORDER);
  EXPECT_EQ(bits.declaration, "BITS");
  EXPECT_EQ(Marked(bitmap, bits), "1 7");

  std::string page = Example("page.txt");
  page.insert(0, "* first\n BLANK_WIDTH=8\n");
  page = Replaced(page, "COLUMNS=", "");
  const Diagnostic types = Compiled(page);
  EXPECT_EQ(types.code, ErrorCode::DECLARATIONS_NOT_AS_TYPE);
  // `notes` and `causes` describe the same problems in the same order. These are ASSERTs because
  // the code below indexes both, and a shorter list would be read past its end.
  ASSERT_EQ(types.causes.size(), types.notes.size());
  ASSERT_EQ(types.causes.size(), 2u);
  for (size_t i = 0; i < types.causes.size(); ++i) {
    EXPECT_EQ(types.causes[i].message, types.notes[i]);
  }
  // In the order of the declaration table.
  const Diagnostic& absent = types.causes[0];
  const Diagnostic& forbidden = types.causes[1];
  EXPECT_EQ(forbidden.code, ErrorCode::FORBIDDEN_DECLARATION);
  EXPECT_EQ(forbidden.declaration, "BLANK_WIDTH");
  EXPECT_EQ(forbidden.line, 2);
  EXPECT_EQ(Marked(page, forbidden), "BLANK_WIDTH");
  EXPECT_EQ(absent.code, ErrorCode::ABSENT_DECLARATION);
  EXPECT_EQ(absent.declaration, "COLUMNS");
  EXPECT_EQ(absent.message, "Missing declaration: COLUMNS");
  EXPECT_EQ(Marked(page, absent), "TYPE");  // the TYPE that requires it

  // What the old format cannot hold names the declaration that holds it.
  const Diagnostic rep = Compiled(Replaced(Example("dot24.txt"), "INIT2=", "INIT2=REP2 ESC"), true);
  EXPECT_EQ(rep.code, ErrorCode::NOT_CONVERTIBLE);
  EXPECT_EQ(rep.declaration, "INIT2");
  EXPECT_EQ(rep.offset, -1);  // a compiled file is no file read
  const Diagnostic comment = Compiled(
      Replaced(Example("dot24.txt"), "COMMENT=", "COMMENT=" + std::string(300, 'c')), true);
  EXPECT_EQ(comment.code, ErrorCode::ARGUMENT_TOO_LONG_FOR_OLD);
  EXPECT_EQ(comment.declaration, "COMMENT");
}

// d's error for a damaged file names the byte that the inspector's first
// finding names, and the same code, for every cut and every flipped bit of
// a file of each layout.
TEST(ErrorCodesTest, ADamagedFileNamesTheByteThatInspectFinds) {
  // INIT2 mixes a control code, a character, an expression and a word, so that the flipped bits
  // also fall on operators, operands and literals.
  const std::string current =
      Bytes(Replaced(Example("dot24.txt"), "INIT2=", "INIT2=ESC 'A BYTE (PIXELS+1) WORD_LH 7"),
            CURRENT_DOT_VERSION);
  const std::string old = Bytes(Example("dot24.txt"), OLD_DOT_VERSION);
  // Counts the damaged files whose offset and declaration were really compared. Most checks below
  // sit behind a `continue`, and without this count the test could pass having compared nothing.
  size_t compared = 0;
  for (const std::string* file : {&current, &old}) {
    std::vector<std::string> damaged;
    // Cuts at 0, 7, 14 and so on, from the empty file up to but not including the full size. The
    // flips below add eight damaged files for each byte.
    for (size_t size = 0; size < file->size(); size += 7) damaged.push_back(file->substr(0, size));
    for (size_t at = 0; at < file->size(); ++at) {
      for (int bit = 0; bit < 8; ++bit) {
        std::string flipped = *file;
        // Exactly one bit changes: D is 0x44, and with bit 0 flipped it becomes 0x45. The XOR is
        // done in int, hence the cast back to char.
        flipped[at] = static_cast<char>(flipped[at] ^ (1 << bit));
        damaged.push_back(std::move(flipped));
      }
    }
    for (const std::string& bytes : damaged) {
      const Diagnostic d = Read(bytes, CURRENT_DOT_VERSION);
      if (d.ok()) continue;
      const Inspection inspection = Inspect(bytes, {"in.dot", "-"});
      // Guards front(), which must not be called on an empty vector. An ASSERT also ends the test
      // at the first disagreement instead of reporting thousands.
      ASSERT_FALSE(inspection.findings.empty());
      const InspectFinding& first = inspection.findings.front();
      ASSERT_EQ(first.code, d.code) << d.message;
      if (first.offset < 0) continue;  // a fault that only d's own reading finds
      ASSERT_EQ(d.offset, first.offset) << d.message << " in " << first.field;
      ASSERT_EQ(d.declaration, first.field) << d.message;
      ++compared;
    }
  }
  EXPECT_GT(compared, 1000u);
}

// The table of codes in docs/library.md is the library's own, row by row.
TEST(ErrorCodesTest, TheLibraryDocumentListsEveryCodeWithItsStatusAndMessage) {
  const std::string document =
      ReadFileBytes(std::string(PINCOMP_EXAMPLES_DIR) + "/../docs/library.md");
  const size_t table = document.find("| code | status | message |");
  ASSERT_NE(table, std::string::npos);
  std::string expected;
  for (const ErrorFacts& facts : ErrorTable()) {
    if (facts.code == ErrorCode::NONE) continue;
    // The format is written as it stands in the table, with %ld and the like unfilled. Double
    // backticks enclose it because many messages contain a backtick of their own.
    expected += std::string("| `") + facts.name + "` | " +
                std::to_string(StatusNumber(facts.status)) + " | `` " + facts.format + " `` |\n";
  }
  // Skips the header and the |--- line under it, so `rows` is the offset of the first row of
  // codes.
  const size_t rows = document.find("\n", document.find("|---", table)) + 1;
  EXPECT_EQ(document.substr(rows, expected.size()), expected);
  // After the last expected row the next character must end an empty line; a further row would
  // begin with a bar.
  EXPECT_EQ(document.substr(rows + expected.size(), 1), "\n");  // and no row more
}

}  // namespace
}  // namespace pincomp
