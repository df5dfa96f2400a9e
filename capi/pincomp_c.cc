// The C interface of the library: each function wraps the C++ call of the
// same name, catches what it could throw (memory running out) and hands its
// diagnostic and output over in a result that the caller frees.

#include "pincomp/pincomp_c.h"

#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pincomp/codes.h"
#include "pincomp/fields.h"
#include "pincomp/inspect.h"
#include "pincomp/listing.h"
#include "pincomp/pincomp.h"

// Lets C code hold the library's C++ objects behind opaque structs and read them through plain
// accessor functions. Most working calls build their answer inside Run, where MakeResult or
// WithBytes turns a Diagnostic into a pincomp_result that the accessors then only look into. The
// texts, causes, values and entries reached through a result are borrowed from it and end with
// pincomp_result_free. A pincomp_file comes from pincomp_file_new or pincomp_file_copy, is worked
// on by the pincomp_file_ functions and ends with pincomp_file_free. The calls without that prefix
// take their whole input as arguments and hold any ParamFile of their own just for the call.
struct pincomp_file {
  pincomp::ParamFile file;
};

struct pincomp_value {
  pincomp::FieldValue value;
};

struct pincomp_entry {
  pincomp::PoolEntryValue entry;
};

// Owns everything the accessors point into, so it must outlive each pointer taken from it. Which
// parts are filled depends on the call: bytes for output, values for fields, entries for the pool.
struct pincomp_result {
  pincomp::Diagnostic diagnostic;
  std::string notes;  // the diagnostic's notes, one a line
  std::string bytes;  // what the call produced
  // Stays true unless WithBytes is told otherwise, so a result from MakeResult alone reports 1
  // even when its diagnostic is an error. The status, not this flag, tells success.
  bool written = true;
  // A vector member may name the struct while it is still incomplete (since C++17). The causes
  // thus form a tree that is owned, and freed, by its root.
  std::vector<pincomp_result> causes;
  std::vector<pincomp_value> values;
  std::vector<pincomp_entry> entries;
};

namespace {

using pincomp::Diagnostic;

// Null gives an empty view whatever the size says, because a view over null with a nonzero size
// would be read out of bounds. The size is taken as given, so zero bytes inside the data are kept.
std::string_view View(const char* bytes, size_t size) {
  return bytes == nullptr ? std::string_view() : std::string_view(bytes, size);
}

// Building a std::string from null is undefined, so null is replaced first. An empty name is not
// null and stays empty.
std::string NameOr(const char* name, const char* otherwise = "-") {
  return name != nullptr ? name : otherwise;
}

// Recurses through the causes, so each one gets its own joined notes and can be read with the same
// accessors as the outer result. Notes "a" and "b" become "a\nb\n". It allocates and may throw, so
// callers stay inside Run.
pincomp_result MakeResult(Diagnostic diagnostic) {
  pincomp_result result;
  for (const std::string& note : diagnostic.notes) result.notes += note + "\n";
  for (Diagnostic& cause : diagnostic.causes) result.causes.push_back(MakeResult(cause));
  // Must come last: the loops above read the notes and causes that this move takes away. The
  // causes were copied, not moved, so the stored diagnostic still has its own.
  result.diagnostic = std::move(diagnostic);
  return result;
}

// Runs `body`, which returns a result; null only when memory runs out
// before even that result could be made.
template <typename Body>
pincomp_result* Run(Body body) noexcept {
  // No exception may leave this function: its callers are extern "C", and noexcept would end the
  // program. The body and the allocation of the result share one try, so a failure of either
  // reaches the same handlers.
  try {
    return new pincomp_result(body());
  } catch (const std::bad_alloc&) {
    // Making the error result allocates too and can fail again, and a throw inside a handler is
    // not caught by its sibling handlers. Hence the nested try, with null as the last resort.
    try {
      return new pincomp_result(
          MakeResult(pincomp::ErrorDiagnostic(pincomp::ErrorCode::OUT_OF_MEMORY)));
    } catch (...) {
      return nullptr;
    }
  } catch (...) {
    // Anything other than bad_alloc becomes an ordinary result with the INTERNAL_EXCEPTION code,
    // so the C caller sees a diagnostic rather than a crash.
    try {
      return new pincomp_result(
          MakeResult(pincomp::ErrorDiagnostic(pincomp::ErrorCode::INTERNAL_EXCEPTION, "C call")));
    } catch (...) {
      return nullptr;
    }
  }
}

// Stores the bytes whatever the diagnostic says, so a failed call can still hand over partial
// output. A caller that wants none passes an empty string and false.
pincomp_result WithBytes(Diagnostic diagnostic, std::string bytes, bool written = true) {
  pincomp_result result = MakeResult(std::move(diagnostic));
  result.bytes = std::move(bytes);
  result.written = written;
  return result;
}

// A reader and a writer over the caller's functions.
class FunctionReader : public pincomp::Reader {
 public:
  FunctionReader(pincomp_read_function read, void* context) : read_(read), context_(context) {}
  // The context pointer goes back to the caller's function untouched, and the function's return
  // value is passed on unchanged.
  long Read(void* buffer, size_t size) override { return read_(context_, buffer, size); }

