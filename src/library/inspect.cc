// The inspector of parameter files. It reads a file with the program's own
// reader, decodes each value with the decompiler's own formatting, and runs
// each check that command d runs, field by field in d's order, catching
// what each one throws: a check that fails does not stop the others, and
// the first that fails where d reads is the one that d reports.
#include "pincomp/inspect.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "code/code_cursor.h"
#include "code/code_emitter.h"
#include "code/code_printer.h"
#include "code/instruction_set.h"
#include "code/old_code_converter.h"
#include "driver/byte_port.h"
#include "driver/failure.h"
#include "driver/format.h"
#include "driver/in_stream.h"
#include "driver/out_stream.h"
#include "driver/text_writer.h"
#include "library/inspect_fields.h"
#include "model/decl_table.h"
#include "model/declaration_meanings.h"
#include "model/dot_file.h"
#include "model/dot_header.h"
#include "model/old_layout.h"
#include "model/param_image.h"
#include "model/pool.h"
#include "model/pool_view.h"
#include "paramfile/param_decompiler.h"

namespace pincomp {
namespace {

// Both layouts begin with the magic and the version word.
constexpr size_t PREFIX_BYTES = 8;

// The fields that the layouts have for themselves, with what they mean.
struct LayoutField {
  // A name here is also what IsLayoutName tests for, so a layout field added to the current table
  // is left out of comparisons as well.
  const char* name;
  // Counted in bytes from the start of the file.
  size_t offset;
  // 4 makes AddLayoutFields show the value as text, and another width makes it show a 16-bit
  // number, so a field of four bytes that is not text would need a new case there.
  size_t width;
  const char* meaning;
};

// clang-format off
constexpr LayoutField CURRENT_LAYOUT_FIELDS[] = {
    // name          offset width meaning
    {"MAGIC",        0,     4,    "The four bytes that begin every parameter file: D, O, T and a zero byte."},
    {"VERSION",      4,     2,    "The layout of the rest of the file: 3 for this one, 1 for the old one."},
    {"BLOCK_COUNT",  6,     2,    "Written as 1; command d does not read it."},
    {"HEADER_SIZE",  8,     2,    "Written as 220; command d reads a header of 220 bytes whatever it says."},
    {"POOL_SIZE",    10,    2,    "The bytes of the pool that follows the header."},
};
// The first two rows must stay the magic and the version, as in the current table: Prefix cuts the
// current table to two rows while the layout is still unknown.
constexpr LayoutField OLD_LAYOUT_FIELDS[] = {
    {"MAGIC",        0,     4,    "The four bytes that begin every parameter file: D, O, T and a zero byte."},
    {"VERSION",      4,     2,    "The layout of the rest of the file: 3 for the current one, 1 for this one."},
    {"BLOCK_COUNT",  6,     2,    "2 when the block of VF_PATH follows the header, 1 when it does not."},
};
// clang-format on

constexpr const char* UNUSED_MEANING = "No field: command d does not read these bytes.";

std::string Number(long value) {
  return std::string(NumberText(value));
}

// Gives two capital digits for a byte and one space between bytes, so 68, 79, 84, 0 become "44 4F
// 54 00", the form in which Prefix writes the magic it expects. An empty span gives an empty
// string.
std::string Hex(std::span<const uint8_t> bytes) {
  std::string text;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i != 0) text += ' ';
    text += "0123456789ABCDEF"[bytes[i] >> 4];
    text += "0123456789ABCDEF"[bytes[i] & 15];
  }
  return text;
}

// The span refers to the caller's bytes and copies nothing, so the string behind the view must
// outlive it.
std::span<const uint8_t> BytesOf(std::string_view bytes) {
  return {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()};
}

// The message and status that a failed check threw, whatever it threw.
template <typename Check>
bool Fails(Check check, Failure* failure) {
  try {
    check();
    return false;
  } catch (Failure& thrown) {
    *failure = std::move(thrown);
  } catch (const std::bad_alloc&) {
    *failure = FailureOf(ErrorCode::OUT_OF_MEMORY, {});
  }
  return true;
}

