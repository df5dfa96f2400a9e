#ifndef PINCOMP_TESTS_DOT_IMAGE_H_
#define PINCOMP_TESTS_DOT_IMAGE_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "code_bytes.h"
#include "model/dot_header.h"
#include "model/old_layout.h"
#include "model/param_image.h"

namespace pincomp::testing {

/// The little-endian bytes of a 16-bit word.
inline std::string WordBytes(uint32_t value) {
  return {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
}

/// The bytes with which every parameter file begins, in both layouts: the
/// magic, then the version and block-count words.
inline std::string FilePrefix(uint16_t version, uint16_t blockCount) {
  return std::string("DOT\0", 4) + WordBytes(version) + WordBytes(blockCount);
}

/// `size` bytes, byte i holding i * step + first (mod 256), so that a byte
/// that is moved, dropped or cleared is told apart from its neighbours.
inline std::string NumberedBytes(size_t size, unsigned step, unsigned first) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * step + first);
  return bytes;
}

/// A current-format file whose header bytes are all numbered but the fixed
/// words, which hold `blockCount`, `headerSize` and `poolSize`; then `pool`,
/// whatever `poolSize` says.
inline std::string NumberedCurrentFile(uint16_t poolSize, const std::string& pool,
                                       uint16_t blockCount = 1,
                                       uint16_t headerSize = DOT_HEADER_BYTES) {
  std::string file = NumberedBytes(DOT_HEADER_BYTES, 7, 1);
  file.replace(0, 8, FilePrefix(CURRENT_DOT_VERSION, blockCount));
  file.replace(FieldOffset(DotField::HEADER_SIZE), 2, WordBytes(headerSize));
  file.replace(FieldOffset(DotField::POOL_SIZE), 2, WordBytes(poolSize));
  return file + pool;
}

/// An old-format file whose header bytes are all numbered but the fixed
/// words, which hold `blockCount`; then `rest` (the VF_PATH block and
/// whatever follows it).
inline std::string NumberedOldFile(uint16_t blockCount, const std::string& rest = "") {
  std::string file = NumberedBytes(OLD_DOT_HEADER_BYTES, 13, 5);
  file.replace(0, 8, FilePrefix(OLD_DOT_VERSION, blockCount));
  return file + rest;
}

/// A current-format parameter file built by hand: header fields set by
/// name, pool entries appended in the order in which they are made.
class DotImage {
 public:
  DotImage& Word(DotField field, uint16_t value) { return Put(FieldOffset(field), value, 2); }
  DotImage& Long(DotField field, uint32_t value) { return Put(FieldOffset(field), value, 4); }
  /// A text and its zero byte.
  DotImage& Text(DotField field, const std::string& text) { return Entry(field, text + '\0'); }
  /// A code sequence and its END.
  DotImage& Code(DotField field, const std::string& code) { return Entry(field, code + '\0'); }
  DotImage& Code(DotField field, const CodeBytes& code) { return Code(field, code.Text()); }
  /// Any bytes as the field's pool entry, without adding an end.
  DotImage& Entry(DotField field, const std::string& bytes) {
    Ref(field, static_cast<uint16_t>(bytes.size()), static_cast<uint16_t>(pool_.size()));
    pool_ += bytes;
    return *this;
  }
  /// A PoolRef of any length and offset.
  DotImage& Ref(DotField field, uint16_t length, uint16_t offset) {
    Put(FieldOffset(field), length, 2);
    return Put(FieldOffset(field) + 2, offset, 2);
  }
  /// Bytes appended to the pool that no field refers to.
  DotImage& Pool(const std::string& bytes) {
    pool_ += bytes;
    return *this;
  }

  /// The file: the header with its fixed words, then the pool.
  std::string Bytes() const {
    DotImage file = *this;
    file.header_.replace(0, 8, FilePrefix(CURRENT_DOT_VERSION, 1));
    file.Word(DotField::HEADER_SIZE, DOT_HEADER_BYTES);
    file.Word(DotField::POOL_SIZE, static_cast<uint16_t>(pool_.size()));
    return file.header_ + pool_;
  }

  /// The file as an image in memory: its header, with the fixed words, and
  /// its pool.
  ParamImage Image() const {
    ParamImage image;
    const std::string file = Bytes();
    std::copy_n(file.begin(), DOT_HEADER_BYTES, image.header.bytes.begin());
    if (!pool_.empty()) image.pool.Append(pool_.data(), static_cast<uint16_t>(pool_.size()));
    return image;
  }

 private:
  DotImage& Put(size_t offset, uint32_t value, int width) {
    for (int i = 0; i < width; ++i) header_[offset + i] = static_cast<char>(value >> (8 * i));
    return *this;
  }

  std::string header_ = std::string(DOT_HEADER_BYTES, '\0');
  std::string pool_;
};

/// An old-format parameter file built by hand.
class OldDotImage {
 public:
  OldDotImage& Word(OldField field, uint16_t value) {
    return Put(OldFieldOffset(field), WordBytes(value));
  }
  /// Any bytes at the start of a field (a text with its zero byte, code).
  OldDotImage& Field(OldField field, const std::string& bytes) {
    if (field == OldField::VF_PATH) {
      vf_path_.replace(0, bytes.size(), bytes);
      return *this;
    }
    return Put(OldFieldOffset(field), bytes);
  }
  OldDotImage& Code(OldField field, const CodeBytes& code) { return Field(field, code.Text()); }

  /// The file: the header with its fixed words, and the VF_PATH block when
  /// `blockCount` is 2 or more.
  std::string Bytes(uint16_t blockCount = 1) const {
    std::string header = header_;
    header.replace(0, 8, FilePrefix(OLD_DOT_VERSION, blockCount));
    return blockCount >= 2 ? header + vf_path_ : header;
  }

  /// The file as an image in memory: its header, and the VF_PATH block when
  /// `blockCount` is 2 or more (else an empty one).
  ParamImage Image(uint16_t blockCount = 1) const {
    ParamImage image;
    image.version = OLD_DOT_VERSION;
    const std::string file = Bytes(blockCount);
    std::copy_n(file.begin(), OLD_DOT_HEADER_BYTES, image.old.header.begin());
    if (blockCount >= 2) {
      std::copy_n(vf_path_.begin(), VF_PATH_BLOCK_BYTES, image.old.vfPath.begin());
    }
    return image;
  }

 private:
  OldDotImage& Put(size_t offset, const std::string& bytes) {
    header_.replace(offset, bytes.size(), bytes);
    return *this;
  }

  std::string header_ = std::string(OLD_DOT_HEADER_BYTES, '\0');
  std::string vf_path_ = std::string(VF_PATH_BLOCK_BYTES, '\0');
};

}  // namespace pincomp::testing

#endif  // PINCOMP_TESTS_DOT_IMAGE_H_
