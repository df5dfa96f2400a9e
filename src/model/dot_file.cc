#include "model/dot_file.h"

#include <cstring>

#include "driver/command_line.h"
#include "driver/diagnostics.h"
#include "driver/memory.h"
#include "driver/streams.h"
#include "model/dot_header.h"
#include "model/old_layout.h"
#include "model/pool.h"

namespace pincomp {

uint16_t FileVersion = 0;

namespace {

// Both layouts begin with the magic and the version word, so this much tells
// which layout the rest of the file has.
constexpr size_t FILE_PREFIX_SIZE = 8;

// The block count of an old header that says the VF_PATH block follows it.
constexpr uint16_t BLOCKS_WITH_VF_PATH = 2;

// Reads exactly `count` bytes into `buffer`; a short read is a failed read.
void ReadExactly(void* buffer, size_t count) {
  if (InFile.Read(buffer, count) != count) {
    Fatal(STATUS_IO_ERROR, "Cannot read input file `%s'", InputName.c_str());
  }
}

// Reads the rest of a header whose first bytes have been read already.
void ReadHeader(uint8_t* image, size_t size, const uint8_t* prefix) {
  std::memcpy(image, prefix, FILE_PREFIX_SIZE);
  ReadExactly(image + FILE_PREFIX_SIZE, size - FILE_PREFIX_SIZE);
}

void ReadCurrentFile(const uint8_t* prefix) {
  ReadHeader(DotHeader, DOT_HEADER_BYTES, prefix);
  uint16_t size = HeaderWord(DotField::POOL_SIZE);
  // The file's pool replaces whatever the pool held; it is read straight
  // into the storage that the pool has adopted.
  PoolAdopt(static_cast<uint8_t*>(XMalloc(size)), size);
  if (size != 0) ReadExactly(Pool, size);
}

void ReadOldFile(const uint8_t* prefix) {
  ReadHeader(OldDotHeader, OLD_DOT_HEADER_BYTES, prefix);
  if (GetWord(OldDotHeader, OldFieldOffset(OldField::BLOCK_COUNT)) >= BLOCKS_WITH_VF_PATH) {
    ReadExactly(VfPathBlock, VF_PATH_BLOCK_BYTES);
  } else {
    // A file without the block has an empty VF_PATH.
    std::memset(VfPathBlock, 0, VF_PATH_BLOCK_BYTES);
  }
}

void WriteCurrentFile() {
  std::memcpy(DotHeader + FieldOffset(DotField::MAGIC), DOT_MAGIC_BYTES, sizeof DOT_MAGIC_BYTES);
  SetHeaderWord(DotField::VERSION, CURRENT_DOT_VERSION);
  SetHeaderWord(DotField::BLOCK_COUNT, 1);
  SetHeaderWord(DotField::HEADER_SIZE, DOT_HEADER_BYTES);
  SetHeaderWord(DotField::POOL_SIZE, PoolUsed);
  OutFile.Write(DotHeader, DOT_HEADER_BYTES);
  if (PoolUsed != 0) OutFile.Write(Pool, PoolUsed);
}

void WriteOldFile() {
  uint16_t blocks = VfPathBlock[0] != 0 ? BLOCKS_WITH_VF_PATH : 1;
  std::memcpy(OldDotHeader + OldFieldOffset(OldField::MAGIC), DOT_MAGIC_BYTES,
              sizeof DOT_MAGIC_BYTES);
  SetWord(OldDotHeader, OldFieldOffset(OldField::VERSION), OLD_DOT_VERSION);
  SetWord(OldDotHeader, OldFieldOffset(OldField::BLOCK_COUNT), blocks);
  OutFile.Write(OldDotHeader, OLD_DOT_HEADER_BYTES);
  if (blocks == BLOCKS_WITH_VF_PATH) OutFile.Write(VfPathBlock, VF_PATH_BLOCK_BYTES);
}

}  // namespace

void ReadDotFile() {
  // Read strictly forward, so that the input may be a pipe.
  uint8_t prefix[FILE_PREFIX_SIZE];
  ReadExactly(prefix, FILE_PREFIX_SIZE);
  if (std::memcmp(prefix, DOT_MAGIC_BYTES, sizeof DOT_MAGIC_BYTES) != 0) {
    Fatal(STATUS_INVALID_FILE, "Invalid DOT file header");
  }
  uint16_t version = GetWord(prefix, FieldOffset(DotField::VERSION));
  if (version == CURRENT_DOT_VERSION) {
    ReadCurrentFile(prefix);
  } else if (version == OLD_DOT_VERSION) {
    ReadOldFile(prefix);
  } else {
    Fatal(STATUS_INVALID_FILE, "Unsupported DOT file version");
  }
  FileVersion = version;
  CloseInput();
}

void WriteDotFile() {
  OpenOutput();
  if (OldFormat) {
    WriteOldFile();
  } else {
    WriteCurrentFile();
  }
  CloseOutput();
}

}  // namespace pincomp
