#ifndef PINCOMP_PINCOMP_H_
#define PINCOMP_PINCOMP_H_

// The pincomp library: compiles printer descriptions into parameter files,
// reads, decompiles and converts parameter files of both versions, dumps any
// bytes as a byte list and reads one back, and runs the round trip of single
// code sequences. Every function works on its arguments alone and returns
// what it found as a value; none writes to the standard streams or ends the
// process. Text that a function reads is read as the program reads its text
// files (CR LF as LF, a Ctrl-Z byte ends it); text that it writes has CR LF
// line ends, as the program's text files have.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pincomp/codes.h"
#include "pincomp/version.h"

namespace pincomp {

/// The version of the library, as the program names it ("1.2d").
const char* LibraryVersion();

/// How a call ended, and where an error was found. Every member beyond
/// `status`, `message` and `notes` is a fact of the error that a caller
/// reads without the message's text: `code` says which error it is (see
/// pincomp/codes.h), and the places are set where the library knows them.
struct Diagnostic {
  /// 0 for success, or the exit status of the program for the error, one
  /// of `Status`: compare it as `status == Status::INPUT_ERROR`.
  int status = 0;
  /// The message exactly as the program prints it after "*** ", its line
  /// included ("Unknown command (FOO) in line 3").
  std::string message;
  /// The line of the text input (a description, a byte list, the lines of
  /// a round trip) that the error was found in, 1 for the first; 0 when it
  /// was found in none. The message names it when its format takes a line
  /// (`ErrorFacts::takesLine`); "No parameter available here" names none
  /// but has it.
  long line = 0;
  /// The lines that the program prints before the message, each after
  /// "*** " ("Missing declaration: ENV_NAME"); `causes` holds them with
  /// their codes and places.
  std::vector<std::string> notes;

  /// Which error it is; `ErrorCode::NONE` for success.
  ErrorCode code = ErrorCode::NONE;
  /// The bytes of `line` that hold what broke the rule: [itemBegin,
  /// itemEnd), counted from the line's first byte (the word, item, value or
  /// name). Both 0 when `line` is 0.
  size_t itemBegin = 0;
  size_t itemEnd = 0;
  /// The declaration that the error belongs to, or the field of a
  /// parameter file as `Inspect` names it: "INIT1", "RESOLUTION[2]";
  /// empty when it belongs to none (or to a declaration the language lacks).
  std::string declaration = {};
  /// For a parameter file that a call read: the byte of the file that
  /// broke the rule (its size when the file ended too soon); -1 for none.
  long offset = -1;
  /// The notes as diagnostics of their own, in the same order: for a
  /// description that lacks or has declarations that its TYPE requires or
  /// forbids, each such declaration with its code (ABSENT_DECLARATION or
  /// FORBIDDEN_DECLARATION) and its place: a forbidden one where it
  /// stands, an absent one at the TYPE that requires it.
  std::vector<Diagnostic> causes = {};

  bool ok() const { return status == 0; }
};

/// The diagnostic of `code` with its one "%s" filled with `text` (a file's
/// name, or what went wrong), and no place: for a program on the library
/// that reports its own errors in the library's words ("Cannot open input
/// file `%s'").
Diagnostic ErrorDiagnostic(ErrorCode code, std::string_view text = {});

/// Where a function reads its input from.
class Reader {
 public:
  virtual ~Reader() = default;
  /// Reads up to `size` bytes into `buffer`; returns how many came, 0 at
  /// the end of the input, or -1 when the read failed.
  virtual long Read(void* buffer, size_t size) = 0;
};

/// Where a function writes its output to.
class Writer {
 public:
  virtual ~Writer() = default;
  /// Writes the `size` bytes at `bytes`; false when they could not all be
  /// written.
  virtual bool Write(const void* bytes, size_t size) = 0;
  /// True when text is to reach its destination line by line as it is
  /// written (a terminal); otherwise it is handed over in blocks.
  virtual bool Interactive() const { return false; }
};

/// The bytes of a text in memory, which must outlive the reader.
class StringReader : public Reader {
 public:
  explicit StringReader(std::string_view bytes) : bytes_(bytes) {}
  long Read(void* buffer, size_t size) override;

