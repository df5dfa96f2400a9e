#ifndef PINCOMP_LIBRARY_LIBRARY_EDGE_H_
#define PINCOMP_LIBRARY_LIBRARY_EDGE_H_

// The edge of the library, where every public call starts: the caller's
// reader and writer as the streams' source and sink, and the one place
// where a failure thrown inside becomes the value the caller gets.

#include <cstddef>
#include <exception>
#include <new>
#include <utility>

#include "driver/byte_port.h"
#include "driver/failure.h"
#include "driver/out_stream.h"
#include "pincomp/pincomp.h"

namespace pincomp {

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
  bool failed = false;
  Diagnostic result = Guarded([&] {
    OutStream stream(sink, mode);
    write(stream);
    stream.Flush();
    failed = stream.WriteFailed();
  });
  if (result.ok() && failed) {
    result = ErrorDiagnostic(ErrorCode::CANNOT_WRITE_OUTPUT, names.output);
  }
  return result;
}

}  // namespace pincomp

#endif  // PINCOMP_LIBRARY_LIBRARY_EDGE_H_
