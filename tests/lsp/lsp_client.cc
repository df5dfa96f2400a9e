/*
 * Runs the server binary as a child process on input prepared in advance and turns what it writes
 * back into JSON. The builders only make bytes, so a session is fixed before the server starts and
 * no request can depend on an earlier reply. In RunServer a thread feeds one pipe while the caller
 * drains the other to its end; then the child is reaped and its output is split into messages.
 */
#include "lsp/lsp_client.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>

namespace pincomp::lsp::testing {

std::string Framed(const Json& message) {
  const std::string body = message.dump();
  return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

Json Request(int id, const std::string& method, const Json& params) {
  return {{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", params}};
}

Json Notification(const std::string& method, const Json& params) {
  return {{"jsonrpc", "2.0"}, {"method", method}, {"params", params}};
}

namespace {

// Splits `output` into the bodies of its messages.
std::vector<Json> Messages(const std::string& output, bool* intact) {
  std::vector<Json> messages;
  size_t at = 0;
  while (at < output.size()) {
    const std::string header = "Content-Length: ";
    const size_t end = output.find("\r\n\r\n", at);
    if (output.compare(at, header.size(), header) != 0 || end == std::string::npos) {
      *intact = false;
      return messages;
    }
    const size_t length = std::stoul(output.substr(at + header.size(), end - at - header.size()));
    if (end + 4 + length > output.size()) {
      *intact = false;
      return messages;
    }
    // With exceptions off, a body that is no JSON becomes a discarded value in the list; it does
    // not count as broken framing.
    messages.push_back(Json::parse(output.substr(end + 4, length), nullptr, false));
    at = end + 4 + length;
  }
  return messages;
}

}  // namespace

Session RunServer(const std::string& input, size_t piece) {
  int to_server[2];
  int from_server[2];
  if (pipe(to_server) != 0 || pipe(from_server) != 0) std::abort();
  const pid_t child = fork();
  if (child == 0) {
    dup2(to_server[0], 0);
    dup2(from_server[1], 1);
    // The child must drop its own copy of the writing end, or it would never see its input end.
    close(to_server[1]);
    close(from_server[0]);
    execl(PINCOMP_LSP_BINARY, PINCOMP_LSP_BINARY, static_cast<char*>(nullptr));
    _exit(127);
  }
  // Likewise, the read loop below ends only once no writing end of from_server is left open here.
  close(to_server[0]);
  close(from_server[1]);
  // A server that stopped reading must not block the writer forever.
  signal(SIGPIPE, SIG_IGN);
  // Writing needs its own thread: with input larger than a pipe's buffer, the server could block
  // on its output while this side blocks on its input.
  std::thread writer([&] {
    size_t done = 0;
    const size_t step = piece == 0 ? input.size() : piece;
    while (done < input.size()) {
      const size_t count = std::min(step, input.size() - done);
      const ssize_t wrote = write(to_server[1], input.data() + done, count);
      if (wrote <= 0) break;
      done += static_cast<size_t>(wrote);
      if (piece != 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    close(to_server[1]);
  });
  Session session;
  char buffer[65536];
  for (;;) {
    const ssize_t got = read(from_server[0], buffer, sizeof buffer);
    if (got <= 0) break;
    session.output.append(buffer, static_cast<size_t>(got));
  }
  close(from_server[0]);
  writer.join();
  int status = 0;
  waitpid(child, &status, 0);
  // A server killed by a signal keeps the status -1.
  if (WIFEXITED(status)) session.status = WEXITSTATUS(status);
  session.messages = Messages(session.output, &session.framingIntact);
  return session;
}

std::string OpeningSession(const std::string& text, const std::vector<Json>& more) {
  std::string input = Framed(Request(1, "initialize", {{"capabilities", Json::object()}}));
  input += Framed(Notification("initialized"));
  input += Framed(
      Notification("textDocument/didOpen",
                   {{"textDocument",
                     {{"uri", kUri}, {"languageId", "pincomp"}, {"version", 1}, {"text", text}}}}));
  for (const Json& message : more) input += Framed(message);
  input += Framed(Request(99, "shutdown"));
  input += Framed(Notification("exit"));
  return input;
}

Json LastDiagnostics(const Session& session) {
  // Stays null if nothing was published, which differs from the empty array of a clean document.
  Json diagnostics;
  for (const Json& message : session.messages) {
    if (message.value("method", "") == "textDocument/publishDiagnostics") {
      diagnostics = message["params"]["diagnostics"];
    }
  }
  return diagnostics;
}

Json DiagnosticsFor(const std::string& text) {
  return LastDiagnostics(RunServer(OpeningSession(text)));
}

}  // namespace pincomp::lsp::testing
