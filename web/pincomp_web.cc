// The library's functions for the page: plain C entry points that the page's
// script calls through the WebAssembly module. Each call takes its input as
// bytes in the module's memory and returns a result that holds the
// diagnostic and the bytes written; the page reads it through the accessors
// below and frees it. Large inputs and outputs of the byte-list commands
// stream through the page's callbacks in blocks, so that the module's memory
// stays small however large the file is.

#include <emscripten.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "pincomp/inspect.h"
#include "pincomp/listing.h"
#include "pincomp/pincomp.h"

// The page's side of a stream: `pincompRead` fills `buffer` with the next
// bytes of the input that `source` names and returns how many came (0 at
// the end); `pincompWrite` hands the bytes at `bytes` to the output that
// `sink` names.
// clang-format off
EM_JS(long, pincomp_page_read, (int source, void* buffer, size_t size), {
  return Module.pincompRead(source, buffer, size);
});
EM_JS(int, pincomp_page_write, (int sink, const void* bytes, size_t size), {
  return Module.pincompWrite(sink, bytes, size);
});
// clang-format on

namespace {

class PageReader : public pincomp::Reader {
 public:
  explicit PageReader(int source) : source_(source) {}
  long Read(void* buffer, size_t size) override { return pincomp_page_read(source_, buffer, size); }

 private:
  int source_;
};

class PageWriter : public pincomp::Writer {
 public:
  explicit PageWriter(int sink) : sink_(sink) {}
  bool Write(const void* bytes, size_t size) override {
    return pincomp_page_write(sink_, bytes, size) != 0;
  }

 private:
  int sink_;
};

}  // namespace

// What one call found and wrote.
struct PincompResult {
  pincomp::Diagnostic diagnostic;
  std::string notes;  // the diagnostic's notes, one a line
  std::string bytes;  // the output: a parameter file, a description, printed lines
  bool written;       // whether the program would have written an output file
};