// The name of a value of the declaration table: its declaration, with the
// value's number where the declaration has several.
std::string RowName(const DeclEntry* row) {
  return FieldName(row);
}

// The row passed must not be the one that ends the table, whose name is null, and the table's
// first row must have a name, or the walk would leave the table.
const DeclEntry* HeadOf(const DeclEntry* row) {
  while (row->name[0] == '\0') --row;
  return row;
}

// What the rule of a failed check of a code sequence asks for, by the
// check's code; the rule itself is the code's own.
struct CodeExpectation {
  ErrorCode code;
  const char* expected;
};

// clang-format off
constexpr CodeExpectation CODE_EXPECTATIONS[] = {
    // code                                        expected
    {ErrorCode::DAMAGED_CODE,                      "an item's opcode, or END"},
    {ErrorCode::DAMAGED_PARAMETER,                 "a parameter number that has a name"},
    {ErrorCode::DAMAGED_EXPRESSION,                "a push, an operator with its operands, an output or END"},
    {ErrorCode::DAMAGED_OLD_CODE,                  "an old opcode, or END"},
    {ErrorCode::OLD_REFERENCE_WITHOUT_PARAMETER,   "no position reference in this field"},
};
// clang-format on

// What the rule of `code` asks for, where it is a check of a code
// sequence; null otherwise.
const char* ExpectationOf(ErrorCode code) {
  for (const CodeExpectation& row : CODE_EXPECTATIONS) {
    if (row.code == code) return row.expected;
  }
  return nullptr;
}

// A finding of command d's error `code` (its one "%s" filled with
// `argument`): its status, message and rule as the table of errors has
// them.
InspectFinding FindingOf(ErrorCode code, long offset, std::string field, std::string expected,
                         std::string found, std::string_view argument = {}) {
  const Failure failure = FailureOf(code, {argument});
  InspectFinding finding{
      offset,           std::move(field), FactsOf(code).rule, std::move(expected),
      std::move(found), failure.status,   failure.message};
  finding.code = code;
  return finding;
}

// A finding of the failure that a check threw, at no byte yet.
InspectFinding FindingOf(const Failure& failure, std::string field) {
  InspectFinding finding{-1, std::move(field), {}, {}, {}, failure.status, failure.message};
  finding.code = failure.code;
  return finding;
}

// Builds an inspection; each part is a method of its own.
// An old code field converted as d converts it, to be printed once every
// field is converted.
struct ConvertedCode {
  const DeclEntry* row;
  size_t index;  // of its field in the result
  Pool pool;
  PoolRef ref;
};

class Inspector {
 public:
  // Keeps a view of the bytes and a reference to the names, so both must outlive the inspector.
  Inspector(std::string_view bytes, const Names& names) : bytes_(bytes), names_(names) {}

  // To be called once, since it moves the collected result out of the object.
  Inspection Run();

 private:
  std::span<const uint8_t> Bytes() const { return BytesOf(bytes_); }
  // The file's bytes, with zero bytes for those that it lacks up to `size`.
  std::string Padded(size_t size) const {
    std::string padded(bytes_);
    if (padded.size() < size) padded.resize(size, '\0');
    return padded;
  }
  // The reader's image of the file, the bytes that it lacks of the size
  // its layout needs read as zeros.
  ParamImage PaddedImage() const {
    ParamImage image;
    const std::string padded = Padded(result_.needed);
    MemorySource source(padded);
    InStream in(source, StreamMode::BINARY);
    ReadDotFile(in, names_.input, image);
    return image;
  }
  void AddLayoutFields(std::span<const LayoutField> fields);
  void AddField(InspectField field);
  void AddFinding(InspectFinding finding, bool refusing);
  void FillUnused(size_t end);
  bool Prefix();
  void Current();
  void CurrentFields(const ParamImage& image);
  void CurrentEntries(const ParamImage& image);
  void Old();
  bool ConvertOldCode(const OldFieldRow& old, std::span<const uint8_t> bytes,
                      const InspectField& field, ConvertedCode& code);
  void CutFinding();
  void TrailingBytes();

