// Writes the editors' syntax files from the language's tables, through the
// library's LanguageWords: a TextMate grammar (VS Code and most editors
// read it) and a Vim syntax file. After a change to the tables, refresh
// the checked-in files:
//   cmake --build build --target syntax_files
//
//   pincomp_syntax TEXTMATE_GRAMMAR VIM_SYNTAX

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "pincomp/pincomp.h"

namespace {

using pincomp::LanguageWord;
using pincomp::WordKind;

std::vector<std::string> NamesOf(WordKind kind) {
  std::vector<std::string> names;
  for (const LanguageWord& word : pincomp::LanguageWords()) {
    if (word.kind == kind) names.push_back(word.name);
  }
  return names;
}

std::string Joined(const std::vector<std::string>& names, const std::string& between) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : between) + name;
  return text;
}

// One pattern of the grammar: a regular expression (already escaped for
// JSON) and its scope.
std::string Pattern(const std::string& match, const std::string& scope) {
  return "        { \"match\": \"" + match + "\", \"name\": \"" + scope + ".pincomp\" }";
}

// The words of `kind` as whole words, in any case.
std::string Words(WordKind kind) {
  return "(?i)(?<![\\\\w])(" + Joined(NamesOf(kind), "|") + ")(?![\\\\w])";
}

std::string TextMateGrammar() {
  const std::string units = Joined(NamesOf(WordKind::UNIT), "|");
  std::vector<std::string> patterns = {
      Pattern("^[ \\\\t]*[*%].*$", "comment.line"),
      Pattern("(?i)^[ \\\\t]*(" + Joined(NamesOf(WordKind::DECLARATION), "|") + ")(?==)",
              "keyword.other.declaration"),
      Pattern("\\\"[^\\\"]*\\\"", "string.quoted.double"),
      Pattern("'.", "constant.character.quoted"),
      Pattern("\\\\^.", "constant.character.control"),
      Pattern("[-+]?(?:[0-9]+[.]?[0-9]*|[.][0-9]+)(?:" + units + ")(?![\\\\w])",
              "constant.numeric.dimension"),
      Pattern("(?<![\\\\w])(?:0x[0-9a-fA-F]+|[0-9]+)(?![\\\\w])", "constant.numeric"),
      Pattern(Words(WordKind::CONTROL_CHARACTER), "constant.character.control"),
      Pattern(Words(WordKind::OUTPUT_WORD), "keyword.other.output"),
      Pattern(Words(WordKind::OPERAND), "variable.language.operand"),
      Pattern(Words(WordKind::TYPE_VALUE), "constant.language.type"),
  };
  return "{\n"
         "  \"$comment\": \"Written by pincomp_syntax from the language's tables: do not edit.\",\n"
         "  \"name\": \"pincomp description\",\n"
         "  \"scopeName\": \"source.pincomp\",\n"
         "  \"patterns\": [ { \"include\": \"#line\" } ],\n"
         "  \"repository\": {\n"
         "    \"line\": {\n"
         "      \"patterns\": [\n" +
         Joined(patterns, ",\n") +
         "\n"
         "      ]\n"
         "    }\n"
         "  }\n"
         "}\n";
}

// A Vim pattern of the words of `kind` as whole words.
std::string VimWords(WordKind kind) {
  return "\\<\\(" + Joined(NamesOf(kind), "\\|") + "\\)\\>";
}

std::string VimSyntax() {
  const std::string units = Joined(NamesOf(WordKind::UNIT), "\\|");
  return "\" Vim syntax file for pincomp printer descriptions.\n"
         "\" Written by pincomp_syntax from the language's tables: do not edit.\n"
         "if exists(\"b:current_syntax\")\n"
         "  finish\n"
         "endif\n"
         "syntax case ignore\n"
         "\" Later matches win where several start at one place: a declaration's\n"
         "\" name over a word of the same spelling.\n"
         "syntax match pincompControl \"" +
         VimWords(WordKind::CONTROL_CHARACTER) +
         "\"\n"
         "syntax match pincompOutput \"" +
         VimWords(WordKind::OUTPUT_WORD) +
         "\"\n"
         "syntax match pincompOperand \"" +
         VimWords(WordKind::OPERAND) +
         "\"\n"
         "syntax match pincompType \"" +
         VimWords(WordKind::TYPE_VALUE) +
         "\"\n"
         "syntax match pincompNumber \"\\<\\(0x\\x\\+\\|\\d\\+\\)\\>\"\n"
         "syntax match pincompDimension \"[-+]\\=\\(\\d\\+\\.\\=\\d*\\|\\.\\d\\+\\)\\(" +
         units +
         "\\)\\>\"\n"
         "syntax match pincompControl \"\\^.\"\n"
         "syntax match pincompQuoted \"'.\"\n"
         "syntax region pincompString start=+\"+ end=+\"+ oneline\n"
         "syntax match pincompDeclaration \"^[ \\t]*\\zs\\(" +
         Joined(NamesOf(WordKind::DECLARATION), "\\|") +
         "\\)\\ze=\"\n"
         "syntax match pincompComment \"^[ \\t]*[*%].*$\"\n"
         "\n"
         "highlight default link pincompComment Comment\n"
         "highlight default link pincompDeclaration Keyword\n"
         "highlight default link pincompControl Constant\n"
         "highlight default link pincompOutput Statement\n"
         "highlight default link pincompOperand Identifier\n"
         "highlight default link pincompType Type\n"
         "highlight default link pincompNumber Number\n"
         "highlight default link pincompDimension Number\n"
         "highlight default link pincompQuoted Character\n"
         "highlight default link pincompString String\n"
         "\n"
         "let b:current_syntax = \"pincomp\"\n";
}

bool WriteFile(const char* path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: pincomp_syntax TEXTMATE_GRAMMAR VIM_SYNTAX\n");
    return 2;
  }
  if (!WriteFile(argv[1], TextMateGrammar()) || !WriteFile(argv[2], VimSyntax())) {
    std::fprintf(stderr, "pincomp_syntax: cannot write the syntax files\n");
    return 1;
  }
  return 0;
}