namespace {

PincompResult* Finish(pincomp::Diagnostic diagnostic, std::string bytes, bool written) {
  auto* result = new PincompResult{std::move(diagnostic), {}, std::move(bytes), written};
  for (const std::string& note : result->diagnostic.notes) result->notes += note + "\n";
  return result;
}

std::string_view View(const char* bytes, size_t size) {
  return {bytes, size};
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* pincomp_version() {
  return pincomp::LibraryVersion();
}

EMSCRIPTEN_KEEPALIVE int pincomp_result_status(const PincompResult* result) {
  return result->diagnostic.status;
}
EMSCRIPTEN_KEEPALIVE long pincomp_result_line(const PincompResult* result) {
  return result->diagnostic.line;
}
// Where the error stands: the bytes [item_begin, item_end) of its line, the
// byte of a parameter file (-1 for none), the declaration or field, and the
// code's name ("UNKNOWN_COMMAND"; "NONE" for success).
EMSCRIPTEN_KEEPALIVE size_t pincomp_result_item_begin(const PincompResult* result) {
  return result->diagnostic.itemBegin;
}
EMSCRIPTEN_KEEPALIVE size_t pincomp_result_item_end(const PincompResult* result) {
  return result->diagnostic.itemEnd;
}
EMSCRIPTEN_KEEPALIVE long pincomp_result_offset(const PincompResult* result) {
  return result->diagnostic.offset;
}
EMSCRIPTEN_KEEPALIVE const char* pincomp_result_declaration(const PincompResult* result) {
  return result->diagnostic.declaration.c_str();
}
EMSCRIPTEN_KEEPALIVE const char* pincomp_result_code(const PincompResult* result) {
  return pincomp::FactsOf(result->diagnostic.code).name;
}
EMSCRIPTEN_KEEPALIVE const char* pincomp_result_message(const PincompResult* result) {
  return result->diagnostic.message.c_str();
}
EMSCRIPTEN_KEEPALIVE size_t pincomp_result_message_size(const PincompResult* result) {
  return result->diagnostic.message.size();
}
EMSCRIPTEN_KEEPALIVE const char* pincomp_result_notes(const PincompResult* result) {
  return result->notes.c_str();
}
EMSCRIPTEN_KEEPALIVE size_t pincomp_result_notes_size(const PincompResult* result) {
  return result->notes.size();
}
EMSCRIPTEN_KEEPALIVE const char* pincomp_result_bytes(const PincompResult* result) {
  return result->bytes.data();
}
EMSCRIPTEN_KEEPALIVE size_t pincomp_result_size(const PincompResult* result) {
  return result->bytes.size();
}
EMSCRIPTEN_KEEPALIVE int pincomp_result_written(const PincompResult* result) {
  return result->written;
}
EMSCRIPTEN_KEEPALIVE void pincomp_result_free(PincompResult* result) {
  delete result;
}

// Command c: the description's bytes compiled, converted to the old format
// when `oldFormat` is set, as the bytes of the parameter file.
EMSCRIPTEN_KEEPALIVE PincompResult* pincomp_compile(const char* text, size_t size,
                                                    const char* input, const char* output,
                                                    int oldFormat) {
  pincomp::ParamFile file;
  pincomp::Diagnostic result = pincomp::Compile(View(text, size), file, {input, output});
  if (result.ok() && oldFormat) result = pincomp::Convert(file, pincomp::OLD_DOT_VERSION);
  std::string bytes;
  if (result.ok()) result = pincomp::WriteParamFile(file, &bytes);
  const bool written = result.ok();
  if (!written) bytes.clear();
  return Finish(std::move(result), std::move(bytes), written);
}

// Reads a parameter file and converts it into the layout that `oldFormat`
// selects; then, as `decompile` says, writes its description (command d) or
// its bytes (command r). A damaged file keeps the text written before the
// damage.
EMSCRIPTEN_KEEPALIVE PincompResult* pincomp_read(const char* bytes, size_t size, const char* input,
                                                 const char* output, int oldFormat, int decompile) {
  pincomp::ParamFile file;
  const pincomp::Names names{input, output};
  pincomp::Diagnostic result = pincomp::ReadParamFile(View(bytes, size), file, names);
  if (result.ok()) {
    result =
        pincomp::Convert(file, oldFormat ? pincomp::OLD_DOT_VERSION : pincomp::CURRENT_DOT_VERSION);
  }
  if (!result.ok()) return Finish(std::move(result), {}, false);
  pincomp::StringWriter out;
  result = decompile ? pincomp::Decompile(file, out, names) : pincomp::WriteParamFile(file, out);
  return Finish(std::move(result), std::move(out.bytes), true);
}

// Commands a (`undump` 0) and b (1): the input that `source` names streamed
// to the output that `sink` names.
EMSCRIPTEN_KEEPALIVE PincompResult* pincomp_stream(int source, int sink, const char* input,
                                                   const char* output, int undump) {
  PageReader in(source);
  PageWriter out(sink);
  const pincomp::Names names{input, output};
  return Finish(undump ? pincomp::Undump(in, out, names) : pincomp::Dump(in, out, names), {}, true);
}

// Command T (-o with `oldFormat`) on the lines of `text`, in a round trip of
// its own: the printed lines, or the message of the first error.
EMSCRIPTEN_KEEPALIVE PincompResult* pincomp_round_trip(const char* text, size_t size,
                                                       int oldFormat) {
  pincomp::RoundTrip test(oldFormat != 0);
  std::string printed;
  pincomp::Diagnostic result = test.Lines(View(text, size), &printed);
  return Finish(std::move(result), std::move(printed), true);
}

// pincomp --inspect NAME --json on the parameter file `bytes`: the JSON
// document as the program writes it, and command d's verdict.
EMSCRIPTEN_KEEPALIVE PincompResult* pincomp_inspect(const char* bytes, size_t size,
                                                    const char* name) {
  pincomp::Inspection inspection = pincomp::Inspect(View(bytes, size), {name, "-"});
  std::string json = pincomp::InspectJson(inspection, name);
  return Finish(std::move(inspection.verdict), std::move(json), true);
}

// pincomp --diff A B --json: the JSON document as the program writes it, or
// command d's error for the first file that it refuses.
EMSCRIPTEN_KEEPALIVE PincompResult* pincomp_compare(const char* a, size_t sizeA, const char* b,
                                                    size_t sizeB, const char* nameA,
                                                    const char* nameB) {
  pincomp::Comparison comparison =
      pincomp::Compare(View(a, sizeA), View(b, sizeB), {nameA, "-"}, {nameB, "-"});
  if (!comparison.trouble.ok()) return Finish(std::move(comparison.trouble), {}, false);
  std::string json = pincomp::DiffJson(comparison, nameA, nameB);
  return Finish({}, std::move(json), true);
}

// The words of the language's tables, one a line: the number of the kind
// (in the order of pincomp::WordKind), a tab, the word; for a declaration
// then a tab and the kind of its first value ("text", "code sequence", ...).
EMSCRIPTEN_KEEPALIVE PincompResult* pincomp_words() {
  std::string lines;
  for (const pincomp::LanguageWord& word : pincomp::LanguageWords()) {
    lines += std::to_string(static_cast<int>(word.kind)) + "\t" + word.name;
    pincomp::DeclarationFacts facts;
    if (word.kind == pincomp::WordKind::DECLARATION &&
        pincomp::LookUpDeclaration(word.name, &facts) && !facts.values.empty()) {
      lines += "\t" + facts.values.front().kind;
    }
    lines += "\n";
  }
  return Finish({}, std::move(lines), true);
}

}  // extern "C"