  // The file as given, without padding, so its size tells which fields are really there.
  std::string_view bytes_;
  const Names& names_;
  Inspection result_;
  std::vector<InspectFinding> readPast_;  // the findings that d reads past
};

void Inspector::AddField(InspectField field) {
  // A field counts as present when the file holds all of it, but the bytes that exist are shown in
  // either case. In a file of 10 bytes, a field of width 4 at offset 8 is not present and shows
  // two bytes. Bytes that the caller has filled in are kept, which lets Old show less than the
  // whole width.
  field.present = field.offset + field.width <= bytes_.size();
  if (field.bytes.empty() && field.offset < bytes_.size()) {
    field.bytes =
        Hex(Bytes().subspan(field.offset, std::min(field.width, bytes_.size() - field.offset)));
  }
  result_.fields.push_back(std::move(field));
}

void Inspector::AddFinding(InspectFinding finding, bool refusing) {
  if (refusing) {
    result_.findings.push_back(std::move(finding));
  } else {
    finding.status = 0;
    finding.message.clear();
    finding.code = ErrorCode::NONE;
    readPast_.push_back(std::move(finding));
  }
}

void Inspector::AddLayoutFields(std::span<const LayoutField> fields) {
  for (const LayoutField& layout : fields) {
    InspectField field;
    field.offset = layout.offset;
    field.width = layout.width;
    field.name = layout.name;
    field.meaning = layout.meaning;
    // A field that the file holds in part gets no value, since the word would have to be read past
    // the end of the bytes.
    if (layout.offset + layout.width <= bytes_.size()) {
      const uint8_t* at = Bytes().data() + layout.offset;
      // Three characters, so that the zero byte that ends the magic stays out of the text.
      field.value = layout.width == 4 ? std::string(reinterpret_cast<const char*>(at), 3)
                                      : Number(GetWord(at, 0));
    }
    AddField(std::move(field));
  }
}

// The header bytes between the fields, as fields named "(unused)".
void Inspector::FillUnused(size_t end) {
  // The scan below finds a gap by comparing a field's start with the end of what came before,
  // which needs the fields in order of offset.
  std::sort(result_.fields.begin(), result_.fields.end(),
            [](const InspectField& a, const InspectField& b) { return a.offset < b.offset; });
  // Gathered apart, because adding to result_.fields inside the loop could move the vector's
  // elements while it is being walked.
  std::vector<InspectField> gaps;
  size_t at = 0;
  for (const InspectField& field : result_.fields) {
    if (field.offset > at)
      gaps.push_back({at, field.offset - at, {}, "(unused)", {}, UNUSED_MEANING});
    // The maximum keeps `at` from moving back if a field ends before an earlier one does. With
    // fields at 0 to 4 and 6 to 8, `at` is 4 when the second is met, which gives a gap of two
    // bytes at offset 4.
    at = std::max(at, field.offset + field.width);
  }
  // Bytes between the last field and the end of the header. If a field already reaches `end` or
  // lies beyond it, as the block of VF_PATH does, nothing is left to add.
  if (end > at) gaps.push_back({at, end - at, {}, "(unused)", {}, UNUSED_MEANING});
  for (InspectField& gap : gaps) {
    gap.read = false;
    AddField(std::move(gap));
  }
  // The gaps were appended at the end of the list, so it is sorted again to put them between their
  // neighbours.
  std::stable_sort(
      result_.fields.begin(), result_.fields.end(),
      [](const InspectField& a, const InspectField& b) { return a.offset < b.offset; });
}

