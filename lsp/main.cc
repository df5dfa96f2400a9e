// pincomp-lsp: the language server for printer descriptions. It speaks the
// Language Server Protocol over its standard input and output, and reports
// on the open texts what command c reports.

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "framing.h"
#include "pincomp/pincomp.h"
#include "server.h"

namespace {

class StandardInput : public pincomp::Reader {
 public:
  long Read(void* buffer, size_t size) override {
    for (;;) {
      const ssize_t got = read(STDIN_FILENO, buffer, size);
      if (got >= 0 || errno != EINTR) return static_cast<long>(got);
    }
  }
};

// Writes all of `bytes`; false when standard output is gone.
bool WriteAll(const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t wrote = write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    done += static_cast<size_t>(wrote);
  }
  return true;
}

}  // namespace

int main() {
  StandardInput input;
  pincomp::lsp::MessageReader reader(input);
  pincomp::lsp::Server server;
  std::string body;
  for (;;) {
    const auto got = reader.Next(&body);
    if (got == pincomp::lsp::MessageReader::Got::END) break;
    if (got == pincomp::lsp::MessageReader::Got::BAD_HEADER) {
      if (!WriteAll(pincomp::lsp::Frame(pincomp::lsp::Server::BadHeaderReply()))) return 1;
      continue;
    }
    const pincomp::lsp::Reply reply = server.Handle(body);
    for (const std::string& message : reply.messages) {
      if (!WriteAll(pincomp::lsp::Frame(message))) return 1;
    }
    if (reply.unparsable) reader.Recover(body);
    if (server.Ended()) return server.ExitStatus();
  }
  // The client went away without "exit".
  return 1;
}
