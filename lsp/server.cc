#include "server.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "diagnostics.h"
#include "language_help.h"
#include "pincomp/pincomp.h"
#include "positions.h"
#include "quick_fixes.h"

namespace pincomp::lsp {
namespace {

using Json = nlohmann::json;

// The protocol's error codes.
constexpr int kParseError = -32700;
constexpr int kInvalidRequest = -32600;
constexpr int kMethodNotFound = -32601;
constexpr int kInvalidParams = -32602;
constexpr int kInternalError = -32603;
constexpr int kServerNotInitialized = -32002;

// No message of the protocol nests deeper than a few levels. A deeper body
// is refused before it is parsed, as a parser with a depth limit does:
// taking it apart would need one level of recursion for each of its levels.
constexpr size_t kDeepestNesting = 64;

// Whether the arrays and objects of `body` nest deeper than
// `kDeepestNesting`, counting the brackets outside its strings.
bool NestsTooDeep(std::string_view body) {
  size_t depth = 0;
  bool inString = false;
  for (size_t i = 0; i < body.size(); ++i) {
    const char c = body[i];
    if (inString) {
      if (c == '\\') {
        ++i;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kDeepestNesting) return true;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return false;
}

// The protocol's DiagnosticSeverity.Error and TextDocumentSyncKind.Full.
constexpr int kSeverityError = 1;
constexpr int kSyncFull = 1;

// The text of a message. A document's bytes need not be UTF-8 (a word that
// a message quotes may be cut inside a character): such bytes are sent as
// U+FFFD rather than refused.
std::string Dump(const Json& message) {
  // The -1 writes the message without line breaks or indentation, and the false leaves valid
  // non-ASCII characters unescaped. The default error handler would throw at the first byte that
  // is not UTF-8.
  return message.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// `id` is null where the request's own id could not be read, as JSON-RPC asks.
std::string ErrorReply(const Json& id, int code, const std::string& message) {
  return Dump({{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", message}}}});
}

Json PositionOf(const TextLines& lines, size_t line, size_t byte) {
  // In a line that starts with a two-byte character, byte 2 becomes character 1.
  return {{"line", line}, {"character", lines.Column(line, byte)}};
}

// The protocol's SymbolKind.Field.
constexpr int kSymbolField = 8;

Json RangeOf(const TextLines& lines, const Span& span) {
  return {{"start", PositionOf(lines, span.line, span.begin)},
          {"end", PositionOf(lines, span.line, span.end)}};
}

// The line and character of the protocol position `position`, each a whole
// number from 0 (a number written as a float, say 1e300, is none); throws
// otherwise.
std::pair<size_t, size_t> LineAndCharacter(const Json& position) {
  const Json& line = position.at("line");
  const Json& character = position.at("character");
  if (!line.is_number_unsigned() || !character.is_number_unsigned()) {
    throw std::invalid_argument("a position's line and character are numbers from 0");
  }
  return {line.get<size_t>(), character.get<size_t>()};
}

// The place in `lines` of the protocol position `position`.
Place PlaceOf(const TextLines& lines, const Json& position) {
  const auto [line, character] = LineAndCharacter(position);
  return {line, lines.Byte(line, character)};
}

// Applies one change of didChange: the whole text, or a range replaced.
void ApplyChange(std::string& text, const Json& change) {
  const std::string& replacement = change.at("text").get_ref<const std::string&>();
  if (!change.contains("range")) {
    text = replacement;
    return;
  }
  const TextLines lines(text);
  auto offset = [&](const Json& position) {
    const auto [line, character] = LineAndCharacter(position);
    if (line >= lines.Count()) return text.size();
    const std::string_view content = lines.Line(line);
    return static_cast<size_t>(content.data() - text.data()) + lines.Byte(line, character);
  };
  const Json& range = change.at("range");
  const size_t begin = offset(range.at("start"));
  const size_t end = std::max(begin, offset(range.at("end")));
  // A range that ends at a line's end takes its CR LF only when it goes on
  // into the next line, which `offset` gives as that line's start.
  text.replace(begin, end - begin, replacement);
}

}  // namespace

// The dispatcher: one row a method.
// clang-format off
const Server::Method Server::kMethods[] = {
    {"initialize",              &Server::Initialize},
    {"initialized",             &Server::Initialized},
    {"shutdown",                &Server::Shutdown},
    {"exit",                    &Server::Exit},
    {"textDocument/didOpen",    &Server::DidOpen},
    {"textDocument/didChange",  &Server::DidChange},
    {"textDocument/didClose",   &Server::DidClose},
    {"textDocument/hover",      &Server::Hover},
    {"textDocument/completion", &Server::Completion},
    {"textDocument/documentSymbol", &Server::DocumentSymbol},
    {"textDocument/definition", &Server::Definition},
    {"textDocument/codeAction", &Server::CodeAction},
};
// clang-format on

std::string Server::BadHeaderReply() {
  return ErrorReply(nullptr, kParseError, "Parse error: a header without a valid Content-Length");
}

Reply Server::Handle(const std::string& body) {
  Reply reply;
  // A NUL byte is no part of any JSON text, but the parser takes it for the
  // end of its input: "{...}\0junk" would pass as "{...}".
  const bool oneValue = body.find('\0') == std::string::npos && !NestsTooDeep(body);
  Json message = oneValue ? Json::parse(body, nullptr, false) : Json(Json::value_t::discarded);
  if (message.is_discarded()) {
    reply.unparsable = true;
    reply.messages.push_back(ErrorReply(nullptr, kParseError, "Parse error"));
    return reply;
  }
  if (!message.is_object()) {
    reply.messages.push_back(ErrorReply(nullptr, kInvalidRequest, "Invalid request"));
    return reply;
  }
  const bool hasId = message.contains("id");
  Json id = hasId ? message["id"] : Json();
  if (hasId && !id.is_number_integer() && !id.is_string()) {
    reply.messages.push_back(ErrorReply(nullptr, kInvalidRequest, "Invalid request: bad id"));
    return reply;
  }
  const auto method = message.find("method");
  if (method == message.end() || !method->is_string()) {
    // A response to a request of ours (the server sends none) or junk.
    if (hasId && !message.contains("result") && !message.contains("error")) {
      reply.messages.push_back(ErrorReply(id, kInvalidRequest, "Invalid request: no method"));
    }
    return reply;
  }
  const std::string& name = method->get_ref<const std::string&>();
  const Method* row = nullptr;
  for (const Method& candidate : kMethods) {
    if (name == candidate.name) row = &candidate;
  }
  if (row == nullptr) {
    if (hasId) reply.messages.push_back(ErrorReply(id, kMethodNotFound, "Unknown method " + name));
    return reply;
  }
  if (!initialized_ && name != "initialize" && name != "exit") {
    if (hasId) {
      reply.messages.push_back(ErrorReply(id, kServerNotInitialized, "Server not initialized"));
    }
    return reply;
  }
  if (shutDown_ && name != "exit") {
    if (hasId) reply.messages.push_back(ErrorReply(id, kInvalidRequest, "Server is shut down"));
    return reply;
  }
  RunMethod(*row, message.contains("params") ? message["params"] : Json::object(),
            hasId ? &id : nullptr, reply);
  return reply;
}

void Server::RunMethod(const Method& row, const Json& params, const Json* id, Reply& reply) {
  const Json none;
  const Json& to = id != nullptr ? *id : none;
  std::string answer;
  try {
    Json result = (this->*row.handler)(params, reply);
    if (id != nullptr) answer = Dump({{"jsonrpc", "2.0"}, {"id", to}, {"result", result}});
  } catch (const std::invalid_argument& error) {
    answer = ErrorReply(to, kInvalidParams, std::string("Invalid params: ") + error.what());
  } catch (const Json::exception& error) {
    answer = ErrorReply(to, kInvalidParams, std::string("Invalid params: ") + error.what());
  } catch (const std::exception& error) {
    answer = ErrorReply(to, kInternalError, error.what());
  }
  // A notification (no id) gets no answer, whatever became of it.
  if (id != nullptr) reply.messages.push_back(std::move(answer));
}

Json Server::Initialize(const Json&, Reply&) {
  initialized_ = true;
  return {{"capabilities",
           {{"textDocumentSync", {{"openClose", true}, {"change", kSyncFull}}},
            {"positionEncoding", "utf-16"},
            {"hoverProvider", true},
            {"completionProvider", {{"triggerCharacters", Json::array({"=", " "})}}},
            {"documentSymbolProvider", true},
            {"definitionProvider", true},
            {"codeActionProvider", {{"codeActionKinds", Json::array({"quickfix"})}}}}},
          {"serverInfo", {{"name", "pincomp-lsp"}, {"version", LibraryVersion()}}}};
}

Json Server::Initialized(const Json&, Reply&) {
  return nullptr;
}

Json Server::Shutdown(const Json&, Reply&) {
  // From the next message on, Handle runs nothing but "exit".
  shutDown_ = true;
  return nullptr;
}

Json Server::Exit(const Json&, Reply&) {
  // The main loop tests this after each message and then leaves with the exit status.
  ended_ = true;
  return nullptr;
}

Json Server::DidOpen(const Json& params, Reply& reply) {
  const Json& document = params.at("textDocument");
  const std::string uri = document.at("uri").get<std::string>();
  // The right side is evaluated first, so a missing text throws before an entry is made for the
  // URI. Opening a URI again replaces its text.
  documents_[uri] = document.at("text").get<std::string>();
  Publish(uri, reply);
  return nullptr;
}

Json Server::DidChange(const Json& params, Reply& reply) {
  const std::string uri = params.at("textDocument").at("uri").get<std::string>();
  const auto document = documents_.find(uri);
  // A change to a document that is not open is passed over without an error.
  if (document == documents_.end()) return nullptr;
  // Applied to a copy, so that a bad change leaves the document whole.
  std::string text = document->second;
  // Applied in order, each to the result of the one before.
  for (const Json& change : params.at("contentChanges")) ApplyChange(text, change);
  document->second = std::move(text);
  Publish(uri, reply);
  return nullptr;
}

Json Server::DidClose(const Json& params, Reply& reply) {
  const std::string uri = params.at("textDocument").at("uri").get<std::string>();
  // The empty list clears the marks that the client still shows; a URI that was not open has none
  // to clear.
  if (documents_.erase(uri) > 0) {
    reply.messages.push_back(Dump({{"jsonrpc", "2.0"},
                                   {"method", "textDocument/publishDiagnostics"},
                                   {"params", {{"uri", uri}, {"diagnostics", Json::array()}}}}));
  }
  return nullptr;
}

// The reference points into the stored documents and holds until that document is changed or
// closed. Handlers therefore use it only within their call. The exception reaches the client as
// invalid params.
const std::string& Server::DocumentOf(const Json& params) const {
  const std::string uri = params.at("textDocument").at("uri").get<std::string>();
  const auto document = documents_.find(uri);
  if (document == documents_.end()) throw std::invalid_argument("the document is not open");
  return document->second;
}

Json Server::Hover(const Json& params, Reply&) {
  const std::string& text = DocumentOf(params);
  const TextLines lines(text);
  const std::optional<HoverText> hover = HoverAt(text, PlaceOf(lines, params.at("position")));
  // Null is the protocol's answer for nothing to show.
  if (!hover) return nullptr;
  return {{"contents", {{"kind", "markdown"}, {"value", hover->markdown}}},
          {"range", RangeOf(lines, hover->span)}};
}

Json Server::Completion(const Json& params, Reply&) {
  const std::string& text = DocumentOf(params);
  const TextLines lines(text);
  // Made an array from the start, so that no proposals gives [] and not null.
  Json items = Json::array();
  for (const Proposal& proposal : CompletionsAt(text, PlaceOf(lines, params.at("position")))) {
    items.push_back({{"label", proposal.label},
                     {"detail", proposal.detail},
                     {"kind", proposal.kind},
                     {"sortText", proposal.sortText}});
  }
  // "isIncomplete" false says that the list is whole, so the client can narrow it during typing
  // without asking again.
  return {{"isIncomplete", false}, {"items", items}};
}

Json Server::DocumentSymbol(const Json& params, Reply&) {
  const std::string& text = DocumentOf(params);
  const TextLines lines(text);
  Json symbols = Json::array();
  for (const Symbol& symbol : SymbolsOf(text)) {
    // The outline range runs from the start of the first line to the end of the last. It has to
    // contain the selection range, here the name.
    const Span whole = {symbol.lastLine, 0, lines.Line(symbol.lastLine).size()};
    symbols.push_back({{"name", symbol.name},
                       {"kind", kSymbolField},
                       {"range",
                        {{"start", PositionOf(lines, symbol.firstLine, 0)},
                         {"end", PositionOf(lines, whole.line, whole.end)}}},
                       {"selectionRange", RangeOf(lines, symbol.nameSpan)}});
  }
  return symbols;
}

Json Server::Definition(const Json& params, Reply&) {
  const std::string& text = DocumentOf(params);
  const TextLines lines(text);
  const std::optional<Span> first = DefinitionAt(text, PlaceOf(lines, params.at("position")));
  if (!first) return nullptr;
  // Both declarations are in one document, so the request's own URI is returned.
  return {{"uri", params.at("textDocument").at("uri")}, {"range", RangeOf(lines, *first)}};
}

Json Server::DiagnosticsOf(const std::string& uri, const std::string& text) {
  const TextLines lines(text);
  Json diagnostics = Json::array();
  for (const Finding& finding : FindingsOf(text)) {
    diagnostics.push_back({{"range",
                            {{"start", PositionOf(lines, finding.line, finding.begin)},
                             {"end", PositionOf(lines, finding.line, finding.end)}}},
                           {"severity", kSeverityError},
                           {"source", "pincomp"},
                           {"message", finding.message}});
  }
  // An error that c finds in no line of the text (the TYPE's requirements,
  // all declarations read) stands on the first line; the places it arose
  // from go with it: each declaration missing or forbidden, as its own
  // diagnostic has it, and the declaration it names where the text has it.
  ParamFile file;
  const Diagnostic diagnostic = Compile(text, file, {}, CaseMap::User());
  if (diagnostic.ok() || diagnostic.line > 0 || diagnostics.empty()) return diagnostics;
  Json related = Json::array();
  for (size_t i = 0; i + 1 < diagnostics.size(); ++i) {
    related.push_back({{"location", {{"uri", uri}, {"range", diagnostics[i]["range"]}}},
                       {"message", diagnostics[i]["message"]}});
  }
  for (const DeclarationSite& site : DeclarationSites(text)) {
    if (diagnostic.declaration.empty() || site.name != diagnostic.declaration) continue;
    const Span name = {static_cast<size_t>(site.line - 1), site.nameBegin, site.nameEnd};
    related.push_back({{"location", {{"uri", uri}, {"range", RangeOf(lines, name)}}},
                       {"message", "in " + site.name}});
    break;
  }
  if (!related.empty()) diagnostics.back()["relatedInformation"] = related;
  return diagnostics;
}

void Server::Publish(const std::string& uri, Reply& reply) const {
  reply.messages.push_back(
      Dump({{"jsonrpc", "2.0"},
            {"method", "textDocument/publishDiagnostics"},
            {"params", {{"uri", uri}, {"diagnostics", DiagnosticsOf(uri, documents_.at(uri))}}}}));
}

Json Server::CodeAction(const Json& params, Reply&) {
  const std::string& text = DocumentOf(params);
  const std::string& uri = params.at("textDocument").at("uri").get_ref<const std::string&>();
  const TextLines lines(text);
  const size_t firstLine = LineAndCharacter(params.at("range").at("start")).first;
  const size_t lastLine = LineAndCharacter(params.at("range").at("end")).first;
  Json actions = Json::array();
  // A client that asks for other kinds only gets none.
  const Json context = params.value("context", Json::object());
  if (context.contains("only")) {
    const Json& only = context.at("only");
    if (!only.is_array() || std::find(only.begin(), only.end(), "quickfix") == only.end()) {
      return actions;
    }
  }
  const Json diagnostics = DiagnosticsOf(uri, text);
  for (const QuickFix& fix : QuickFixesOf(text)) {
    if (fix.finding >= diagnostics.size()) continue;
    const Json& diagnostic = diagnostics[fix.finding];
    // The mends of the errors on the lines asked about.
    const size_t line = diagnostic["range"]["start"]["line"].get<size_t>();
    if (line < firstLine || line > lastLine) continue;
    Json edits = Json::array();
    for (const Edit& edit : fix.edits) {
      edits.push_back({{"range",
                        {{"start", PositionOf(lines, edit.line, edit.begin)},
                         {"end", PositionOf(lines, edit.endLine, edit.end)}}},
                       {"newText", edit.text}});
    }
    actions.push_back({{"title", fix.title},
                       {"kind", "quickfix"},
                       {"diagnostics", Json::array({diagnostic})},
                       {"isPreferred", fix.preferred},
                       {"edit", {{"changes", {{uri, edits}}}}}});
  }
  return actions;
}

}  // namespace pincomp::lsp