// The magic and the version, which tell the layout. False when there is
// no layout to read further.
bool Inspector::Prefix() {
  if (bytes_.size() < PREFIX_BYTES) {
    AddLayoutFields(CURRENT_LAYOUT_FIELDS);
    result_.fields.resize(2);  // the magic and the version are all both layouts share
    result_.layout = "too short for either layout";
    CutFinding();
    return false;
  }
  if (std::memcmp(bytes_.data(), DOT_MAGIC_BYTES, sizeof DOT_MAGIC_BYTES) != 0) {
    AddLayoutFields(CURRENT_LAYOUT_FIELDS);
    result_.fields.resize(2);
    result_.layout = "no parameter file: it does not begin with the magic";
    size_t at = 0;
    while (bytes_[at] == static_cast<char>(DOT_MAGIC_BYTES[at])) ++at;
    AddFinding(FindingOf(ErrorCode::INVALID_HEADER, static_cast<long>(at), "MAGIC", "44 4F 54 00",
                         Hex(Bytes().first(4))),
               true);
    return false;
  }
  const uint16_t version = GetWord(Bytes().data(), FieldOffset(DotField::VERSION));
  if (version != CURRENT_DOT_VERSION && version != OLD_DOT_VERSION) {
    AddLayoutFields(CURRENT_LAYOUT_FIELDS);
    result_.fields.resize(2);
    result_.layout = Format("version %u, which the program does not read", version);
    AddFinding(FindingOf(ErrorCode::UNSUPPORTED_VERSION, 4, "VERSION", "3 or 1", Number(version)),
               true);
    return false;
  }
  result_.version = version;
  return true;
}

// The file ends before its layout does: the reader's failed read.
void Inspector::CutFinding() {
  const size_t needed = std::max(result_.needed, PREFIX_BYTES);
  InspectFinding finding =
      FindingOf(ErrorCode::CANNOT_READ_INPUT, static_cast<long>(bytes_.size()), "",
                Format("%zu bytes", needed), Format("%zu bytes", bytes_.size()), names_.input);
  // The file can be read; it is its layout that it ends in.
  finding.rule = "the file holds every byte that its layout needs";
  AddFinding(std::move(finding), true);
}

void Inspector::TrailingBytes() {
  // The extra bytes do not stop d, so the finding has no status and goes to the faults that d
  // reads past. It points at the first byte after the layout.
  if (bytes_.size() <= result_.needed) return;
  AddFinding({static_cast<long>(result_.needed),
              "",
              "the file ends where its layout ends",
              Format("%zu bytes", result_.needed),
              Format("%zu bytes", bytes_.size()),
              0,
              {}},
             false);
}

void Inspector::Current() {
  // The pool size as the reader takes it: a byte of it that the file lacks
  // reads as zero.
  const bool hasPoolSize = bytes_.size() >= FieldOffset(DotField::POOL_SIZE) + 2;
  // Padding to a whole header lets the pool size be read from a file of any length. The string
  // needs a name of its own because BytesOf refers to it.
  const std::string prefix = Padded(DOT_HEADER_BYTES);
  const uint16_t poolSize = GetWord(BytesOf(prefix).data(), FieldOffset(DotField::POOL_SIZE));
  // Has to come before CutFinding, PaddedImage and TrailingBytes, which all measure the file by
  // it.
  result_.needed = DOT_HEADER_BYTES + poolSize;
  result_.layout = hasPoolSize ? Format("version 3: a header of %zu bytes and a pool of %u bytes",
                                        DOT_HEADER_BYTES, poolSize)
                               : Format("version 3: a header of %zu bytes", DOT_HEADER_BYTES);
  // Reported before anything else, as d's read fails before its checks. The inspection goes on, so
  // that the bytes which are there still get shown.
  if (bytes_.size() < result_.needed) CutFinding();
  const ParamImage image = PaddedImage();
  AddLayoutFields(CURRENT_LAYOUT_FIELDS);
  if (image.header.Word(DotField::BLOCK_COUNT) != 1 && bytes_.size() >= 8) {
    AddFinding({6,
                "BLOCK_COUNT",
                "the block count is 1",
                "1",
                Number(image.header.Word(DotField::BLOCK_COUNT)),
                0,
                {}},
               false);
  }
  // The size test keeps padding from being reported as a fault: in a file of 8 bytes the header
  // size reads as 0 because it is missing, not because it is wrong.
  if (image.header.Word(DotField::HEADER_SIZE) != DOT_HEADER_BYTES && bytes_.size() >= 10) {
    AddFinding({8,
                "HEADER_SIZE",
                "the header size is 220",
                "220",
                Number(image.header.Word(DotField::HEADER_SIZE)),
                0,
                {}},
               false);
  }
  // The order matters: CurrentEntries gathers the pool references that CurrentFields stores in the
  // fields, and takes them in the order of offset that FillUnused leaves.
  CurrentFields(image);
  FillUnused(DOT_HEADER_BYTES);
  CurrentEntries(image);
  TrailingBytes();
}