 private:
  std::string_view bytes_;
  size_t taken_ = 0;
};

/// Collects what is written in `bytes`.
class StringWriter : public Writer {
 public:
  bool Write(const void* data, size_t size) override {
    bytes.append(static_cast<const char*>(data), size);
    return true;
  }
  std::string bytes;
};

/// The names that messages give the input and the output ("-" for a
/// standard stream).
struct Names {
  std::string input = "-";
  std::string output = "-";
};

/// A parameter file in memory, in the layout of one version: the current
/// one (3) or the old one (1).
class ParamFile {
 public:
  ParamFile();
  ~ParamFile();
  ParamFile(const ParamFile& other);
  ParamFile& operator=(const ParamFile& other);
  ParamFile(ParamFile&& other) noexcept;
  ParamFile& operator=(ParamFile&& other) noexcept;

  /// CURRENT_DOT_VERSION (3) or OLD_DOT_VERSION (1).
  int Version() const;

  struct Image;

 private:
  friend struct ParamFileAccess;
  std::unique_ptr<Image> image_;
};

/// The national case map through which `Compile` upper-cases the value of
/// ENV_NAME, which the driver matches without regard to case: "a" to "z"
/// always become "A" to "Z", and the other characters are mapped as the
/// character-type locale `locale` says, each only where its upper-case form
/// has as many bytes (so the text keeps its length). The default, "C",
/// leaves every byte above 127 as it is, whatever the process's locale;
/// `CaseMap::User()` maps as the user's locale does, as the program does.
/// The locale is set up only when a value holds a byte above 127.
struct CaseMap {
  /// A locale's name ("C.UTF-8", "de_DE.ISO-8859-1"); "" for the user's,
  /// from the environment (LC_ALL, LC_CTYPE, LANG). A locale that the
  /// system does not have maps as "C" does.
  std::string locale = "C";

