#ifndef PINCOMP_LSP_SERVER_H_
#define PINCOMP_LSP_SERVER_H_

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace pincomp::lsp {

/// What the server does with one message from the client.
struct Reply {
  std::vector<std::string> messages;  // the bodies to send, in order
  bool unparsable = false;            // the body was no JSON at all
};

/// The language server's state between messages: the open documents and
/// where the session stands. Each message is handled whole; nothing the
/// client sends ends the server except "exit".
class Server {
 public:
  /// Handles the body of one message.
  Reply Handle(const std::string& body);

  /// The reply to a header block that had no valid Content-Length.
  static std::string BadHeaderReply();

  /// True once "exit" came.
  bool Ended() const { return ended_; }
  /// The status the process ends with after "exit": 0 when "shutdown"
  /// came before it, 1 otherwise.
  int ExitStatus() const { return shutDown_ ? 0 : 1; }

 private:
  using Json = nlohmann::json;

  // A request's handler returns its result; a notification's returns
  // null, which is not sent. Either may throw `Json::exception` on params
  // of the wrong shape.
  using Handler = Json (Server::*)(const Json& params, Reply& reply);
  struct Method {
    const char* name;
    Handler handler;
  };
  static const Method kMethods[];
  // Runs the handler of `row` with `params` and puts its result, or the
  // error it ended with, into `reply` as the answer to `id` (none for a
  // notification, which gets no answer).
  void RunMethod(const Method& row, const Json& params, const Json* id, Reply& reply);

  Json Initialize(const Json& params, Reply& reply);
  Json Initialized(const Json& params, Reply& reply);
  Json Shutdown(const Json& params, Reply& reply);
  Json Exit(const Json& params, Reply& reply);
  Json DidOpen(const Json& params, Reply& reply);
  Json DidChange(const Json& params, Reply& reply);
  Json DidClose(const Json& params, Reply& reply);
  Json Hover(const Json& params, Reply& reply);
  Json Completion(const Json& params, Reply& reply);
  Json DocumentSymbol(const Json& params, Reply& reply);
  Json Definition(const Json& params, Reply& reply);
  Json CodeAction(const Json& params, Reply& reply);

  // The text of the document that `params` names; throws when it is not
  // open.
  const std::string& DocumentOf(const Json& params) const;

  // The diagnostics of the text `text` of the document `uri`, as they are
  // published.
  static Json DiagnosticsOf(const std::string& uri, const std::string& text);

  // Sends the diagnostics of the document `uri`.
  void Publish(const std::string& uri, Reply& reply) const;

  std::map<std::string, std::string> documents_;  // uri -> text
  bool initialized_ = false;
  bool shutDown_ = false;
  bool ended_ = false;
};

}  // namespace pincomp::lsp

#endif  // PINCOMP_LSP_SERVER_H_