 private:
  pincomp_read_function read_;
  void* context_;
};

class FunctionWriter : public pincomp::Writer {
 public:
  FunctionWriter(pincomp_write_function write, void* context) : write_(write), context_(context) {}
  // C has no bool in this interface: any nonzero return counts as written, zero as failure.
  bool Write(const void* bytes, size_t size) override { return write_(context_, bytes, size) != 0; }

 private:
  pincomp_write_function write_;
  void* context_;
};

// Codes index the table directly. With a table of 40 rows, 39 is the last code that has facts,
// while 40 and -1 give null.
const pincomp::ErrorFacts* FactsOrNull(int code) {
  const auto table = pincomp::ErrorTable();
  if (code < 0 || static_cast<size_t>(code) >= table.size()) return nullptr;
  return &table[static_cast<size_t>(code)];
}

// Points into the string itself, so the text lives only as long as its owner. The size is
// optional, but text containing a zero byte cannot be measured without it.
const char* TextOf(const std::string& text, size_t* size) {
  if (size != nullptr) *size = text.size();
  return text.data();
}

}  // namespace

extern "C" {

const char* pincomp_version(void) {
  return pincomp::LibraryVersion();
}

const char* pincomp_error_name(int code) {
  const pincomp::ErrorFacts* facts = FactsOrNull(code);
  return facts != nullptr ? facts->name : nullptr;
}
// An unknown code gives 0 here, where the name and format functions give null.
int pincomp_error_status(int code) {
  const pincomp::ErrorFacts* facts = FactsOrNull(code);
  return facts != nullptr ? pincomp::StatusNumber(facts->status) : 0;
}
const char* pincomp_error_format(int code) {
  const pincomp::ErrorFacts* facts = FactsOrNull(code);
  return facts != nullptr ? facts->format : nullptr;
}

// Like the other accessors, this dereferences its argument untested. Run can return null, so the
// caller has to check for that before asking anything of a result.
int pincomp_result_status(const pincomp_result* result) {
  return result->diagnostic.status;
}
int pincomp_result_code(const pincomp_result* result) {
  return static_cast<int>(result->diagnostic.code);
}
// The code comes from the stored diagnostic, not from the caller, so it is looked up without the
// range check of pincomp_error_name.
const char* pincomp_result_code_name(const pincomp_result* result) {
  return pincomp::FactsOf(result->diagnostic.code).name;
}
const char* pincomp_result_message(const pincomp_result* result) {
  return result->diagnostic.message.c_str();
}
size_t pincomp_result_message_size(const pincomp_result* result) {
  return result->diagnostic.message.size();
}
long pincomp_result_line(const pincomp_result* result) {
  return result->diagnostic.line;
}
size_t pincomp_result_item_begin(const pincomp_result* result) {
  return result->diagnostic.itemBegin;
}
size_t pincomp_result_item_end(const pincomp_result* result) {
  return result->diagnostic.itemEnd;
}
const char* pincomp_result_declaration(const pincomp_result* result) {
  return result->diagnostic.declaration.c_str();
}
long pincomp_result_offset(const pincomp_result* result) {
  return result->diagnostic.offset;
}
size_t pincomp_result_note_count(const pincomp_result* result) {
  return result->diagnostic.notes.size();
}
// The index is unsigned, so one comparison covers every bad value; with two notes, 0 and 1 give
// text and 2 gives null.
const char* pincomp_result_note(const pincomp_result* result, size_t index) {
  const auto& notes = result->diagnostic.notes;
  return index < notes.size() ? notes[index].c_str() : nullptr;
}
const char* pincomp_result_notes(const pincomp_result* result) {
  return result->notes.c_str();
}
size_t pincomp_result_notes_size(const pincomp_result* result) {
  return result->notes.size();
}
size_t pincomp_result_cause_count(const pincomp_result* result) {
  return result->causes.size();
}
// The cause is an element of the parent's vector, not an allocation of its own. It must not be
// passed to pincomp_result_free and is gone once the parent is freed.
const pincomp_result* pincomp_result_cause(const pincomp_result* result, size_t index) {
  return index < result->causes.size() ? &result->causes[index] : nullptr;
}
// Output may contain zero bytes, so it has to be read with pincomp_result_size and not as a C
// string.
const char* pincomp_result_bytes(const pincomp_result* result) {
  return result->bytes.data();
}
size_t pincomp_result_size(const pincomp_result* result) {
  return result->bytes.size();
}
int pincomp_result_written(const pincomp_result* result) {
  return result->written ? 1 : 0;
}
size_t pincomp_result_value_count(const pincomp_result* result) {
  return result->values.size();
}
const pincomp_value* pincomp_result_value(const pincomp_result* result, size_t index) {
  return index < result->values.size() ? &result->values[index] : nullptr;
}
size_t pincomp_result_entry_count(const pincomp_result* result) {
  return result->entries.size();
}
const pincomp_entry* pincomp_result_entry(const pincomp_result* result, size_t index) {
  return index < result->entries.size() ? &result->entries[index] : nullptr;
}
// Takes the result with its causes, values and entries. Null is allowed, since deleting null does
// nothing.
void pincomp_result_free(pincomp_result* result) {
  delete result;
}

const char* pincomp_value_field(const pincomp_value* value) {
  return value->value.field.c_str();
}
const char* pincomp_value_declaration(const pincomp_value* value) {
  return value->value.declaration.c_str();
}
int pincomp_value_kind(const pincomp_value* value) {
  return static_cast<int>(value->value.kind);
}
const char* pincomp_value_kind_name(const pincomp_value* value) {
  return pincomp::ValueKindName(value->value.kind);
}
long pincomp_value_number(const pincomp_value* value) {
  return value->value.number;
}
const char* pincomp_value_text(const pincomp_value* value, size_t* size) {
  return TextOf(value->value.text, size);
}
const char* pincomp_value_bytes(const pincomp_value* value, size_t* size) {
  return TextOf(value->value.bytes, size);
}
size_t pincomp_value_offset(const pincomp_value* value) {
  return value->value.offset;
}

size_t pincomp_entry_offset(const pincomp_entry* entry) {
  return entry->entry.offset;
}
const char* pincomp_entry_bytes(const pincomp_entry* entry, size_t* size) {
  return TextOf(entry->entry.bytes, size);
}
size_t pincomp_entry_field_count(const pincomp_entry* entry) {
  return entry->entry.fields.size();
}
const char* pincomp_entry_field(const pincomp_entry* entry, size_t index) {
  return index < entry->entry.fields.size() ? entry->entry.fields[index].c_str() : nullptr;
}

// The nothrow form gives null when the allocation fails, as no result exists here to carry an
// error.
pincomp_file* pincomp_file_new(void) {
  return new (std::nothrow) pincomp_file;
}
pincomp_file* pincomp_file_copy(const pincomp_file* file) {
  // A nothrow allocation would not be enough here, because copying the contents can throw as well;
  // both failures end as null.
  try {
    return new pincomp_file(*file);
  } catch (...) {
    return nullptr;
  }
}
void pincomp_file_free(pincomp_file* file) {
  delete file;
}
int pincomp_file_version(const pincomp_file* file) {
  return file->file.Version();
}

// Compiles straight into the caller's file object. The output name is "-" because this call writes
// no file, and a null locale means "C".
pincomp_result* pincomp_file_compile(pincomp_file* file, const char* text, size_t size,
                                     const char* input, const char* locale) {
  return Run([&] {
    return MakeResult(pincomp::Compile(View(text, size), file->file, {NameOr(input), "-"},
                                       {NameOr(locale, "C")}));
  });
}

pincomp_result* pincomp_file_read(pincomp_file* file, const char* bytes, size_t size,
                                  const char* input) {
  return Run([&] {
    return MakeResult(pincomp::ReadParamFile(View(bytes, size), file->file, {NameOr(input), "-"}));
  });
}

pincomp_result* pincomp_file_convert(pincomp_file* file, int version) {
  return Run([&] { return MakeResult(pincomp::Convert(file->file, version)); });
}

pincomp_result* pincomp_file_write(const pincomp_file* file) {
  return Run([&] {
    std::string bytes;
    Diagnostic result = pincomp::WriteParamFile(file->file, &bytes);
    // The flag keeps its default of true whatever the diagnostic says, so the status has to be
    // checked before the bytes are used.
    return WithBytes(std::move(result), std::move(bytes));
  });
}

pincomp_result* pincomp_file_decompile(const pincomp_file* file, const char* input,
                                       const char* output) {
  return Run([&] {
    std::string text;
    Diagnostic result = pincomp::Decompile(file->file, &text, {NameOr(input), NameOr(output)});
    return WithBytes(std::move(result), std::move(text));
  });
}

pincomp_result* pincomp_file_get(const pincomp_file* file, const char* name) {
  return Run([&] {
    pincomp::FieldValue value;
    // A null name is looked up as an empty one, not as the "-" that stands in for missing file
    // names.
    pincomp_result result = MakeResult(pincomp::Get(file->file, NameOr(name, ""), &value));
    // The value is attached only on success, so the value count is 1 after a good lookup and 0
    // after a failed one.
    if (result.diagnostic.ok()) result.values.push_back({std::move(value)});
    return result;
  });
}

pincomp_result* pincomp_file_get_field(const pincomp_file* file, int field) {
  return Run([&] {
    pincomp::FieldValue value;
    pincomp_result result =
        MakeResult(pincomp::Get(file->file, static_cast<pincomp::Field>(field), &value));
    if (result.diagnostic.ok()) result.values.push_back({std::move(value)});
    return result;
  });
}

pincomp_result* pincomp_file_fields(const pincomp_file* file) {
  return Run([&] {
    std::vector<pincomp::FieldValue> values;
    pincomp_result result = MakeResult(pincomp::Fields(file->file, &values));
    // Unlike pincomp_file_get, this does not ask whether the diagnostic is ok: whatever was
    // collected is handed over.
    for (pincomp::FieldValue& value : values) result.values.push_back({std::move(value)});
    return result;
  });
}

pincomp_result* pincomp_file_entries(const pincomp_file* file) {
  return Run([&] {
    std::vector<pincomp::PoolEntryValue> entries;
    pincomp_result result = MakeResult(pincomp::PoolEntries(file->file, &entries));
    for (pincomp::PoolEntryValue& entry : entries) result.entries.push_back({std::move(entry)});
    return result;
  });
}

pincomp_result* pincomp_file_set(pincomp_file* file, const char* name, const char* value,
                                 size_t size) {
  return Run(
      [&] { return MakeResult(pincomp::Set(file->file, NameOr(name, ""), View(value, size))); });
}

pincomp_result* pincomp_file_set_field(pincomp_file* file, int field, const char* value,
                                       size_t size) {
  return Run([&] {
    return MakeResult(
        pincomp::Set(file->file, static_cast<pincomp::Field>(field), View(value, size)));
  });
}

pincomp_result* pincomp_file_make(pincomp_file* file, const char* type) {
  return Run([&] { return MakeResult(pincomp::NewParamFile(NameOr(type, ""), &file->file)); });
}

int pincomp_file_incomplete(const pincomp_file* file) {
  return pincomp::IsIncomplete(file->file) ? 1 : 0;
}

// Chains compile, optional conversion and writing over a temporary file object. Each step runs
// only if the one before succeeded, and its diagnostic replaces the earlier one, so the result
// tells of the last step that ran.
pincomp_result* pincomp_compile(const char* text, size_t size, const char* input,
                                const char* output, int old_format, const char* locale) {
  return Run([&] {
    pincomp::ParamFile file;
    Diagnostic result = pincomp::Compile(View(text, size), file, {NameOr(input), NameOr(output)},
                                         {NameOr(locale, "C")});
    if (result.ok() && old_format) result = pincomp::Convert(file, pincomp::OLD_DOT_VERSION);
    std::string bytes;
    if (result.ok()) result = pincomp::WriteParamFile(file, &bytes);
    // Taken before the return, where the diagnostic is moved away. On failure the bytes are
    // cleared, so this call gives either a whole file or nothing.
    const bool written = result.ok();
    if (!written) bytes.clear();
    return WithBytes(std::move(result), std::move(bytes), written);
  });
}

pincomp_result* pincomp_read(const char* bytes, size_t size, const char* input, const char* output,
                             int old_format, int decompile) {
  return Run([&] {
    pincomp::ParamFile file;
    const pincomp::Names names{NameOr(input), NameOr(output)};
    Diagnostic result = pincomp::ReadParamFile(View(bytes, size), file, names);
    if (result.ok()) {
      // Runs even when the file already has the wanted version, so the steps below always get the
      // version that was asked for.
      result = pincomp::Convert(
          file, old_format ? pincomp::OLD_DOT_VERSION : pincomp::CURRENT_DOT_VERSION);
    }
    // Nothing has been produced yet, so the flag goes out as false. A failure after this point
    // returns true along with the bytes written so far, unlike pincomp_compile.
    if (!result.ok()) return WithBytes(std::move(result), {}, false);
    pincomp::StringWriter out;
    result = decompile ? pincomp::Decompile(file, out, names) : pincomp::WriteParamFile(file, out);
    return WithBytes(std::move(result), std::move(out.bytes));
  });
}

pincomp_result* pincomp_dump(const char* bytes, size_t size, const char* input) {
  return Run([&] {
    pincomp::StringReader in(View(bytes, size));
    pincomp::StringWriter out;
    Diagnostic result = pincomp::Dump(in, out, {NameOr(input), "-"});
    return WithBytes(std::move(result), std::move(out.bytes));
  });
}

pincomp_result* pincomp_undump(const char* text, size_t size, const char* input,
                               const char* output) {
  return Run([&] {
    pincomp::StringReader in(View(text, size));
    pincomp::StringWriter out;
    Diagnostic result = pincomp::Undump(in, out, {NameOr(input), NameOr(output)});
    return WithBytes(std::move(result), std::move(out.bytes));
  });
}

pincomp_result* pincomp_dump_stream(pincomp_read_function read, void* in,
                                    pincomp_write_function write, void* out, const char* input,
                                    const char* output) {
  // The adapters live on the stack for this call only, and the output goes to the caller's
  // function, so the result carries just the diagnostic and no bytes.
  return Run([&] {
    FunctionReader reader(read, in);
    FunctionWriter writer(write, out);
    return MakeResult(pincomp::Dump(reader, writer, {NameOr(input), NameOr(output)}));
  });
}

pincomp_result* pincomp_undump_stream(pincomp_read_function read, void* in,
                                      pincomp_write_function write, void* out, const char* input,
                                      const char* output) {
  return Run([&] {
    FunctionReader reader(read, in);
    FunctionWriter writer(write, out);
    return MakeResult(pincomp::Undump(reader, writer, {NameOr(input), NameOr(output)}));
  });
}

pincomp_result* pincomp_round_trip(const char* text, size_t size, int old_format) {
  return Run([&] {
    pincomp::RoundTrip test(old_format != 0);
    std::string printed;
    Diagnostic result = test.Lines(View(text, size), &printed);
    return WithBytes(std::move(result), std::move(printed));
  });
}

pincomp_result* pincomp_inspect(const char* bytes, size_t size, const char* name) {
  return Run([&] {
    const std::string file = NameOr(name);
    pincomp::Inspection inspection = pincomp::Inspect(View(bytes, size), {file, "-"});
    // Must be built before the return, which moves the verdict out of the inspection that the JSON
    // describes.
    std::string json = pincomp::InspectJson(inspection, file);
    return WithBytes(std::move(inspection.verdict), std::move(json));
  });
}

pincomp_result* pincomp_compare(const char* a, size_t size_a, const char* b, size_t size_b,
                                const char* name_a, const char* name_b) {
  return Run([&] {
    const std::string nameA = NameOr(name_a);
    const std::string nameB = NameOr(name_b);
    pincomp::Comparison comparison =
        pincomp::Compare(View(a, size_a), View(b, size_b), {nameA, "-"}, {nameB, "-"});
    // Trouble with the comparison itself gives its diagnostic, no bytes and a false flag.
    // Differences between the files are not errors: they appear only in the JSON below, beside a
    // default diagnostic.
    if (!comparison.trouble.ok()) return WithBytes(std::move(comparison.trouble), {}, false);
    return WithBytes({}, pincomp::DiffJson(comparison, nameA, nameB));
  });
}

// Gives one line a word: the kind's number, a tab and the name, then for some declarations another
// tab and the kind of their first value. A word "x" of kind 2 without that third column gives
// "2\tx\n".
pincomp_result* pincomp_words(void) {
  return Run([&] {
    std::string lines;
    for (const pincomp::LanguageWord& word : pincomp::LanguageWords()) {
      lines += std::to_string(static_cast<int>(word.kind)) + "\t" + word.name;
      pincomp::DeclarationFacts facts;
      // The order of the tests matters: the lookup fills the facts, and only then may the values
      // be tested for being empty, which front() below relies on.
      if (word.kind == pincomp::WordKind::DECLARATION &&
          pincomp::LookUpDeclaration(word.name, &facts) && !facts.values.empty()) {
        lines += "\t" + facts.values.front().kind;
      }
      lines += "\n";
    }
    return WithBytes({}, std::move(lines));
  });
}

}  // extern "C"