  /// The user's own locale.
  static CaseMap User() { return {""}; }
};

/// Compiles the description that `description` holds (command c) into
/// `file`, in the current layout, ENV_NAME upper-cased through `caseMap`.
Diagnostic Compile(Reader& description, ParamFile& file, const Names& names = {},
                   const CaseMap& caseMap = {});
Diagnostic Compile(std::string_view description, ParamFile& file, const Names& names = {},
                   const CaseMap& caseMap = {});

/// Where one declaration stands in a description, as the compiler splits
/// its lines: blank lines and comment lines hold none, and a code sequence
/// that ends in a lone backslash goes on in the next line.
struct DeclarationSite {
  /// The upper-cased text before the first '=', as the compiler looks it
  /// up; empty for a line without '='.
  std::string name;
  /// The line that holds the name, 1 for the first.
  long line = 0;
  /// Where the name stands in that line, in bytes from the line's start:
  /// it fills [nameBegin, nameEnd).
  size_t nameBegin = 0;
  size_t nameEnd = 0;
  /// Where the value begins in that line (after the blanks that follow
  /// '='), in bytes; nameEnd for a line without '='.
  size_t valueBegin = 0;
  /// The last line of the value: `line`, or a later one for a code
  /// sequence that goes on.
  long lastLine = 0;
};

/// Every declaration line of `description`, in order, whether the compiler
/// would accept it or not. Reads the text as `Compile` does.
std::vector<DeclarationSite> DeclarationSites(std::string_view description);

/// The kinds of words that the language's tables hold.
enum class WordKind {
  DECLARATION,        // a declaration's name
  CONTROL_CHARACTER,  // a control character's name in a code sequence; value: its byte
  OPERAND,            // a driver value that expressions read; value: the number stored
  OUTPUT_WORD,        // a word that outputs an expression's value; value: its opcode
  UNIT,               // a unit that ends a dimension
  TYPE_VALUE,         // a value of TYPE; value: the number stored
};

/// One word of the language, as the compiler's tables hold it.
struct LanguageWord {
  WordKind kind;
  std::string name;  // upper case, as the tables have it (units in lower case)
  long value = 0;
};

/// Every word of the language, kind by kind in the order of `WordKind`,
/// each kind in the order of its table.
std::vector<LanguageWord> LanguageWords();

/// What the declaration table says of one declaration.
struct DeclarationFacts {
  /// One value of the declaration and the header field that stores it.
  struct Value {
    std::string kind;   // "text", "dimension", "code sequence", "number", "keyword", ...
    size_t offset = 0;  // of its field in the header of a current-format file
    size_t width = 0;   // of the field in bytes: 2 or 4 (a text or code: the pool reference)
  };
  std::string name;
  std::string meaning;  // Markdown, one paragraph
  std::vector<Value> values;
  /// For each TYPE in the order of its values (DOT, BITMAP, DOT_HORZ): 'R'
  /// when it requires the declaration, 'O' when it allows it, 'F' when it
  /// forbids it.
  std::string requirements;
};

/// The facts of the declaration `name` (in any case); false when the
/// language has no such declaration.
bool LookUpDeclaration(std::string_view name, DeclarationFacts* facts);

/// Reads a parameter file of either version from `bytes` into `file`.
Diagnostic ReadParamFile(Reader& bytes, ParamFile& file, const Names& names = {});
Diagnostic ReadParamFile(std::string_view bytes, ParamFile& file, const Names& names = {});

/// Converts `file` into the layout of version `version` (CURRENT_DOT_VERSION
/// or OLD_DOT_VERSION); a file already in that layout stays as it is. What
/// the old layout cannot hold is refused with the program's messages, and
/// `file` is then unchanged. Any other version is UNKNOWN_VERSION (status
/// 1).
Diagnostic Convert(ParamFile& file, int version);

/// Writes `file` as the bytes of a parameter file of its version.
Diagnostic WriteParamFile(const ParamFile& file, Writer& out, const Names& names = {});
Diagnostic WriteParamFile(const ParamFile& file, std::string* bytes);

/// Writes `file` as the description text that command d writes for it (of
/// its own layout: convert it first for the other). The second comment line
/// names the base name of `names.output`, or of `names.input` when the
/// output is "-". What was written before an error stays in `out`.
Diagnostic Decompile(const ParamFile& file, Writer& out, const Names& names = {});
Diagnostic Decompile(const ParamFile& file, std::string* text, const Names& names = {});

/// Writes every byte of `in` as a byte list (command a). What was written
/// before an error stays in `out`.
Diagnostic Dump(Reader& in, Writer& out, const Names& names = {});

/// Writes the bytes of the byte list that `in` holds (command b). What was
/// written before an error stays in `out`.
Diagnostic Undump(Reader& in, Writer& out, const Names& names = {});

/// The round trip of code sequences (command T): each line compiled, printed,
/// converted (into the old format with `oldFormat`, through the old-to-new
/// conversion otherwise) and printed again. The sequences of every call stay
/// in the test's one table, as they do for one run of the command, so that
/// a long run ends with "Table overflow"; so do the line numbers.
class RoundTrip {
 public:
  explicit RoundTrip(bool oldFormat = false);
  ~RoundTrip();
  RoundTrip(const RoundTrip&) = delete;
  RoundTrip& operator=(const RoundTrip&) = delete;

  /// Runs every line of `in`, writing two lines for each to `out`. What was
  /// written before an error stays in `out`.
  Diagnostic Run(Reader& in, Writer& out, const Names& names = {});
  /// Runs the line or lines of `text` (a line may go on in the next one
  /// after a "\" at its end); their printed lines are appended to `printed`.
  Diagnostic Lines(std::string_view text, std::string* printed);

  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace pincomp

#endif  // PINCOMP_PINCOMP_H_
