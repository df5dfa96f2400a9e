#ifndef PINCOMP_LSP_FRAMING_H_
#define PINCOMP_LSP_FRAMING_H_

#include <cstddef>
#include <string>

#include "pincomp/pincomp.h"

namespace pincomp::lsp {

/// The messages of a client's byte stream, each a header block with its
/// Content-Length and then that many bytes of body. Bytes arrive in pieces
/// of any size: a message may be split over reads, or several may come in
/// one.
class MessageReader {
 public:
  explicit MessageReader(Reader& in) : in_(in) {}

  enum class Got {
    MESSAGE,     // `body` holds the next message
    BAD_HEADER,  // a header block without a valid Content-Length was skipped
    END,         // the input has ended (or failed)
  };

  /// Reads the next message into `body`. After a bad header block the
  /// reader goes on at the next "Content-Length:" header it finds.
  Got Next(std::string* body);

  /// Takes back the bytes of `body` from the first "Content-Length:" header
  /// in it on, to be read again: for a body that did not parse because its
  /// Content-Length was too large and it swallowed the next message, or the
  /// first bytes of its header (a body that ends in "Content-Le").
  void Recover(const std::string& body);

 private:
  // Reads more bytes onto `pending_`; false at the end of the input.
  bool Fill();

  Reader& in_;
  bool resync_ = false;  // after a bad header: skipping to the next "Content-Length:"
  std::string pending_;
  size_t start_ = 0;  // where the unread bytes of `pending_` begin
};

/// `body` with its header block, as a message is sent.
std::string Frame(const std::string& body);

}  // namespace pincomp::lsp

#endif  // PINCOMP_LSP_FRAMING_H_