// Each declaration's field, checked as command d checks it.
void Inspector::CurrentFields(const ParamImage& image) {
  const bool headerWhole = bytes_.size() >= DOT_HEADER_BYTES;
  const uint16_t type = image.header.Word(DotField::TYPE);
  const bool typeKnown = type < PRINTER_TYPES;
  // d asks for the TYPE before it writes anything.
  if (headerWhole && !typeKnown) {
    AddFinding(FindingOf(ErrorCode::DAMAGED_TYPE, static_cast<long>(FieldOffset(DotField::TYPE)),
                         "TYPE", "0, 1 or 2", Number(type)),
               true);
  }
  for (const DeclEntry* row = DeclTable; row->name != nullptr; ++row) {
    InspectField field;
    field.offset = FieldOffset(row->target);
    field.width = KindOf(row->kind).fieldBytes;
    field.name = RowName(row);
    field.meaning = ShortMeaningOf(HeadOf(row));
    field.read = !typeKnown || row->requirement[type] != Requirement::FORBIDDEN;
    const PoolRef ref = image.header.Ref(row->target);
    if (!IsNumberKind(row->kind)) {
      field.refers = true;
      field.poolOffset = ref.offset;
      field.poolLength = ref.length;
    }
    const bool present = field.offset + field.width <= bytes_.size();
    // An entry that the file ends in is shown, but not checked: the read
    // fails first.
    const bool entryCut = field.refers && ref.length != 0 &&
                          DOT_HEADER_BYTES + size_t{ref.offset} + ref.length > bytes_.size() &&
                          uint32_t{ref.offset} + ref.length <= image.pool.Used();
    if (present && !entryCut) {
      Failure failure;
      if (Fails([&] { field.value = DeclarationValueText(image, *row); }, &failure)) {
        field.value.clear();
        InspectFinding finding = FindingOf(failure, field.name);
        if (const char* expected = ExpectationOf(failure.code); expected != nullptr) {
          const size_t at = DOT_HEADER_BYTES + ref.offset + static_cast<size_t>(failure.offset);
          finding.offset = static_cast<long>(at);
          finding.rule = FactsOf(failure.code).rule;
          finding.expected = expected;
          const size_t end = DOT_HEADER_BYTES + size_t{ref.offset} + ref.length;
          finding.found = at < end ? Hex(Bytes().subspan(at, 1)) : "the end of the entry";
        } else if (failure.code == ErrorCode::DAMAGED_POOL_REFERENCE) {
          // The offset word when the entry starts past the pool, else the
          // length word.
          const bool startsPast = ref.offset >= image.pool.Used();
          finding.offset = static_cast<long>(field.offset + (startsPast ? 2 : 0));
          finding.rule = FactsOf(failure.code).rule;
          finding.expected = Format("an entry that ends by byte %u of the pool", image.pool.Used());
          finding.found = Format("%u bytes from byte %u, to byte %u", ref.length, ref.offset,
                                 uint32_t{ref.offset} + ref.length);
        } else if (failure.code == ErrorCode::DAMAGED_TEXT) {
          const size_t last = DOT_HEADER_BYTES + size_t{ref.offset} + ref.length - 1;
          finding.offset = static_cast<long>(last);
          finding.rule = FactsOf(failure.code).rule;
          finding.expected = "a zero byte in the entry";
          finding.found = Format("none in %u bytes, the last %s", ref.length,
                                 Hex(Bytes().subspan(last, 1)).c_str());
        }
        AddFinding(std::move(finding), field.read && headerWhole);
      }
    }
    AddField(std::move(field));
  }
}

