#ifndef PINCOMP_TESTS_LSP_LSP_CLIENT_H_
#define PINCOMP_TESTS_LSP_LSP_CLIENT_H_

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace pincomp::lsp::testing {

using Json = nlohmann::json;

/// `message` framed as a client sends it.
std::string Framed(const Json& message);

/// What one run of pincomp-lsp gave.
struct Session {
  int status = -1;             // the exit status, -1 when it did not exit
  std::string output;          // its standard output, byte for byte
  std::vector<Json> messages;  // the messages in `output`
  bool framingIntact = true;   // false when `output` was not all whole messages
};

/// Runs pincomp-lsp with `input` on its standard input (a pipe), written in
/// pieces of `piece` bytes with a pause between them (0: all at once), and
/// closed after the last; collects what the server writes until it ends.
Session RunServer(const std::string& input, size_t piece = 0);

/// The requests of a session that opens the one document `text`: initialize,
/// initialized, didOpen; `more` follows, then shutdown and exit.
std::string OpeningSession(const std::string& text, const std::vector<Json>& more = {});

/// The diagnostics of the last publishDiagnostics in `session`.
Json LastDiagnostics(const Session& session);

/// The diagnostics that the server publishes for `text` when it is opened.
Json DiagnosticsFor(const std::string& text);

/// The message of a request with `id`, method `method` and `params`.
Json Request(int id, const std::string& method, const Json& params = Json::object());
/// The message of a notification.
Json Notification(const std::string& method, const Json& params = Json::object());

/// The URI under which the sessions above open their document.
inline const std::string kUri = "file:///work/printer.txt";

}  // namespace pincomp::lsp::testing

#endif  // PINCOMP_TESTS_LSP_LSP_CLIENT_H_
