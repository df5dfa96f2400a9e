// pincomp-lsp through the binary, as an editor drives it: whole transcripts
// of a session, the framing over a real pipe, what it answers to malformed
// messages, and its diagnostics against command c's on the examples.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "lsp/lsp_client.h"

namespace pincomp::lsp::testing {
namespace {

namespace fs = std::filesystem;

// Reads in binary mode, so the bytes reach the server and the compiler with their line ends
// unchanged. A file that cannot be opened gives an empty string, not an error.
std::string ReadExample(const std::string& name) {
  std::ifstream in(std::string(PINCOMP_EXAMPLES_DIR) + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// What `pincomp -q -c` writes to standard error for `description`.
std::string CompileMessages(const std::string& description) {
  // The process number in the name keeps test processes that run at the same time out of each
  // other's files. Calls within one process follow one another and may share the name, as each
  // removes the directory at its end.
  const fs::path dir = fs::temp_directory_path() / ("pincomp-lsp-" + std::to_string(getpid()));
  fs::create_directories(dir);
  // The stream is a temporary, destroyed at the end of this statement; the file is therefore
  // flushed and closed before the command below reads it.
  std::ofstream(dir / "desc.txt", std::ios::binary) << description;
  const std::string command = std::string(PINCOMP_BINARY) + " -q -c " +
                              (dir / "desc.txt").string() + " " + (dir / "desc").string() + " 2>&1";
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    // fread may return fewer bytes than asked for, so only `got` bytes are appended; the loop ends
    // at 0. pclose then waits for the command to end, and only after that is its directory
    // removed.
    for (size_t got; (got = fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, got);
    pclose(pipe);
  }
  fs::remove_all(dir);
  return output;
}

// The diagnostics as c prints its messages, one "*** " line each, with the
// line (from 1) and columns of each range.
std::string Printed(const Json& diagnostics, std::string* places = nullptr) {
  std::string text;
  for (const Json& diagnostic : diagnostics) {
    // The prefix and the line end are those of the command's own output, so the result can be
    // compared with CompileMessages as one string.
    text += "*** " + diagnostic["message"].get<std::string>() + "\n";
    // The two line numbers of a place have different bases: the start line is raised by 1, as in
    // the compiler's messages, while the end line stays as the protocol gives it, from 0. So
    // `3:1-2:8` lies within one line, the third, from column 1 up to but not including column 8.
    if (places != nullptr) {
      const Json& range = diagnostic["range"];
      *places += std::to_string(range["start"]["line"].get<int>() + 1) + ":" +
                 range["start"]["character"].dump() + "-" + range["end"]["line"].dump() + ":" +
                 range["end"]["character"].dump() + " ";
    }
  }
  return text;
}

Json Open(const std::string& text) {
  return Notification(
      "textDocument/didOpen",
      {{"textDocument",
        {{"uri", kUri}, {"languageId", "pincomp"}, {"version", 1}, {"text", text}}}});
}

// `changes` is the array of content changes. An element with only a `text` replaces the whole
// document; one with a `range` replaces that part. A second change in one session needs a higher
// version than the default 2.
Json Change(const Json& changes, int version = 2) {
  return Notification(
      "textDocument/didChange",
      {{"textDocument", {{"uri", kUri}, {"version", version}}}, {"contentChanges", changes}});
}

// Expected messages are compared as whole JSON values, so a member that the server adds to the
// notification makes a test fail, just as a missing one does.
Json Published(const Json& diagnostics) {
  return {{"jsonrpc", "2.0"},
          {"method", "textDocument/publishDiagnostics"},
          {"params", {{"uri", kUri}, {"diagnostics", diagnostics}}}};
}

// A diagnostic within one line, counted from 0, with `end` just past the last marked unit.
// Severity 1 is the protocol's error. It has no relatedInformation, so it equals only a diagnostic
// that carries none.
Json Diagnostic(int line, int start, int end, const std::string& message) {
  return {{"range",
           {{"start", {{"line", line}, {"character", start}}},
            {"end", {{"line", line}, {"character", end}}}}},
          {"severity", 1},
          {"source", "pincomp"},
          {"message", message}};
}

Json Result(int id, const Json& result) {
  return {{"jsonrpc", "2.0"}, {"id", id}, {"result", result}};
}

// `id` is null where the server could not learn the id of the message it refuses. The error has no
// `message` member, so replies must go through WithoutErrorTexts before they are compared with it.
Json Error(const Json& id, int code) {
  return {{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}}}};
}

// `messages` with the text of each error left out, which is for people.
std::vector<Json> WithoutErrorTexts(std::vector<Json> messages) {
  // The messages are taken by value, so the session's own stay complete for failure output. The
  // check for `error` matters: on a JSON object that is not const, operator[] would insert a null
  // member into each message that has none.
  for (Json& message : messages) {
    if (message.contains("error")) message["error"].erase("message");
  }
  return messages;
}

// `body` framed with a Content-Length `excess` bytes larger than it.
std::string Body(const std::string& body, size_t excess = 0) {
  // With an `excess` the server waits for more bytes than the body has and takes them from the
  // message that follows, so such a body must not be the last thing sent.
  return "Content-Length: " + std::to_string(body.size() + excess) + "\r\n\r\n" + body;
}

// `depth` times `open`, a 0, then `depth` times `close`.
std::string Nested(const std::string& open, const std::string& close, size_t depth) {
  // Depth 2 with square brackets gives `[[0]]`. The nesting is built as text, so the test itself
  // never holds a JSON value that deep, which would be costly to copy or destroy.
  std::string text;
  for (size_t i = 0; i < depth; ++i) text += open;
  text += "0";
  for (size_t i = 0; i < depth; ++i) text += close;
  return text;
}

Json At(int line, int character) {
  return {{"textDocument", {{"uri", kUri}}},
          {"position", {{"line", line}, {"character", character}}}};
}

Json Range(int line, int start, int end) {
  return {{"start", {{"line", line}, {"character", start}}},
          {"end", {{"line", line}, {"character", end}}}};
}

// The path of one document through a session: opened with an error, replaced by a text that
// compiles, then edited in a range, with questions about the result. Each change publishes the
// diagnostics anew, and the requests that follow are answered from the text as last edited.
TEST(ServerTest, ASessionReportsAnErrorAsYouTypeItsMendAndAnswersQuestions) {
  const std::string broken = "COLUMNS=eighty\n" + ReadExample("dot9.txt");
  std::string input = Framed(Request(1, "initialize", {{"processId", nullptr}}));
  input += Framed(Notification("initialized"));
  input += Framed(Open(broken));
  input += Framed(Change({{{"text", ReadExample("dot9.txt")}}}));
  input += Framed(Change(
      {{{"range",
         {{"start", {{"line", 0}, {"character", 0}}}, {"end", {{"line", 0}, {"character", 0}}}}},
        {"text", "  foo=1\ncolumns=\u00e9\U0001F5A8 80\n"}}},
      3));
  // Line 1 is now "columns=é🖨 80": its 80 begins at UTF-16 column 12.
  // dot9.txt's own COLUMNS is now line 38, a blank line is line 9.
  input += Framed(Request(2, "textDocument/hover", At(1, 2)));
  // Column 13 is the 0 of 80. The characters before it take 8 units for `columns=`, 1 for é, 2 for
  // the printer sign and 1 for the blank, so 80 covers columns 12 and 13. Counted in bytes it
  // would begin at 15.
  input += Framed(Request(3, "textDocument/hover", At(1, 13)));
  input += Framed(Request(4, "textDocument/completion", At(9, 0)));
  input += Framed(Request(5, "textDocument/documentSymbol", At(0, 0)));
  input += Framed(Request(6, "textDocument/definition", At(38, 2)));
  input += Framed(Request(7, "textDocument/hover", At(2, 0)));
  input += Framed(Request(8, "shutdown"));
  input += Framed(Notification("exit"));
  const Session session = RunServer(input);
  EXPECT_EQ(session.status, 0);
  ASSERT_TRUE(session.framingIntact) << session.output;
  // Change kind 1 asks the client for the whole text each time, but the session above also edits a
  // range, so the server has to accept both forms.
  const Json capabilities = {
      {"textDocumentSync", {{"openClose", true}, {"change", 1}}},
      {"positionEncoding", "utf-16"},
      {"hoverProvider", true},
      {"completionProvider", {{"triggerCharacters", Json::array({"=", " "})}}},
      {"documentSymbolProvider", true},
      {"definitionProvider", true},
      {"codeActionProvider", {{"codeActionKinds", Json::array({"quickfix"})}}}};
  // One reply to initialize, three publications (one for didOpen and one for each change) and
  // seven replies to requests 2 to 8; `initialized` and `exit` get nothing. The indexes below
  // depend on this count and on replies coming in the order of the requests.
  ASSERT_EQ(session.messages.size(), 11u) << session.output;
  EXPECT_EQ(session.messages[0],
            Result(1, {{"capabilities", capabilities},
                       {"serverInfo", {{"name", "pincomp-lsp"}, {"version", "1.2d"}}}}));
  EXPECT_EQ(session.messages[1],
            Published(Json::array({Diagnostic(0, 8, 14, "Invalid number in line 1")})));
  EXPECT_EQ(session.messages[2], Published(Json::array()));
  // An edit of a range: two lines put before the first.
  EXPECT_EQ(session.messages[3],
            Published(Json::array({Diagnostic(0, 2, 5, "Unknown declaration `FOO' in line 1")})));
  const Json& hover = session.messages[4]["result"];
  EXPECT_EQ(hover["range"], Range(1, 0, 7));
  EXPECT_TRUE(hover["contents"]["value"].get<std::string>().starts_with("**COLUMNS**: "));
  // A value after wide characters; the text does not compile, so what is
  // stored is told by its kind.
  EXPECT_EQ(
      session.messages[5],
      Result(3, {{"contents",
                  {{"kind", "markdown"}, {"value", "A number: the file stores it in 16 bits."}}},
                 {"range", Range(1, 12, 14)}}));
  const Json& items = session.messages[6]["result"]["items"];
  ASSERT_EQ(items.size(), 41u);
  EXPECT_EQ(items[0]["label"], "COMMENT=");
  const Json& symbols = session.messages[7]["result"];
  ASSERT_GT(symbols.size(), 2u);
  // A name that the compiler does not know is still a symbol, in capitals like the others.
  EXPECT_EQ(symbols[0]["name"], "FOO");
  EXPECT_EQ(symbols[1]["name"], "COLUMNS");
  EXPECT_EQ(symbols[1]["selectionRange"], Range(1, 0, 7));
  // A symbol's range is its whole line, from the first column, blanks
  // before the name included.
  EXPECT_EQ(symbols[0]["range"], Range(0, 0, 7));
  EXPECT_EQ(symbols[1]["range"], Range(1, 0, 14));
  EXPECT_EQ(session.messages[8], Result(6, {{"uri", kUri}, {"range", Range(1, 0, 7)}}));
  EXPECT_EQ(session.messages[9], Result(7, nullptr));  // a comment line
  EXPECT_EQ(session.messages[10], Result(8, nullptr));
}

// Some cases also upset the framing. With a length of 3 the body is `{"j`, and its rest runs into
// the next header, hence two errors. An excess of 14 swallows the word Content-Length, and 15 its
// colon too, yet the document sent next must still be opened. For nesting, 63 arrays inside the
// message object make 64 levels, which still gets as far as the params being refused with -32602.
TEST(ServerTest, MalformedMessagesGetTheProtocolsErrorAndTheServerGoesOn) {
  const std::string valid = ReadExample("page.txt");
  struct {
    const char* label;
    std::string bytes;        // sent after initialize
    // The code tells how far a message got: -32700 when its header or body could not be read,
    // -32600 when it is JSON but no valid request, -32601 for an unknown method and -32602 for
    // unusable params. A notification has no id to reply to, so a bad one gets an empty list.
    std::vector<Json> reply;  // without the error's text
  } cases[] = {
      {"a body that is no JSON", "Content-Length: 5\r\n\r\n{bad}", {Error(nullptr, -32700)}},
      {"a body that is not UTF-8",
       "Content-Length: 9\r\n\r\n{\"a\":\"\xE9\"}",
       {Error(nullptr, -32700)}},
      {"a header without a length", "Content-Type: x\r\n\r\n{}", {Error(nullptr, -32700)}},
      {"a length too small",
       std::string("Content-Length: 3\r\n\r\n{\"jsonrpc\":\"2.0\"}"),
       {Error(nullptr, -32700), Error(nullptr, -32700)}},
      {"an array", Framed(Json::array({Request(5, "shutdown")})), {Error(nullptr, -32600)}},
      {"a number", Framed(5), {Error(nullptr, -32600)}},
      {"an id that is an object",
       Framed({{"jsonrpc", "2.0"}, {"id", {{"a", 1}}}, {"method", "shutdown"}}),
       {Error(nullptr, -32600)}},
      {"a request without a method", Framed({{"jsonrpc", "2.0"}, {"id", 5}}), {Error(5, -32600)}},
      {"a method that is no text",
       Framed({{"jsonrpc", "2.0"}, {"id", 5}, {"method", 7}}),
       {Error(5, -32600)}},
      {"an unknown request", Framed(Request(5, "textDocument/rename")), {Error(5, -32601)}},
      {"an unknown notification", Framed(Notification("$/setTrace")), {}},
      {"a response to nothing the server asked",
       Framed({{"jsonrpc", "2.0"}, {"id", 5}, {"result", 1}}),
       {}},
      {"didOpen without a text",
       Framed(Notification("textDocument/didOpen", {{"textDocument", {{"uri", kUri}}}})),
       {}},
      {"didOpen with params of the wrong shape",
       Framed(Notification("textDocument/didOpen", "x")),
       {}},
      {"didChange of a document not open", Framed(Change({{{"text", "x"}}})), {}},
      {"a hover of a text that is not open",
       Framed(Request(5, "textDocument/hover", At(0, 0))),
       {Error(5, -32602)}},
      {"a hover without a position",
       Framed(Request(5, "textDocument/hover", {{"textDocument", {{"uri", kUri}}}})),
       {Error(5, -32602)}},
      {"a completion at a negative line",
       Framed(Open("A=1\n")) + Framed(Request(5, "textDocument/completion", At(-1, 0))),
       {Published(Json::array({Diagnostic(0, 0, 1, "Unknown declaration `A' in line 1")})),
        Error(5, -32602)}},
      {"initialize twice", Framed(Request(5, "initialize", 7)), {Result(5, nullptr)}},
      // Nesting that the parser takes but that copying the value would
      // overflow the stack with: refused before it is parsed.
      {"an id nested 3,000 deep",
       Body("{\"jsonrpc\":\"2.0\",\"id\":" + Nested("[", "]", 3000) + ",\"method\":\"shutdown\"}"),
       {Error(nullptr, -32700)}},
      {"params nested 60,000 deep",
       Body("{\"jsonrpc\":\"2.0\",\"id\":5,\"method\":\"textDocument/hover\",\"params\":" +
            Nested("{\"a\":", "}", 60000) + "}"),
       {Error(nullptr, -32700)}},
      {"params nested as deep as any message may",
       Body("{\"jsonrpc\":\"2.0\",\"id\":5,\"method\":\"textDocument/hover\",\"params\":" +
            Nested("[", "]", 63) + "}"),
       {Error(5, -32602)}},
      {"brackets inside a text count for nothing",
       Body("{\"jsonrpc\":\"2.0\",\"id\":5,\"method\":\"textDocument/hover\",\"params\":"
            "{\"x\":\"" +
            std::string(100, '[') + "\\\"\"}}"),
       {Error(5, -32602)}},
      {"one JSON value, then a NUL byte and junk",
       Body("{\"jsonrpc\":\"2.0\",\"id\":5,\"method\":\"shutdown\"}" + std::string(1, '\0') +
            "junk"),
       {Error(nullptr, -32700)}},
      // The body swallows the first bytes of the next message's header.
      {"a length one too large", Body("{\"jsonrpc\":\"2.0\"}", 1), {Error(nullptr, -32700)}},
      {"a length five too large", Body("{\"jsonrpc\":\"2.0\"}", 5), {Error(nullptr, -32700)}},
      {"a length fourteen too large", Body("{\"jsonrpc\":\"2.0\"}", 14), {Error(nullptr, -32700)}},
      {"a length fifteen too large", Body("{\"jsonrpc\":\"2.0\"}", 15), {Error(nullptr, -32700)}},
      // A change whose positions are no whole numbers is refused, and the
      // text stays as it was (so nothing is published for it).
      {"didChange at a line of 1e300",
       Framed(Open("A=1\n")) + Framed(Change({{{"range",
                                                {{"start", {{"line", 1e300}, {"character", 0}}},
                                                 {"end", {{"line", 0}, {"character", 0}}}}},
                                               {"text", "x"}}})),
       {Published(Json::array({Diagnostic(0, 0, 1, "Unknown declaration `A' in line 1")}))}},
      {"didChange at a character of -1.5",
       Framed(Open("A=1\n")) + Framed(Change({{{"range",
                                                {{"start", {{"line", 0}, {"character", 0}}},
                                                 {"end", {{"line", 0}, {"character", -1.5}}}}},
                                               {"text", "x"}}})),
       {Published(Json::array({Diagnostic(0, 0, 1, "Unknown declaration `A' in line 1")}))}},
      {"didChange at a line of 2^64, written as a float",
       Framed(Open("A=1\n")) +
           Framed(Change({{{"range",
                            {{"start", {{"line", 18446744073709551616.0}, {"character", 0}}},
                             {"end", {{"line", 0}, {"character", 2.0}}}}},
                           {"text", "x"}}})),
       {Published(Json::array({Diagnostic(0, 0, 1, "Unknown declaration `A' in line 1")}))}},
      {"didChange at a negative line",
       Framed(Open("A=1\n")) + Framed(Change({{{"range",
                                                {{"start", {{"line", -1}, {"character", 0}}},
                                                 {"end", {{"line", 0}, {"character", 0}}}}},
                                               {"text", "x"}}})),
       {Published(Json::array({Diagnostic(0, 0, 1, "Unknown declaration `A' in line 1")}))}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Initialize has to come first, since a request before it is refused with -32002 whatever its
    // form.
    std::string input = Framed(Request(1, "initialize")) + c.bytes;
    // The server still opens a document and answers.
    input += Framed(Open(valid));
    // The shutdown request before exit is what makes the status 0 that is expected below.
    input += Framed(Request(2, "shutdown")) + Framed(Notification("exit"));
    Session session = RunServer(input);
    EXPECT_EQ(session.status, 0);
    ASSERT_TRUE(session.framingIntact) << session.output;
    // Three messages are certain: the replies to initialize and shutdown, and the publication for
    // `valid`. With fewer, the range taken in the next statement would run backwards.
    ASSERT_GE(session.messages.size(), 3u) << session.output;
    // What lies between the first message and the last two is the answer to the bytes of the case.
    std::vector<Json> reply(session.messages.begin() + 1, session.messages.end() - 2);
    // The reply expected in the table is only a placeholder here, as the real one holds all the
    // capabilities; it is enough that they are given again. The `continue` also passes over the
    // checks that end the loop.
    if (std::string(c.label) == "initialize twice") {
      ASSERT_EQ(reply.size(), 1u);
      EXPECT_TRUE(reply[0]["result"].contains("capabilities"));
      continue;
    }
    EXPECT_EQ(WithoutErrorTexts(reply), c.reply) << session.output;
    // page.txt compiles, so an empty list shows that the server took in a whole new document after
    // the bad bytes.
    EXPECT_EQ(session.messages.end()[-2], Published(Json::array()));
    EXPECT_EQ(session.messages.back(), Result(2, nullptr));
  }
}

// Without initialize, a request gets -32002 and didOpen gets nothing at all, not even diagnostics
// for its unknown X. After shutdown, a request gets -32600. The exit status is 0 only in the cases
// where shutdown was accepted before exit; the end of the input counts as an exit without it.
TEST(ServerTest, TheSessionsStateDecidesWhatARequestGets) {
  struct {
    const char* label;
    std::vector<Json> messages;
    // A null, `Json()`, stands for the reply to initialize.
    std::vector<Json> replies;  // without the error's text
    int status;
  } cases[] = {
      {"a request before initialize",
       {Request(1, "shutdown"), Open("X=1\n"), Notification("exit")},
       {Error(1, -32002)},
       1},
      {"a request after shutdown",
       {Request(1, "initialize"), Request(2, "shutdown"), Request(3, "shutdown"),
        Notification("exit")},
       {Json(), Result(2, nullptr), Error(3, -32600)},
       0},
      {"exit without shutdown", {Request(1, "initialize"), Notification("exit")}, {Json()}, 1},
      {"the input ends without exit", {Request(1, "initialize")}, {Json()}, 1},
      {"didClose withdraws the diagnostics",
       {Request(1, "initialize"), Open("X=1\n"),
        Notification("textDocument/didClose", {{"textDocument", {{"uri", kUri}}}}),
        Request(2, "shutdown"), Notification("exit")},
       {Json(), Published(Json::array({Diagnostic(0, 0, 1, "Unknown declaration `X' in line 1")})),
        Published(Json::array()), Result(2, nullptr)},
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::string input;
    for (const Json& message : c.messages) input += Framed(message);
    Session session = RunServer(input);
    EXPECT_EQ(session.status, c.status);
    std::vector<Json> replies = WithoutErrorTexts(session.messages);
    // The reply to initialize is checked elsewhere.
    if (!replies.empty() && replies[0].value("id", Json()) == 1 && replies[0].contains("result")) {
      // Puts in the null that the table uses. The test on `result` leaves the refusal in the first
      // case alone: it has id 1 as well, but its error must be compared.
      replies[0] = Json();
    }
    EXPECT_EQ(replies, c.replies) << session.output;
  }
}

// Pieces of 7 bytes split even the word Content-Length, so a header has to be put together from
// several reads. The large texts do the same for a body.
TEST(ServerTest, TheFramingHoldsOverARealPipe) {
  const std::string example = ReadExample("dot24.txt");
  // Far larger than a pipe's buffer: the example many times over, as one
  // long comment, then an error.
  std::string large;
  while (large.size() < 300000) large += "* " + std::string(98, 'x') + "\n";
  large += example + "PINS=8 0\n";
  // The text ends with a line feed, so the number of line feeds is also the number, from 1, of its
  // last line, the second PINS. The comment lines of 101 bytes each push that line far beyond the
  // example's own length.
  const long last = std::count(large.begin(), large.end(), '\n');
  struct {
    const char* label;
    std::string text;
    size_t piece;
    std::string printed;
  } cases[] = {
      {"split over many reads", example + "FOO=1\n", 7,
       "*** Unknown declaration `FOO' in line " +
           std::to_string(std::count(example.begin(), example.end(), '\n') + 1) + "\n"},
      {"all messages in one write", example, 0, ""},
      {"a message larger than a pipe's buffer", large, 0,
       "*** Declaration `PINS' used more than once (line " + std::to_string(last) + ")\n"},
      {"a message larger than a pipe's buffer, in pieces", large, 4096,
       "*** Declaration `PINS' used more than once (line " + std::to_string(last) + ")\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const Session session = RunServer(OpeningSession(c.text), c.piece);
    EXPECT_EQ(session.status, 0);
    EXPECT_TRUE(session.framingIntact);
    EXPECT_EQ(Printed(LastDiagnostics(session)), c.printed);
    // Checks the expected text against the compiler as well, so the table cannot drift away from
    // what the command really prints.
    EXPECT_EQ(CompileMessages(c.text), c.printed);
  }
}

// The marked part is the word alone. In `  COLUMNS=eighty  ` it is columns 10 to 16, without the
// blanks after it, and in `FF_METHOD=ff_method` the value from column 10, not the equal name
// before it. A tab counts as one column, and the euro sign as one unit although it has three
// bytes, so `bogus` after it begins at 10, not 12.
TEST(ServerTest, DiagnosticsMarkTheWordTheMessageNames) {
  struct {
    const char* label;
    std::string text;
    std::string places;  // line:start-endline:end of each, UTF-16 columns
  } cases[] = {
      {"an unknown declaration", "* x\n  Foo_bar=1\n", "2:2-1:9 "},
      {"a declaration given twice", "COLUMNS=80\n\n columns=80\n", "3:1-2:8 "},
      {"an unknown command, after a wide character", "INIT1=\"\xE2\x82\xAC\" bogus\n",
       "1:10-0:15 "},
      {"an unknown command in a continuation line", "INIT1=ESC \\\n  '@ \\\n\tbogus\n", "3:1-2:6 "},
      {"a keyword, found among the values", "FF_METHOD=ff_method\n", "1:10-0:19 "},
      {"a value marks its word", "  COLUMNS=eighty  \n", "1:10-0:16 "},
      {"a message that names no line marks its item", "\nINIT1=L+0\nEXIT=L+0\n", "3:5-2:8 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::string places;
    const std::string printed = Printed(DiagnosticsFor(c.text), &places);
    // The messages are shown on failure, since places alone do not tell which diagnostic moved.
    EXPECT_EQ(places, c.places) << printed;
    EXPECT_EQ(printed, CompileMessages(c.text));
  }
}

TEST(ServerTest, MissingAndForbiddenDeclarationsAreDiagnosticsOfTheirOwn) {
  std::string page = ReadExample("page.txt");
  // Puts the forbidden declaration into a known line, the second, whatever the example holds. The
  // first line, seven characters long, is where the message that names no line is marked:
  // `1:0-0:7` is the whole of `* first`.
  page.insert(0, "* first\nBLANK_WIDTH=8\n");
  std::string places;
  const std::string printed = Printed(DiagnosticsFor(page), &places);
  EXPECT_EQ(printed, CompileMessages(page));
  EXPECT_EQ(printed,
            "*** Forbidden declaration: BLANK_WIDTH\n"
            "*** Some declarations are missing or not allowed\n");
  EXPECT_EQ(places, "2:0-1:11 1:0-0:7 ");
  // The message that names no line points at the declarations it arose
  // from.
  EXPECT_EQ(DiagnosticsFor(page)[1]["relatedInformation"],
            Json::array({{{"location", {{"uri", kUri}, {"range", Range(1, 0, 11)}}},
                          {"message", "Forbidden declaration: BLANK_WIDTH"}}}));
  // The forbidden declaration's own diagnostic already lies on its line, so it points nowhere
  // else.
  EXPECT_FALSE(DiagnosticsFor(page)[0].contains("relatedInformation"));
}

TEST(ServerTest, EveryExampleGetsWhatCommandCSays) {
  for (const char* name : {"dot9.txt", "dot24.txt", "page.txt", "bitmap.txt"}) {
    SCOPED_TRACE(name);
    const std::string example = ReadExample(name);
    // An example that could not be read would be an empty text, and the comparisons below would
    // then say nothing about it.
    ASSERT_FALSE(example.empty());
    EXPECT_EQ(DiagnosticsFor(example), Json::array());
    // The same with CR LF line ends, without its TYPE, and with an error
    // in its last line.
    std::string crlf;
    // Both branches build a std::string because the two results of a conditional need a common
    // type.
    for (char c : example) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    std::string untyped = example;
    // The search includes the line feed before TYPE, so only a declaration at the start of a line
    // matches. The erasure starts after that line feed and takes the line's own: in
    // `A\nTYPE=DOT\nB`, with `type` 1 and the next line feed at 10, the 9 characters from 2 to 10
    // go and `A\nB` is left.
    const size_t type = untyped.find("\nTYPE=");
    if (type != std::string::npos) untyped.erase(type + 1, untyped.find('\n', type + 1) - type);
    for (const std::string& text : {crlf, untyped, example + "PINS=8 0\n", crlf + "PINS=8 0\r\n"}) {
      // No expected text is written down: the compiler's own output is the measure, whichever
      // errors a variant has.
      EXPECT_EQ(Printed(DiagnosticsFor(text)), CompileMessages(text));
    }
  }
}

// `text` with the edits of `action` for kUri made, in ASCII columns.
std::string WithEdits(const std::string& text, const Json& action) {
  std::vector<std::string> lines;
  for (size_t at = 0;;) {
    const size_t end = text.find('\n', at);
    // Each line keeps its line feed, so that the sizes add up to offsets in `text`. When no line
    // feed is left, `end` is npos, which as a count means the rest. A text that ends with a line
    // feed gets an empty last line, where an edit at the very end can stand.
    lines.push_back(text.substr(at, end == std::string::npos ? end : end - at + 1));
    if (end == std::string::npos) break;
    at = end + 1;
  }
  auto offset = [&](const Json& position) {
    size_t at = 0;
    for (int i = 0; i < position["line"].get<int>(); ++i)
      at += lines[static_cast<size_t>(i)].size();
    return at + position["character"].get<size_t>();
  };
  std::string mended = text;
  const Json& edits = action["edit"]["changes"][kUri];
  // From the last to the first, so that each place still holds.
  for (auto edit = edits.rbegin(); edit != edits.rend(); ++edit) {
    // Both offsets are measured in the original text, not in `mended`. That is right only while
    // the edits are listed in ascending order, so that going backwards changes nothing in front of
    // an edit still to be made.
    const size_t begin = offset((*edit)["range"]["start"]);
    mended.replace(begin, offset((*edit)["range"]["end"]) - begin,
                   (*edit)["newText"].get<std::string>());
  }
  return mended;
}

TEST(ServerTest, QuickFixesMendTheErrorsAtTheCursorAsCommandCThenSays) {
  std::string page = ReadExample("page.txt");
  const size_t env = page.find("\nENV_NAME=");
  page.erase(env + 1, page.find('\n', env + 1) - env);
  // Counts from 0, as the protocol does. The search gives the line feed before TYPE, which the
  // count leaves out, hence the 1 added. It is taken after ENV_NAME's line was removed, as that
  // may move TYPE up.
  const long typeLine = std::count(page.begin(), page.begin() + page.find("\nTYPE="), '\n') + 1;
  struct {
    const char* label;
    std::string text;
    Json params;                       // of the request, but the text document
    // Nothing after the arrow means that the command printed no message, so the mended text
    // compiles.
    std::vector<std::string> actions;  // title -> what c says of the mended text
  } cases[] = {
      {"a missing declaration, at its TYPE",
       page,
       {{"range", Range(static_cast<int>(typeLine), 0, 0)},
        {"context", {{"diagnostics", Json::array()}}}},
       {"Add ENV_NAME=TODO -> "}},
      {"elsewhere in the same text", page, {{"range", Range(0, 0, 0)}}, {}},
      {"a client that asks for other kinds",
       page,
       {{"range", Range(static_cast<int>(typeLine), 0, 0)}, {"context", {{"only", {"refactor"}}}}},
       {}},
      {"an unknown word of a code sequence",
       ReadExample("dot9.txt") + "POS_Y=ESC '@ ESK\n",
       {{"range", Range(95, 0, 40)}},
       {"Replace ESK with ESC -> "}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // A copy, because the table's rows are const and each request needs the document's URI added.
    Json params = c.params;
    params["textDocument"] = {{"uri", kUri}};
    const Session session =
        RunServer(OpeningSession(c.text, {Request(2, "textDocument/codeAction", params)}));
    ASSERT_EQ(session.status, 0) << session.output;
    // The last message is the reply to shutdown, so the one before it answers the code action
    // request.
    const Json& reply = session.messages.end()[-2];
    ASSERT_TRUE(reply.contains("result")) << session.output;
    std::vector<std::string> got;
    for (const Json& action : reply["result"]) {
      EXPECT_EQ(action["kind"], "quickfix");
      // The action names the diagnostic it mends, as it was published.
      ASSERT_EQ(action["diagnostics"].size(), 1u);
      // An editor ties an action to an error by the diagnostic it carries, so the two are compared
      // as whole values, ranges included.
      const Json published = LastDiagnostics(session);
      EXPECT_NE(std::find(published.begin(), published.end(), action["diagnostics"][0]),
                published.end());
      // The edits are made and the result compiled, so a title that promises more than its edits
      // do is noticed.
      got.push_back(action["title"].get<std::string>() + " -> " +
                    CompileMessages(WithEdits(c.text, action)));
    }
    EXPECT_EQ(got, c.actions);
  }
  // The columns of an edit are UTF-16 units, as the diagnostic's.
  const Session wide = RunServer(
      OpeningSession("INIT1=\"\xE2\x82\xAC\U0001F5A8\" esk\n",
                     {Request(2, "textDocument/codeAction",
                              {{"textDocument", {{"uri", kUri}}}, {"range", Range(0, 0, 0)}})}));
  const Json& actions = wide.messages.end()[-2]["result"];
  // The request asks at column 0 while the error lies further along the line, so an action is
  // offered for an error anywhere in the asked line.
  ASSERT_FALSE(actions.empty()) << wide.output;
  EXPECT_EQ(actions[0]["title"], "Replace esk with ESC");
  // In UTF-16 units `INIT1="` takes 7, the euro sign 1, the printer sign 2, and the quote and the
  // blank 1 each, so `esk` is 12 to 15. In bytes it would begin at 16.
  EXPECT_EQ(actions[0]["edit"]["changes"][kUri][0]["range"], Range(0, 12, 15));
  EXPECT_EQ(actions[0]["diagnostics"][0]["range"], Range(0, 12, 15));
}

}  // namespace
}  // namespace pincomp::lsp::testing
