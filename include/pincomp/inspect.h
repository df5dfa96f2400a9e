#ifndef PINCOMP_INSPECT_H_
#define PINCOMP_INSPECT_H_

// A look inside a parameter file of either version: every field with its
// offset, bytes, value and meaning, every pool entry with the fields that
// point at it, and every fault found, located to the byte. The result is a
// value that a caller prints as it likes; the program prints it as a
// listing or as JSON (pincomp --inspect).

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "pincomp/pincomp.h"

namespace pincomp {

/// One field of the header, or a run of header bytes that no field has.
struct InspectField {
  size_t offset = 0;  // in the file
  size_t width = 0;   // bytes that the layout gives the field
  /// The bytes as two hex digits each, separated by blanks: all of them,
  /// but for a text or code field of the old layout only up to its end (the
  /// zero byte of a text, the END of a code sequence).
  std::string bytes;
  /// The declaration ("PAGE_WIDTH"), with the number of the value where it
  /// has several ("RESOLUTION[2]"); a field of the layout itself
  /// ("POOL_SIZE"); "(unused)" for bytes that no field has.
  std::string name;
  /// The value as the decompiler writes it ("8.5in", "ESC '@", "DOT");
  /// empty when it cannot be read.
  std::string value;
  /// What the value means: the first sentence of the language reference's
  /// meaning of the declaration, or what the layout uses the field for.
  std::string meaning;
  bool present = true;  // false: the file ends before the field does
  bool read = true;     // false: command d does not read it (TYPE forbids it, or no field)
  /// A field of the current layout that refers to a pool entry: its place
  /// in the pool (an offset from the pool's start) and its length.
  bool refers = false;
  size_t poolOffset = 0;
  size_t poolLength = 0;
};

/// An entry of the pool: the bytes that one or more fields refer to.
struct InspectEntry {
  size_t offset = 0;      // in the file
  size_t poolOffset = 0;  // from the pool's start
  size_t length = 0;
  std::vector<std::string> fields;  // the names of the fields that refer to it
  std::string bytes;                // as in `InspectField::bytes`; empty past the pool
  std::string value;                // the text, or the code sequence as command d prints it
  bool inPool = true;               // false: it runs past the end of the pool
  bool cut = false;                 // true: the file ends before it does
};

/// A run of bytes in the file: pool bytes that no field refers to, or the
/// bytes that two entries share.
struct InspectRange {
  size_t offset = 0;  // in the file
  size_t length = 0;
  std::vector<std::string> fields;  // for a shared run: the fields of both entries
};

/// A fault of the file: which rule a byte breaks.
struct InspectFinding {
  long offset = -1;      // the byte in the file; -1 when the finding names none
  std::string field;     // the field that the byte belongs to or that the check read
  std::string rule;      // the rule that the byte breaks
  std::string expected;  // what the rule asks for there
  std::string found;     // what is there
  int status = 0;        // the status of command d for it; 0: d reads the file regardless
  std::string message;   // command d's message for it; empty when d reads the file
  ErrorCode code = ErrorCode::NONE;  // command d's error for it; NONE when d reads the file
};

/// Everything that `Inspect` found in a file.
struct Inspection {
  int version = 0;                   // 3 or 1; 0 when the file has no layout that the program reads
  std::string layout;                // the layout found, in words
  size_t size = 0;                   // bytes in the file
  size_t needed = 0;                 // bytes that its layout needs; 0 when it has none
  std::vector<InspectField> fields;  // by offset
  std::vector<InspectEntry> entries;       // by offset; the current layout only
  std::vector<InspectRange> unreferenced;  // pool bytes that no field refers to
  std::vector<InspectRange> overlaps;      // bytes that two entries share
  /// Every fault, those that command d refuses the file for first, in the
  /// order in which d checks them, then those that it reads past: the first
  /// of them is then d's own error.
  std::vector<InspectFinding> findings;
  /// What command d gives for the file: success, or its error.
  Diagnostic verdict;
};

/// Inspects the parameter file whose bytes `bytes` holds; `names.input`
/// is the name that messages give it.
Inspection Inspect(std::string_view bytes, const Names& names = {});

/// Inspects the parameter file that `in` holds, read to its end. A failed
/// read is the verdict that command d gives for it.
Inspection Inspect(Reader& in, const Names& names = {});

/// One side of a difference: where the field lies in its file and what it
/// holds there.
struct DiffSide {
  long offset = -1;     // of the field in its file; -1 where its layout has none
  std::string value;    // as the decompiler writes it
  bool present = true;  // false: the field refers to no entry (or its layout has none)
};

/// A field whose value differs between two files.
struct Difference {
  std::string field;  // named as in `InspectField::name`
  DiffSide a;
  DiffSide b;
};

/// What `Compare` found.
struct Comparison {
  int versionA = 0;
  int versionB = 0;
  /// The fields whose values a driver reads differently from the two
  /// files, in the order of the declaration table's fields in the current
  /// layout: a value, the TYPE, or a field that a conversion between the
  /// layouts sets or drops (the VMU of a file of the old version is 0).
  /// Code sequences and texts are compared by their content, wherever in
  /// the pool they lie. The files hold the same values exactly when this
  /// is empty.
  std::vector<Difference> differences;
  /// The fields of the same value held in another form: a field that
  /// refers to no entry in one file (a field that the old layout has no
  /// place for, converted) and to an empty one in the other. A driver
  /// reads both as the empty value, and command d writes both alike.
  std::vector<Difference> layoutOnly;
  /// Between files of the current version, the fields of the same value
  /// whose entries lie in another order among the others in the pool (a
  /// text that one file's compiler put at the end of its pool, the other's
  /// among the rest), with the offsets of their entries: what is left once
  /// the longest run of entries that keep their order is taken out. An
  /// entry that only moves because one before it grew is not listed; none
  /// of these is a difference of value.
  std::vector<Difference> moved;
  /// Command d's error for the first file that it refuses; success
  /// otherwise.
  Diagnostic trouble;
};

/// Compares two parameter files of any versions through their decoded
/// values, as command d writes them (a file of the old version as d
/// converts it).
Comparison Compare(std::string_view a, std::string_view b, const Names& namesA = {},
                   const Names& namesB = {});

}  // namespace pincomp

#endif  // PINCOMP_INSPECT_H_