// The pool's entries, the fields that refer to each, and the bytes that
// none or several refer to.
void Inspector::CurrentEntries(const ParamImage& image) {
  const size_t poolSize = image.pool.Used();
  std::vector<InspectEntry> entries;
  for (const InspectField& field : result_.fields) {
    // An empty reference has no entry, and one that the file holds in part would be completed with
    // padding and point to a place the file never named.
    if (!field.refers || field.poolLength == 0 || !field.present) continue;
    // Fields share an entry when both offset and length agree. The same offset with another length
    // makes a second entry, which is then reported as an overlap.
    auto same = std::find_if(entries.begin(), entries.end(), [&](const InspectEntry& entry) {
      return entry.poolOffset == field.poolOffset && entry.length == field.poolLength;
    });
    if (same != entries.end()) {
      same->fields.push_back(field.name);
      // A field whose check failed has no value, so the entry takes the value from the next field
      // that could be decoded.
      if (same->value.empty()) same->value = field.value;
      continue;
    }
    InspectEntry entry;
    entry.poolOffset = field.poolOffset;
    entry.offset = DOT_HEADER_BYTES + field.poolOffset;
    entry.length = field.poolLength;
    entry.fields = {field.name};
    entry.value = field.value;
    // Tells whether the entry fits the pool by the header's own numbers. `cut` below is a separate
    // question: whether the file goes on that far.
    entry.inPool = field.poolOffset + field.poolLength <= poolSize;
    entry.cut = entry.offset + entry.length > bytes_.size();
    // An entry outside the pool shows no bytes, since what lies at its offset is not pool data.
    // One that the file ends in shows the part that exists.
    if (entry.inPool && entry.offset < bytes_.size()) {
      entry.bytes =
          Hex(Bytes().subspan(entry.offset, std::min(entry.length, bytes_.size() - entry.offset)));
    }
    entries.push_back(std::move(entry));
  }
  // Both steps below depend on this order: the search for gaps walks the pool from its start, and
  // the search for overlaps takes the later entry to begin no earlier than the first.
  std::stable_sort(
      entries.begin(), entries.end(), [](const InspectEntry& a, const InspectEntry& b) {
        return a.poolOffset != b.poolOffset ? a.poolOffset < b.poolOffset : a.length < b.length;
      });
  // Pool bytes that no entry covers, and runs that two entries share.
  size_t covered = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    const InspectEntry& entry = entries[i];
    // Held to the pool's size, so an entry that starts past the pool cannot make the gap before it
    // longer than the pool.
    const size_t begin = std::min(entry.poolOffset, poolSize);
    if (begin > covered) {
      result_.unreferenced.push_back({DOT_HEADER_BYTES + covered, begin - covered, {}});
    }
    // The maximum matters when a short entry lies inside a longer one. With a pool of 30 bytes and
    // entries at 0 to 10 and 15 to 20, the unreferenced runs are 10 to 15 here and 20 to 30 after
    // the loop.
    covered = std::max(covered, std::min(entry.poolOffset + entry.length, poolSize));
    for (size_t j = i + 1; j < entries.size(); ++j) {
      const InspectEntry& later = entries[j];
      // The shared run begins where the later entry begins and ends where the first of the two
      // ends. Entries of 20 bytes at 10 and 10 bytes at 25 share 25 to 30, reported as five bytes
      // at file offset 245. Three entries over the same bytes give a range for each pair.
      const size_t end = std::min(entry.poolOffset + entry.length, later.poolOffset + later.length);
      if (later.poolOffset >= end) continue;
      InspectRange shared{DOT_HEADER_BYTES + later.poolOffset, end - later.poolOffset,
                          entry.fields};
      shared.fields.insert(shared.fields.end(), later.fields.begin(), later.fields.end());
      result_.overlaps.push_back(std::move(shared));
    }
  }
  if (poolSize > covered) {
    result_.unreferenced.push_back({DOT_HEADER_BYTES + covered, poolSize - covered, {}});
  }
  result_.entries = std::move(entries);
}

