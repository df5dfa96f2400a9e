/*
 * Forms the library's entry points: calls take their input from a Reader or a parameter file, run
 * the parsing, converting or printing code, and return what it throws as a Diagnostic. Guarded
 * does that translation, and Writing builds on it for calls with output, adding a stream over the
 * caller's Writer and a check for failed writes. A new image for a ParamFile is built locally and
 * moved in only on success. String overloads wrap StringReader or StringWriter around the stream
 * versions. RoundTrip keeps its own state from call to call.
 */
#include "pincomp/pincomp.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <utility>

#include "commands/dump_command.h"
#include "commands/test_command.h"
#include "commands/undump_command.h"
#include "driver/byte_port.h"
#include "driver/case_map.h"
#include "driver/diagnostics.h"
#include "driver/in_stream.h"
#include "driver/line_reader.h"
#include "driver/out_stream.h"
#include "driver/text_writer.h"
#include "library/param_fields.h"
#include "library/param_file_access.h"
#include "model/decl_table.h"
#include "model/dot_file.h"
#include "paramfile/old_header_converter.h"
#include "paramfile/param_compiler.h"
#include "paramfile/param_decompiler.h"

namespace pincomp {
namespace {

// The caller's reader and writer as the streams' source and sink.
class ReaderSource : public ByteSource {
 public:
  explicit ReaderSource(Reader& reader) : reader_(reader) {}
  ptrdiff_t Read(void* buffer, size_t size) override {
    const long got = reader_.Read(buffer, size);
    return got < 0 ? -1 : static_cast<ptrdiff_t>(got);
  }

 private:
  Reader& reader_;
};

class WriterSink : public ByteSink {
 public:
  explicit WriterSink(Writer& writer) : writer_(writer) {}
  // A writer that throws has failed to write: the stream flushes again as
  // it is destroyed, and an exception then would end the process.
  bool Write(const void* bytes, size_t size) override {
    try {
      return writer_.Write(bytes, size);
    } catch (...) {
      return false;
    }
  }
  bool Interactive() const override { return writer_.Interactive(); }

