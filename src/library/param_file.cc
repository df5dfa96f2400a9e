// A parameter file: read, converted between the layouts, written, and
// decompiled into a description.
#include <string>
#include <utility>

#include "driver/in_stream.h"
#include "driver/text_writer.h"
#include "library/library_edge.h"
#include "library/param_fields.h"
#include "library/param_file_access.h"
#include "model/dot_file.h"
#include "paramfile/old_header_converter.h"
#include "paramfile/param_decompiler.h"
#include "pincomp/pincomp.h"

namespace pincomp {

// Every constructor allocates an Image and moves swap pointers instead of giving them away, so
// image_ is never null and Version and ParamFileAccess can follow it without a check.
ParamFile::ParamFile() : image_(std::make_unique<Image>()) {}
ParamFile::~ParamFile() = default;
ParamFile::ParamFile(const ParamFile& other) : image_(std::make_unique<Image>(*other.image_)) {}
ParamFile& ParamFile::operator=(const ParamFile& other) {
  if (this != &other) *image_ = *other.image_;
  return *this;
}
// The fresh Image is what other receives in the swap, so a moved-from file ends up empty but still
// usable.
ParamFile::ParamFile(ParamFile&& other) noexcept : image_(std::make_unique<Image>()) {
  std::swap(image_, other.image_);
}
// The target's former image passes to other and lives until other is destroyed or assigned; moving
// a file onto itself changes nothing.
ParamFile& ParamFile::operator=(ParamFile&& other) noexcept {
  std::swap(image_, other.image_);
  return *this;
}

int ParamFile::Version() const {
  return image_->image.version;
}

Diagnostic ReadParamFile(Reader& bytes, ParamFile& file, const Names& names) {
  ParamImage image;
  Diagnostic result = Guarded([&] {
    ReaderSource source(bytes);
    InStream in(source, StreamMode::BINARY);
    ReadDotFile(in, names.input, image);
  });
  // Reading fills a local image first, so an error midway leaves the caller's earlier image
  // untouched.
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
  // The completeness test comes before the version test, so an incomplete file is refused even
  // when it already has the wanted version.
  if (Diagnostic incomplete = IncompleteDiagnostic(file); !incomplete.ok()) return incomplete;
  if (file.Version() == version) return {};
  // The header converters change their argument in place and may throw partway; working on a copy
  // keeps the file whole in that case.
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
  // Testing before Writing starts means that a refused file puts nothing into out.
  if (Diagnostic incomplete = IncompleteDiagnostic(file); !incomplete.ok()) return incomplete;
  return Writing(out, StreamMode::BINARY, names,
                 [&](OutStream& stream) { WriteDotFile(ParamFileAccess::Of(file), stream); });
}

Diagnostic WriteParamFile(const ParamFile& file, std::string* bytes) {
  // Bytes written before an error are handed over too, and they replace what the string held, so
  // callers must look at the Diagnostic before using them.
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

}  // namespace pincomp