// The old layout: its fields, the conversion that command d makes of it
// (whose checks come first), then the printing of the converted values.
// Converts the old code field `old` (its `bytes`) into `code` as d does:
// false, with the failure among the findings at its byte, when it fails.
bool Inspector::ConvertOldCode(const OldFieldRow& old, std::span<const uint8_t> bytes,
                               const InspectField& field, ConvertedCode& code) {
  Failure failure;
  const bool failed = Fails(
      [&] {
        CodeEmitter emitter(code.pool);
        OldCodeToNew(CodeCursor::InBytes(bytes), ImplicitParamOf(&old), emitter, &code.ref);
      },
      &failure);
  if (!failed) return true;
  InspectFinding finding = FindingOf(failure, field.name);
  if (failure.offset >= 0) {
    const size_t at = field.offset + static_cast<size_t>(failure.offset);
    finding.offset = static_cast<long>(at);
    finding.found =
        at < field.offset + field.width ? Hex(Bytes().subspan(at, 1)) : "the end of the field";
  }
  finding.rule = FactsOf(failure.code).rule;
  if (const char* expected = ExpectationOf(failure.code); expected != nullptr) {
    finding.expected = expected;
  }
  AddFinding(std::move(finding), true);
  return false;
}

void Inspector::Old() {
  const uint16_t blocks = GetWord(Bytes().data(), FieldOffset(DotField::BLOCK_COUNT));
  const bool withBlock = blocks >= 2;
  result_.needed = OLD_DOT_HEADER_BYTES + (withBlock ? VF_PATH_BLOCK_BYTES : 0);
  result_.layout = withBlock
                       ? Format(
                             "version 1: the old header of %zu bytes and the block of "
                             "VF_PATH of %zu bytes",
                             OLD_DOT_HEADER_BYTES, VF_PATH_BLOCK_BYTES)
                       : Format("version 1: the old header of %zu bytes", OLD_DOT_HEADER_BYTES);
  if (bytes_.size() < result_.needed) CutFinding();
  const bool whole = bytes_.size() >= result_.needed;
  ParamImage image = PaddedImage();
  AddLayoutFields(OLD_LAYOUT_FIELDS);

  // d converts every field before it writes any; the converted sequences
  // are printed afterwards, in the order of the declaration table.
  std::vector<ConvertedCode> converted;
  for (const OldFieldRow* old = OldFieldMap; old->declaration != nullptr; ++old) {
    const DeclEntry* row = RowOfTarget(old->dotField);
    InspectField field;
    field.offset =
        old->oldField == OldField::VF_PATH ? OLD_DOT_HEADER_BYTES : OldFieldOffset(old->oldField);
    const std::span<const uint8_t> bytes = OldFieldBytes(image.old, *old);
    field.width = bytes.size();
    field.name = RowName(row);
    field.meaning = ShortMeaningOf(HeadOf(row));
    const bool present = field.offset + field.width <= bytes_.size();
    if (old->oldField == OldField::VF_PATH && !withBlock) {
      // No block: VF_PATH is empty, and no byte of the file holds it.
      field.width = 0;
      field.meaning += " The file has no block of VF_PATH: it is empty.";
      field.bytes = "";
      field.present = true;
      result_.fields.push_back(std::move(field));
      continue;
    }
    if (old->kind == DeclKind::CODE) {
      // The sequence up to its END; the bytes after it are never read.
      const size_t end = std::find(bytes.begin(), bytes.end(), ByteOf(Opcode::END)) - bytes.begin();
      const size_t shown = std::min(end + 1, bytes.size());
      if (field.offset < bytes_.size()) {
        field.bytes =
            Hex(Bytes().subspan(field.offset, std::min(shown, bytes_.size() - field.offset)));
      }
      ConvertedCode code{row, result_.fields.size(), {}, {}};
      if (present && whole && ConvertOldCode(*old, bytes, field, code)) {
        converted.push_back(std::move(code));
      }
    } else if (present) {
      const std::string_view text = IsTextKind(old->kind) ? OldText(image.old, *old) : "";
      if (IsTextKind(old->kind)) {
        const size_t shown = std::min(text.size() + 1, bytes.size());
        field.bytes = Hex(bytes.first(shown));
      }
      field.value = DeclarationValueText(image, *row);
    }
    AddField(std::move(field));
  }
  // The converted sequences as d prints them, in the declaration table's
  // order.
  std::sort(converted.begin(), converted.end(),
            [](const ConvertedCode& a, const ConvertedCode& b) { return a.row < b.row; });
  for (ConvertedCode& code : converted) {
    InspectField& field = result_.fields[code.index];
    Failure failure;
    if (Fails(
            [&] {
              ParamImage one;
              one.pool = code.pool;
              one.header.SetRef(code.row->target, code.ref);
              field.value = DeclarationValueText(one, *code.row);
            },
            &failure)) {
      field.value.clear();
      InspectFinding finding{
          static_cast<long>(field.offset), field.name, {}, {}, {}, failure.status, failure.message};
      finding.code = failure.code;
      finding.rule = "the converted code sequence prints";
      finding.expected = "a sequence that command d can write";
      finding.found = "one that it cannot";
      AddFinding(std::move(finding), true);
    }
  }
  FillUnused(OLD_DOT_HEADER_BYTES);
  TrailingBytes();
}