 private:
  Writer& writer_;
};

// Runs `body`, which throws every error it finds as a `Failure` (or fails
// to get memory), and returns how it ended.
template <typename Body>
Diagnostic Guarded(Body body) {
  // The order of the handlers matters: bad_alloc derives from std::exception, so below that
  // handler it would be reported as INTERNAL_EXCEPTION instead of OUT_OF_MEMORY.
  try {
    body();
    return {};
  } catch (Failure& failure) {
    return DiagnosticOf(std::move(failure));
  } catch (const std::bad_alloc&) {
    return ErrorDiagnostic(ErrorCode::OUT_OF_MEMORY);
  } catch (const std::exception& error) {
    return ErrorDiagnostic(ErrorCode::INTERNAL_EXCEPTION, error.what());
  } catch (...) {
    return ErrorDiagnostic(ErrorCode::INTERNAL_EXCEPTION, "unknown exception");
  }
}

// Runs `write`, which writes to an output stream in `mode` on `out`, as
// `Guarded` runs a body; everything written reaches `out` however it ends.
// When a write failed and nothing else did: "Cannot write to output file
// `%s'", status 204.
template <typename Write>
Diagnostic Writing(Writer& out, StreamMode mode, const Names& names, Write write) {
  WriterSink sink(out);
  // Declared outside the body because the stream is gone by the time the result is judged. It
  // stays false when the body throws, so the thrown error is the one reported.
  bool failed = false;
  Diagnostic result = Guarded([&] {
    OutStream stream(sink, mode);
    write(stream);
    // Flushing must come before WriteFailed, or a failure on bytes still buffered would show up
    // only in the stream's destructor, too late to be reported.
    stream.Flush();
    failed = stream.WriteFailed();
  });
  if (result.ok() && failed) {
    result = ErrorDiagnostic(ErrorCode::CANNOT_WRITE_OUTPUT, names.output);
  }
  return result;
}

}  // namespace

const char* LibraryVersion() {
  return PINCOMP_VERSION;
}

long StringReader::Read(void* buffer, size_t size) {
  // With 10 bytes of which 8 are taken, a request for 4 copies 2; the next request copies none and
  // returns 0.
  const size_t count = std::min(size, bytes_.size() - taken_);
  // An empty view may hold a null pointer, which memcpy does not allow even for a size of zero.
  if (count > 0) std::memcpy(buffer, bytes_.data() + taken_, count);
  taken_ += count;
  return static_cast<long>(count);
}

ParamFile::ParamFile() : image_(std::make_unique<Image>()) {}
ParamFile::~ParamFile() = default;
ParamFile::ParamFile(const ParamFile& other) : image_(std::make_unique<Image>(*other.image_)) {}
ParamFile& ParamFile::operator=(const ParamFile& other) {
  if (this != &other) *image_ = *other.image_;
  return *this;
}
ParamFile::ParamFile(ParamFile&& other) noexcept : image_(std::make_unique<Image>()) {
  std::swap(image_, other.image_);
}
ParamFile& ParamFile::operator=(ParamFile&& other) noexcept {
  std::swap(image_, other.image_);
  return *this;
}

int ParamFile::Version() const {
  return image_->image.version;
}

Diagnostic Compile(Reader& description, ParamFile& file, const Names& names,
                   const CaseMap& caseMap) {
  ParamImage image;
  Diagnostic result = Guarded([&] {
    ReaderSource source(description);
    InStream in(source, StreamMode::TEXT);
    LineReader lines(in, names.input);
    NationalCaseMap national(caseMap.locale);
    CompileParameterFile(lines, image, national);
  });
  if (result.ok()) ParamFileAccess::Of(file) = std::move(image);
  return result;
}

Diagnostic Compile(std::string_view description, ParamFile& file, const Names& names,
                   const CaseMap& caseMap) {
  StringReader reader(description);
  return Compile(reader, file, names, caseMap);
}

namespace {

// True when the items of a code sequence in `line` from `from` on end in
// a lone backslash, which carries them on to the next line: the backslash is the
// last byte and begins an item.
bool GoesOn(const std::string& line, size_t from) {
  // The size test also keeps back() from an empty line, where it is undefined. With from 0, the
  // line "A \" goes on because a blank stands before the backslash, a lone "\" goes on because it
  // is the first item, and "A\" does not, its backslash being part of an item.
  if (line.size() <= from || line.back() != '\\') return false;
  const size_t backslash = line.size() - 1;
  return backslash == from || line[backslash - 1] == ' ' || line[backslash - 1] == '\t';
}

}  // namespace

std::vector<DeclarationSite> DeclarationSites(std::string_view description) {
  std::vector<DeclarationSite> sites;
  // The Diagnostic is dropped: an error ends the scan, and the sites found up to then are
  // returned.
  Guarded([&] {
    StringReader reader(description);
    ReaderSource source(reader);
    InStream in(source, StreamMode::TEXT);
    LineReader lines(in, "-");
    while (const char* first = lines.NextContentLine()) {
      const std::string& line = lines.Line();
      DeclarationSite site;
      site.line = lines.LineNo();
      site.nameBegin = static_cast<size_t>(first - line.c_str());
      const size_t equals = line.find('=', site.nameBegin);
      // Without an equals sign the name stays empty, and nameEnd and valueBegin both lie at the
      // end of the line. With nameBegin 0, "type= DOT" gives the name TYPE, nameEnd 4 and
      // valueBegin 6.
      site.nameEnd = equals == std::string::npos ? line.size() : equals;
      site.valueBegin = site.nameEnd;
      if (equals != std::string::npos) {
        site.name = line.substr(site.nameBegin, equals - site.nameBegin);
        StrUpper(site.name.data());
        site.valueBegin = static_cast<size_t>(SkipBlanks(line.c_str() + equals + 1) - line.c_str());
      }
      site.lastLine = site.line;
      const DeclEntry* row = site.name.empty() ? nullptr : FindDeclaration(site.name.c_str());
      // Only code sequences run over several lines; for other kinds and unknown names the site
      // ends on its first line.
      if (row != nullptr && row->kind == DeclKind::CODE) {
        size_t from = site.valueBegin;
        // GoesOn is asked first, so a further line is read only when the current one ends in a
        // lone backslash; otherwise the next declaration would be swallowed. ReadLine may replace
        // what line refers to, so the offsets into it are all taken before this loop.
        while (GoesOn(lines.Line(), from) && lines.ReadLine()) {
          site.lastLine = lines.LineNo();
          // A blank continuation line puts from at its end, and GoesOn then stops the sequence.
          from = static_cast<size_t>(SkipBlanks(lines.Line().c_str()) - lines.Line().c_str());
        }
      }
      sites.push_back(std::move(site));
    }
  });
  return sites;
}

Diagnostic ReadParamFile(Reader& bytes, ParamFile& file, const Names& names) {
  ParamImage image;
  Diagnostic result = Guarded([&] {
    ReaderSource source(bytes);
    InStream in(source, StreamMode::BINARY);
    ReadDotFile(in, names.input, image);
  });
  if (result.ok()) ParamFileAccess::Of(file) = std::move(image);
  return result;
}

Diagnostic ReadParamFile(std::string_view bytes, ParamFile& file, const Names& names) {
  StringReader reader(bytes);
  return ReadParamFile(reader, file, names);
}

Diagnostic Convert(ParamFile& file, int version) {
  if (version != CURRENT_DOT_VERSION && version != OLD_DOT_VERSION) {
    return DiagnosticOf(FailureOf(ErrorCode::UNKNOWN_VERSION, {version}));
  }
  if (Diagnostic incomplete = IncompleteDiagnostic(file); !incomplete.ok()) return incomplete;
  // From here on the file is in the other layout, which the choice of converter by target version
  // alone relies on.
  if (file.Version() == version) return {};
  ParamImage image = ParamFileAccess::Of(file);
  Diagnostic result = Guarded([&] {
    if (version == OLD_DOT_VERSION) {
      NewToOldHeader(image);
    } else {
      OldToNewHeader(image);
    }
  });
  if (result.ok()) ParamFileAccess::Of(file) = std::move(image);
  return result;
}

Diagnostic WriteParamFile(const ParamFile& file, Writer& out, const Names& names) {
  if (Diagnostic incomplete = IncompleteDiagnostic(file); !incomplete.ok()) return incomplete;
  return Writing(out, StreamMode::BINARY, names,
                 [&](OutStream& stream) { WriteDotFile(ParamFileAccess::Of(file), stream); });
}

Diagnostic WriteParamFile(const ParamFile& file, std::string* bytes) {
  StringWriter writer;
  Diagnostic result = WriteParamFile(file, writer);
  *bytes = std::move(writer.bytes);
  return result;
}

Diagnostic Decompile(const ParamFile& file, Writer& out, const Names& names) {
  if (Diagnostic incomplete = IncompleteDiagnostic(file); !incomplete.ok()) return incomplete;
  return Writing(out, StreamMode::TEXT, names, [&](OutStream& stream) {
    TextWriter text(stream, LineBreak::CONTINUATION);
    const ParamImage& image = ParamFileAccess::Of(file);
    // Standard output has no name of its own; the text then names its input.
    const std::string& name = names.output == "-" ? names.input : names.output;
    if (image.version == OLD_DOT_VERSION) {
      WriteOldParamText(image, text, name);
    } else {
      WriteParamText(image, text, name);
    }
  });
}

Diagnostic Decompile(const ParamFile& file, std::string* text, const Names& names) {
  StringWriter writer;
  Diagnostic result = Decompile(file, writer, names);
  *text = std::move(writer.bytes);
  return result;
}

Diagnostic Dump(Reader& in, Writer& out, const Names& names) {
  // The input side is built inside the body, so errors thrown while reading also end as a
  // Diagnostic, and text printed before them still reaches out.
  return Writing(out, StreamMode::TEXT, names, [&](OutStream& stream) {
    ReaderSource source(in);
    InStream bytes(source, StreamMode::BINARY);
    TextWriter text(stream, LineBreak::PLAIN);
    DumpBytes(bytes, names.input, text);
  });
}

Diagnostic Undump(Reader& in, Writer& out, const Names& names) {
  return Writing(out, StreamMode::BINARY, names, [&](OutStream& stream) {
    ReaderSource source(in);
    InStream text(source, StreamMode::TEXT);
    LineReader lines(text, names.input);
    UndumpLines(lines, stream);
  });
}

// The pool and the line count outlive a single Run, which lets separate calls act as one
// continuous input.
struct RoundTrip::State {
  bool oldFormat;
  Pool pool;
  int32_t lines = 0;  // lines read by the calls before
};

RoundTrip::RoundTrip(bool oldFormat) : state_(std::make_unique<State>(State{oldFormat, {}})) {}
RoundTrip::~RoundTrip() = default;

Diagnostic RoundTrip::Run(Reader& in, Writer& out, const Names& names) {
  return Writing(out, StreamMode::TEXT, names, [&](OutStream& stream) {
    ReaderSource source(in);
    InStream text(source, StreamMode::TEXT);
    LineReader lines(text, names.input);
    // Advances the new reader past the lines of earlier calls, so line numbers run on: after a
    // call with 3 lines, the first line of the next is number 4.
    for (int32_t line = 0; line < state_->lines; ++line) lines.CountLine();
    TextWriter printed(stream, LineBreak::CONTINUATION);
    try {
      TestLines(lines, printed, state_->pool, state_->oldFormat);
    } catch (...) {
      // No subtraction here: the line that failed was really read and has to be counted. The
      // rethrow leaves the Diagnostic to Writing.
      state_->lines = lines.LineNo();
      throw;
    }
    // The last line asked for was the end of the input.
    state_->lines = lines.LineNo() - 1;
  });
}

Diagnostic RoundTrip::Lines(std::string_view text, std::string* printed) {
  StringReader reader(text);
  StringWriter writer;
  Diagnostic result = Run(reader, writer);
  printed->append(writer.bytes);
  return result;
}

}  // namespace pincomp
