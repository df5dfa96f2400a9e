#ifndef PINCOMP_FIELDS_H_
#define PINCOMP_FIELDS_H_

// A parameter file as data: each value read by its declaration's name or a
// named constant, as what it is; every value and every pool entry in turn;
// a value set as command c reads it, and the file written back with its
// pool rebuilt; a file built in code, declaration by declaration.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pincomp/pincomp.h"

namespace pincomp {

/// Every value of a declaration as a named constant: the declaration's
/// name, with the value's number where it has several (RESOLUTION_2 for
/// "RESOLUTION[2]"). Each constant is the offset of the value's field in
/// the header of a file of the current version.
enum class Field : uint16_t {
  TYPE = 12,
  RESOLUTION_1 = 14,
  RESOLUTION_2 = 16,
  COLUMNS = 18,
  ONE_LINE_FEED = 20,
  BLANK_WIDTH = 22,
  METHOD_1 = 24,
  METHOD_2 = 26,
  MAX_WIDTH_1 = 28,
  MAX_WIDTH_2 = 30,
  PINS_1 = 32,
  PINS_2 = 34,
  MAX_LF = 36,
  FF_METHOD = 38,
  S_OPTION = 40,
  COMPRESS = 42,
  BITS_1 = 44,
  BITS_2 = 46,
  FIRST_BYTE_1 = 48,
  FIRST_BYTE_2 = 50,
  CHECKSUM_1 = 52,
  CHECKSUM_2 = 54,
  CHECKSUM_3 = 56,
  ALIGN_WIDTH = 58,
  VMU = 60,
  CHECKSUM_4 = 76,
  COMMENT = 92,
  ENV_NAME = 96,
  LOG_NAME = 100,
  FONT_PATH = 104,
  PAGE_WIDTH = 108,
  PAGE_HEIGHT = 112,
  FORM_LENGTH = 116,
  INIT1 = 120,
  INIT2 = 124,
  EXIT = 128,
  GRAPH_MODE = 132,
  GRAPH_END = 136,
  LINE_FEED = 140,
  POS_X = 144,
  FORM_FEED = 148,
  VF_PATH = 152,
  CHECKSUM_5 = 156,
  EXTENSION = 160,
  HEADER = 164,
  TRAILER = 168,
  ROW_BEGIN = 172,
  ROW_END = 176,
  DOUBLE_SIDED_LONG = 180,
  DOUBLE_SIDED_SHORT = 184,
  POS_Y = 188,
};

/// What a value is, and so which members of `FieldValue` hold it.
enum class ValueKind {
  NUMBER,      // `number`
  KEYWORD,     // `text` the keyword, `number` the value stored for it
  DIMENSION,   // `text`: a number and its unit ("8.5in"), or empty
  TEXT,        // `text`
  CODE,        // `bytes` the sequence with its END, `text` as command d prints it
  EXPRESSION,  // as CODE: one expression compiled to code
};

/// The name of `kind` in lower case: "number", "keyword", "dimension",
/// "text", "code", "expression".
const char* ValueKindName(ValueKind kind);

/// One value of a parameter file.
struct FieldValue {
  std::string field;        // "RESOLUTION[2]", "INIT1"
  std::string declaration;  // "RESOLUTION", "INIT1"
  ValueKind kind = ValueKind::NUMBER;
  /// A number as command d writes it (a LONG signed, the others from 0 to
  /// 65535); for a keyword the number stored for it.
  long number = 0;
  /// The value exactly as command d writes it after "NAME=" (a code
  /// sequence unbroken), a number and a default one included; for a file of
  /// the old version as d writes it converted to the current layout (as
  /// `Inspect` shows it).
  std::string text;
  /// The bytes that the file holds for it: a text's or dimension's without
  /// its zero byte; a code sequence's with its END (in a file of the old
  /// version, all 128 bytes of its field); a number's field, little-endian.
  std::string bytes;
  /// The offset of the value's field in the file's header (of its own
  /// version).
  size_t offset = 0;
};

/// Reads the value `name` of `file`: a field's name ("RESOLUTION[2]", any
/// case), or a declaration's that has one value ("INIT1"). An unknown name,
/// and a declaration's name alone where it has several values, is
/// "Unknown declaration `NAME' in line 1", as command c gives for the line
/// NAME=; a value that the file's TYPE forbids (or that the old layout has
/// no field for) "Forbidden declaration: NAME"; a damaged value command d's
/// error for it ("Invalid DOT file (case N)"), with the byte of the file.
Diagnostic Get(const ParamFile& file, std::string_view name, FieldValue* value);
Diagnostic Get(const ParamFile& file, Field field, FieldValue* value);

/// Every value that command d writes for `file`, in its order. Stops at the
/// first damaged one with its error: `values` then holds those before it.
Diagnostic Fields(const ParamFile& file, std::vector<FieldValue>* values);

/// One entry of the pool of a file of the current version.
struct PoolEntryValue {
  size_t offset = 0;                // from the pool's start
  std::string bytes;                // the entry, its zero byte or END included
  std::vector<std::string> fields;  // the fields that refer to it, in table order
};

/// Every entry of the pool that a value command d writes refers to, by
/// offset; empty for a file of the old version, which has no pool. A
/// reference that leaves the pool is command d's error for it.
Diagnostic PoolEntries(const ParamFile& file, std::vector<PoolEntryValue>* entries);

/// Sets the value `name` (as `Get` names it, or a whole declaration by its
/// name: "RESOLUTION" with "180 360") to `value`, written as in a
/// description after "NAME=": a number, a keyword, a dimension, a text, a
/// code sequence in the language (which may go on in further lines after a
/// lone backslash). The value is checked as command c checks the line
/// NAME=value alone, and an error has c's message and places for that line
/// (line 1). Then the file becomes what c compiles from the description
/// that `Decompile` writes for it with that line changed (added, for a
/// declaration that it lacks): its pool holds each entry once, in the order
/// of the declarations, and c's checks of the whole description apply (a
/// TYPE that requires or forbids other declarations, BITS, VMU), with their
/// lines in that description. A file of the old version is edited in the
/// current layout and converted back, with the conversion's checks. On an
/// error `file` is unchanged.
Diagnostic Set(ParamFile& file, std::string_view name, std::string_view value);
Diagnostic Set(ParamFile& file, Field field, std::string_view value);

/// Makes `file` empty for the TYPE `type` ("DOT", "BITMAP", "DOT_HORZ", any
/// case), to be filled by `Set`: its description is then the line TYPE=type
/// and each declaration set, in the order in which each was first set. As
/// long as that lacks a declaration that the TYPE requires,
/// `WriteParamFile`, `Decompile`, `Convert`, `Fields` and `PoolEntries` give
/// command c's error for the description ("Some declarations are missing
/// or not allowed", each missing one a note); `Get` of a required
/// declaration not set is "Missing declaration: NAME", of an optional one
/// its empty value or default; `Set` of one that the TYPE forbids is
/// "Forbidden declaration: NAME". The `Set` that completes it compiles it,
/// with c's checks of the whole description: the file then holds the
/// compiled values, as one read from a file does.
Diagnostic NewParamFile(std::string_view type, ParamFile* file);

/// True while `file` is one made by `NewParamFile` that lacks a required
/// declaration.
bool IsIncomplete(const ParamFile& file);

}  // namespace pincomp

#endif  // PINCOMP_FIELDS_H_
