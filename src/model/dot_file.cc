#include "model/dot_file.h"

#include <cstring>
#include <string>

#include "driver/failure.h"

namespace pincomp {
namespace {

// Both layouts begin with the magic and the version word, so this much tells
// which layout the rest of the file has.
constexpr size_t FILE_PREFIX_SIZE = 8;

// The block count of an old header that says the VF_PATH block follows it.
constexpr uint16_t BLOCKS_WITH_VF_PATH = 2;

// Reads exactly `count` bytes into `buffer`, which are the bytes of the file
// from `at` on; a short read is a failed read, at the byte where it
// stopped.
void ReadExactly(InStream& in, std::string_view name, void* buffer, size_t count, size_t at) {
  const size_t got = in.Read(buffer, count);
  if (got != count) {
    Failure failure = FailureOf(ErrorCode::CANNOT_READ_INPUT, {name});
    failure.fileOffset = static_cast<long>(at + got);
    throw failure;
  }
}

// Ends the command with `code` at the byte `at` of the file, in its field
// `field`.
[[noreturn]] void FailAt(ErrorCode code, size_t at, const char* field) {
  Failure failure = FailureOf(code, {});
  failure.fileOffset = static_cast<long>(at);
  failure.declaration = field;
  throw failure;
}

void WriteCurrentFile(const ParamImage& image, OutStream& out) {
  DotHeader header = image.header;
  std::memcpy(header.bytes.data() + FieldOffset(DotField::MAGIC), DOT_MAGIC_BYTES,
              sizeof DOT_MAGIC_BYTES);
  header.SetWord(DotField::VERSION, CURRENT_DOT_VERSION);
  header.SetWord(DotField::BLOCK_COUNT, 1);
  header.SetWord(DotField::HEADER_SIZE, DOT_HEADER_BYTES);
  header.SetWord(DotField::POOL_SIZE, image.pool.Used());
  out.Write(header.bytes.data(), DOT_HEADER_BYTES);
  if (image.pool.Used() != 0) out.Write(image.pool.Data(), image.pool.Used());
}

void WriteOldFile(const ParamImage& image, OutStream& out) {
  OldImage old = image.old;
  const uint16_t blocks = old.vfPath[0] != 0 ? BLOCKS_WITH_VF_PATH : 1;
  std::memcpy(old.header.data() + OldFieldOffset(OldField::MAGIC), DOT_MAGIC_BYTES,
              sizeof DOT_MAGIC_BYTES);
  SetWord(old.header.data(), OldFieldOffset(OldField::VERSION), OLD_DOT_VERSION);
  SetWord(old.header.data(), OldFieldOffset(OldField::BLOCK_COUNT), blocks);
  out.Write(old.header.data(), OLD_DOT_HEADER_BYTES);
  if (blocks == BLOCKS_WITH_VF_PATH) out.Write(old.vfPath.data(), VF_PATH_BLOCK_BYTES);
}

}  // namespace

void ReadDotFile(InStream& in, std::string_view inputName, ParamImage& image) {
  // Read strictly forward, so that the input may be a pipe.
  uint8_t prefix[FILE_PREFIX_SIZE];
  ReadExactly(in, inputName, prefix, FILE_PREFIX_SIZE, 0);
  if (std::memcmp(prefix, DOT_MAGIC_BYTES, sizeof DOT_MAGIC_BYTES) != 0) {
    size_t at = 0;
    while (prefix[at] == DOT_MAGIC_BYTES[at]) ++at;
    FailAt(ErrorCode::INVALID_HEADER, at, "MAGIC");
  }
  const uint16_t version = GetWord(prefix, FieldOffset(DotField::VERSION));
  if (version == CURRENT_DOT_VERSION) {
    std::memcpy(image.header.bytes.data(), prefix, FILE_PREFIX_SIZE);
    ReadExactly(in, inputName, image.header.bytes.data() + FILE_PREFIX_SIZE,
                DOT_HEADER_BYTES - FILE_PREFIX_SIZE, FILE_PREFIX_SIZE);
    // The file's pool replaces whatever the pool held; it is read straight
    // into the pool's storage.
    const uint16_t size = image.header.Word(DotField::POOL_SIZE);
    const std::span<uint8_t> pool = image.pool.Refill(size);
    if (size != 0) ReadExactly(in, inputName, pool.data(), pool.size(), DOT_HEADER_BYTES);
  } else if (version == OLD_DOT_VERSION) {
    std::memcpy(image.old.header.data(), prefix, FILE_PREFIX_SIZE);
    ReadExactly(in, inputName, image.old.header.data() + FILE_PREFIX_SIZE,
                OLD_DOT_HEADER_BYTES - FILE_PREFIX_SIZE, FILE_PREFIX_SIZE);
    if (GetWord(image.old.header.data(), OldFieldOffset(OldField::BLOCK_COUNT)) >=
        BLOCKS_WITH_VF_PATH) {
      ReadExactly(in, inputName, image.old.vfPath.data(), VF_PATH_BLOCK_BYTES,
                  OLD_DOT_HEADER_BYTES);
    } else {
      // A file without the block has an empty VF_PATH.
      image.old.vfPath.fill(0);
    }
  } else {
    FailAt(ErrorCode::UNSUPPORTED_VERSION, FieldOffset(DotField::VERSION), "VERSION");
  }
  image.version = version;
  image.origin = ImageOrigin::READ;
}

void WriteDotFile(const ParamImage& image, OutStream& out) {
  if (image.version == OLD_DOT_VERSION) {
    WriteOldFile(image, out);
  } else {
    WriteCurrentFile(image, out);
  }
}

}  // namespace pincomp
