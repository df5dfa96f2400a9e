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

constexpr uint8_t DOT_MAGIC_BYTES[4] = {'D', 'O', 'T', 0};

// Both layouts begin with the magic and the version word, so this much tells
// which layout the rest of the file has.
constexpr size_t FILE_PREFIX_SIZE = 8;

// The block count of an old header, and the value that says the VF_PATH
// block follows it.
constexpr size_t OLD_BLOCK_COUNT = 6;
constexpr uint16_t BLOCKS_WITH_VF_PATH = 2;

// Reads exactly `count` bytes into `buffer`; a short read is a failed read.
void ReadExactly(void* buffer, size_t count) {
  if (InFile.Read(buffer, count) != count) {
    Fatal(204, "Cannot read input file `%s'", InputName.c_str());
  }
}

// Reads the rest of a header whose first bytes have been read already.
void ReadHeader(uint8_t* image, size_t size, const uint8_t* prefix) {
  std::memcpy(image, prefix, FILE_PREFIX_SIZE);
  ReadExactly(image + FILE_PREFIX_SIZE, size - FILE_PREFIX_SIZE);
}

void ReadCurrentFile(const uint8_t* prefix) {
  ReadHeader(DotHeader, DOT_HEADER_SIZE, prefix);
  uint16_t size = GetWord(DotHeader, DOT_POOL_SIZE);
  // The file's pool replaces whatever the pool held.
  PoolReset();
  Pool = static_cast<uint8_t*>(XMalloc(size));
  PoolUsed = size;
  PoolCapacity = size;
  if (size != 0) ReadExactly(Pool, size);
}

void ReadOldFile(const uint8_t* prefix) {
  ReadHeader(OldDotHeader, OLD_DOT_HEADER_SIZE, prefix);
  if (GetWord(OldDotHeader, OLD_BLOCK_COUNT) >= BLOCKS_WITH_VF_PATH) {
    ReadExactly(VfPathBlock, VF_PATH_BLOCK_SIZE);
  } else {
    // A file without the block has an empty VF_PATH.
    std::memset(VfPathBlock, 0, VF_PATH_BLOCK_SIZE);
  }
}

void WriteCurrentFile() {
  std::memcpy(DotHeader + DOT_MAGIC, DOT_MAGIC_BYTES, sizeof DOT_MAGIC_BYTES);
  SetWord(DotHeader, DOT_VERSION_FIELD, DOT_VERSION);
  SetWord(DotHeader, DOT_BLOCK_COUNT, 1);
  SetWord(DotHeader, DOT_HEADER_SIZE_FIELD, DOT_HEADER_SIZE);
  SetWord(DotHeader, DOT_POOL_SIZE, PoolUsed);
  OutFile.Write(DotHeader, DOT_HEADER_SIZE);
  if (PoolUsed != 0) OutFile.Write(Pool, PoolUsed);
}

void WriteOldFile() {
  uint16_t blocks = VfPathBlock[0] != 0 ? BLOCKS_WITH_VF_PATH : 1;
  std::memcpy(OldDotHeader + DOT_MAGIC, DOT_MAGIC_BYTES, sizeof DOT_MAGIC_BYTES);
  SetWord(OldDotHeader, DOT_VERSION_FIELD, OLD_DOT_VERSION);
  SetWord(OldDotHeader, OLD_BLOCK_COUNT, blocks);
  OutFile.Write(OldDotHeader, OLD_DOT_HEADER_SIZE);
  if (blocks == BLOCKS_WITH_VF_PATH) OutFile.Write(VfPathBlock, VF_PATH_BLOCK_SIZE);
}

}  // namespace

void ReadDotFile() {
  // Read strictly forward, so that the input may be a pipe.
  uint8_t prefix[FILE_PREFIX_SIZE];
  ReadExactly(prefix, FILE_PREFIX_SIZE);
  if (std::memcmp(prefix, DOT_MAGIC_BYTES, sizeof DOT_MAGIC_BYTES) != 0) {
    Fatal(205, "Invalid DOT file header");
  }
  uint16_t version = GetWord(prefix, DOT_VERSION_FIELD);
  if (version == DOT_VERSION) {
    ReadCurrentFile(prefix);
  } else if (version == OLD_DOT_VERSION) {
    ReadOldFile(prefix);
  } else {
    Fatal(205, "Unsupported DOT file version");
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