Inspection Inspector::Run() {
  result_.size = bytes_.size();
  if (Prefix()) {
    if (result_.version == CURRENT_DOT_VERSION) {
      Current();
    } else {
      Old();
    }
  }
  // What command d gives: the file read, converted into the current layout
  // and decompiled.
  ParamFile file;
  Diagnostic verdict = ReadParamFile(bytes_, file, names_);
  if (verdict.ok()) verdict = Convert(file, CURRENT_DOT_VERSION);
  if (verdict.ok()) {
    std::string text;
    verdict = Decompile(file, &text, names_);
  }
  // Should a check of d's find a fault that none of the field checks
  // found, d's own error still comes first, naming no byte.
  if (!verdict.ok() &&
      (result_.findings.empty() || result_.findings.front().code != verdict.code)) {
    InspectFinding finding{-1,
                           "",
                           "command d reads the file",
                           "a file that d reads",
                           "a fault that it reports",
                           verdict.status,
                           verdict.message};
    finding.code = verdict.code;
    result_.findings.insert(result_.findings.begin(), std::move(finding));
  }
  result_.verdict = std::move(verdict);
  for (InspectFinding& finding : readPast_) result_.findings.push_back(std::move(finding));
  return std::move(result_);
}

}  // namespace

Inspection Inspect(std::string_view bytes, const Names& names) {
  try {
    return Inspector(bytes, names).Run();
  } catch (const std::bad_alloc&) {
    Inspection failed;
    failed.size = bytes.size();
    failed.verdict = ErrorDiagnostic(ErrorCode::OUT_OF_MEMORY);
    failed.findings.push_back(FindingOf(ErrorCode::OUT_OF_MEMORY, -1, "", "", ""));
    failed.findings.back().rule.clear();
    return failed;
  }
}

Inspection Inspect(Reader& in, const Names& names) {
  std::string bytes;
  char block[4096];
  for (long got; (got = in.Read(block, sizeof block)) != 0;) {
    if (got < 0) {
      Inspection failed;
      failed.size = bytes.size();
      failed.verdict = ErrorDiagnostic(ErrorCode::CANNOT_READ_INPUT, names.input);
      failed.verdict.offset = static_cast<long>(bytes.size());
      failed.findings.push_back(FindingOf(ErrorCode::CANNOT_READ_INPUT,
                                          static_cast<long>(bytes.size()), "",
                                          "a file that can be read", "a failed read", names.input));
      failed.findings.back().rule = "the file can be read";
      return failed;
    }
    bytes.append(block, static_cast<size_t>(got));
  }
  return Inspect(bytes, names);
}

bool IsLayoutFieldName(const std::string& name) {
  for (const LayoutField& field : CURRENT_LAYOUT_FIELDS) {
    if (name == field.name) return true;
  }
  return name == "(unused)";
}

}  // namespace pincomp
