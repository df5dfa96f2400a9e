// Writes the editors' syntax files from the language's tables (the
// library's LanguageWords and declaration facts, and the compiler's table of
// position references): a TextMate grammar (VS Code and most editors
// read it) and a Vim syntax file. After a change to the tables, refresh
// the checked-in files:
//   cmake --build build --target syntax_files
//
//   pincomp_syntax TEXTMATE_GRAMMAR VIM_SYNTAX

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "code/vocabulary.h"
#include "model/decl_table.h"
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

// The declarations whose value is a text, which holds no item of the
// language: nothing in it is coloured.
std::vector<std::string> TextDeclarations() {
  std::vector<std::string> names;
  for (const std::string& name : NamesOf(WordKind::DECLARATION)) {
    pincomp::DeclarationFacts facts;
    if (pincomp::LookUpDeclaration(name, &facts) && facts.values.size() == 1 &&
        facts.values[0].kind == "text") {
      names.push_back(name);
    }
  }
  return names;
}

// The keywords of the declarations' keyword lists that are no word of
// another kind (S_OPTION's OFF, COMPRESS's NO; not TYPE's DOT nor
// FF_METHOD's LF, which are coloured as TYPE values and control names).
std::vector<std::string> KeywordValues() {
  std::vector<std::string> others;
  for (const LanguageWord& word : pincomp::LanguageWords()) others.push_back(word.name);
  std::vector<std::string> names;
  for (const pincomp::NameTable list : pincomp::KeywordLists) {
    for (const pincomp::NameTableRow* row = list; row->name != nullptr; ++row) {
      if (std::find(others.begin(), others.end(), row->name) == others.end() &&
          std::find(names.begin(), names.end(), row->name) == names.end()) {
        names.push_back(row->name);
      }
    }
  }
  return names;
}

std::string Joined(const std::vector<std::string>& names, const std::string& between) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : between) + name;
  return text;
}

// The words of a code sequence that the compiler knows besides those of
// its tables of names, as alternatives of a regular expression (the same
// in both dialects but for the group's `group` and `close`, the
// alternation bar `bar` and the optional digit `optional`): the decimal outputs DEC1 to DEC9, the
// repetitions REP1 to REP256 (a count may have leading zeros), and the position references with
// their factor and offset (L+0, H*2-1, D4+0).
std::string DecimalOutputs() {
  return "DEC[1-9]";
}
std::string Repetitions(const std::string& group, const std::string& bar, const std::string& close,
                        const std::string& optional) {
  return "REP0*" + group + "25[0-6]" + bar + "2[0-4][0-9]" + bar + "1[0-9][0-9]" + bar +
         "[1-9][0-9]" + optional + close;
}
std::string References(const std::string& group, const std::string& bar, const std::string& close) {
  std::vector<std::string> names;
  for (const pincomp::PositionReference* row = pincomp::PositionReferences; row->name != nullptr;
       ++row) {
    names.push_back(std::string(row->name) + (row->counted ? "[1-9]" : ""));
  }
  return group + Joined(names, bar) + close;
}

// One pattern of the grammar: a regular expression (already escaped for
// JSON) and its scope.
std::string Pattern(const std::string& match, const std::string& scope) {
  return "        { \"match\": \"" + match + "\", \"name\": \"" + scope + ".pincomp\" }";
}

// A word of a code sequence stands between blanks (or after the '=' of its
// declaration): these are the grammar's bounds of such a word (the grammar
// sees each line with its line end).
const std::string kWordStart = "(?<![^ \\\\t=])";
const std::string kWordEnd = "(?![^ \\\\t\\\\r\\\\n])";

// The words of `kind` as whole words of a code sequence, in any case.
std::string CodeWords(const std::string& alternatives) {
  return "(?i)" + kWordStart + "(?:" + alternatives + ")" + kWordEnd;
}

// `names` as whole words, in any case (an operand inside an expression,
// a keyword after its declaration's '=').
std::string Names(const std::vector<std::string>& names) {
  return "(?i)(?<![\\\\w])(" + Joined(names, "|") + ")(?![\\\\w])";
}

std::string TextMateGrammar() {
  const std::string units = Joined(NamesOf(WordKind::UNIT), "|");
  std::vector<std::string> outputs = NamesOf(WordKind::OUTPUT_WORD);
  outputs.push_back(DecimalOutputs());
  std::vector<std::string> patterns = {
      Pattern("^[ \\\\t]*[*%].*$", "comment.line"),
      // A text declaration: its name, and its value whole, left uncoloured.
      "        { \"match\": \"(?i)^[ \\\\t]*(" + Joined(TextDeclarations(), "|") +
          ")=(.*)$\", \"captures\": { \"1\": { \"name\": \"keyword.other.declaration.pincomp\" }, "
          "\"2\": { \"name\": \"meta.text.pincomp\" } } }",
      Pattern("(?i)^[ \\\\t]*(" + Joined(NamesOf(WordKind::DECLARATION), "|") + ")(?==)",
              "keyword.other.declaration"),
      Pattern("\\\"[^\\\"]*\\\"", "string.quoted.double"),
      Pattern("'.", "constant.character.quoted"),
      Pattern("\\\\^.", "constant.character.control"),
      Pattern("[-+]?(?:[0-9]+[.]?[0-9]*|[.][0-9]+)(?:" + units + ")(?![\\\\w])",
              "constant.numeric.dimension"),
      Pattern("(?<![\\\\w])(?:0x[0-9a-fA-F]+|[0-9]+)(?![\\\\w])", "constant.numeric"),
      Pattern(CodeWords(References("(?:", "|", ")") + "(?:[*][0-9]+)?[-+][0-9]*"),
              "variable.language.reference"),
      Pattern(CodeWords(Repetitions("(?:", "|", ")", "?")), "keyword.control.repetition"),
      Pattern(CodeWords(Joined(NamesOf(WordKind::CONTROL_CHARACTER), "|")),
              "constant.character.control"),
      Pattern(CodeWords(Joined(outputs, "|")), "keyword.other.output"),
      Pattern(CodeWords("\\\\\\\\$"), "punctuation.separator.continuation"),
      Pattern(Names(NamesOf(WordKind::OPERAND)), "variable.language.operand"),
      Pattern(Names(NamesOf(WordKind::TYPE_VALUE)), "constant.language.type"),
      Pattern(Names(KeywordValues()), "constant.language.keyword"),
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

// A Vim pattern of `alternatives` as a whole word of a code sequence.
std::string VimCodeWords(const std::string& alternatives) {
  return "\\%([^ \\t=]\\)\\@<!\\%(" + alternatives + "\\)\\%([^ \\t]\\)\\@!";
}

// A Vim pattern of `names` as whole words.
std::string VimNames(const std::vector<std::string>& names) {
  return "\\<\\(" + Joined(names, "\\|") + "\\)\\>";
}

std::string VimSyntax() {
  const std::string units = Joined(NamesOf(WordKind::UNIT), "\\|");
  std::vector<std::string> outputs = NamesOf(WordKind::OUTPUT_WORD);
  outputs.push_back(DecimalOutputs());
  return "\" Vim syntax file for pincomp printer descriptions.\n"
         "\" Written by pincomp_syntax from the language's tables: do not edit.\n"
         "if exists(\"b:current_syntax\")\n"
         "  finish\n"
         "endif\n"
         "syntax case ignore\n"
         "\" Later matches win where several start at one place: a declaration's\n"
         "\" name over a word of the same spelling, a text declaration over both.\n"
         "syntax match pincompOperand \"" +
         VimNames(NamesOf(WordKind::OPERAND)) +
         "\"\n"
         "syntax match pincompType \"" +
         VimNames(NamesOf(WordKind::TYPE_VALUE)) +
         "\"\n"
         "syntax match pincompKeyword \"" +
         VimNames(KeywordValues()) +
         "\"\n"
         "syntax match pincompNumber \"\\<\\(0x\\x\\+\\|\\d\\+\\)\\>\"\n"
         "syntax match pincompDimension \"[-+]\\=\\(\\d\\+\\.\\=\\d*\\|\\.\\d\\+\\)\\(" +
         units +
         "\\)\\>\"\n"
         "syntax match pincompReference \"" +
         VimCodeWords(References("\\%(", "\\|", "\\)") + "\\%(\\*\\d\\+\\)\\=[-+]\\d*") +
         "\"\n"
         "syntax match pincompRepetition \"" +
         VimCodeWords(Repetitions("\\%(", "\\|", "\\)", "\\=")) +
         "\"\n"
         "syntax match pincompControl \"" +
         VimCodeWords(Joined(NamesOf(WordKind::CONTROL_CHARACTER), "\\|")) +
         "\"\n"
         "syntax match pincompOutput \"" +
         VimCodeWords(Joined(outputs, "\\|")) +
         "\"\n"
         "syntax match pincompContinuation \"" +
         VimCodeWords("\\\\$") +
         "\"\n"
         "syntax match pincompControl \"\\^.\"\n"
         "syntax match pincompQuoted \"'.\"\n"
         "syntax region pincompString start=+\"+ end=+\"+ oneline\n"
         "syntax match pincompDeclaration \"^[ \\t]*\\zs\\(" +
         Joined(NamesOf(WordKind::DECLARATION), "\\|") +
         "\\)\\ze=\"\n"
         "\" The value of a text declaration holds no item: only its name is coloured.\n"
         "syntax match pincompText \"^[ \\t]*\\(" +
         Joined(TextDeclarations(), "\\|") +
         "\\)=.*$\" contains=pincompDeclaration\n"
         "syntax match pincompComment \"^[ \\t]*[*%].*$\"\n"
         "\n"
         "highlight default link pincompComment Comment\n"
         "highlight default link pincompDeclaration Keyword\n"
         "highlight default link pincompControl Constant\n"
         "highlight default link pincompOutput Statement\n"
         "highlight default link pincompRepetition Repeat\n"
         "highlight default link pincompReference Identifier\n"
         "highlight default link pincompOperand Identifier\n"
         "highlight default link pincompContinuation Special\n"
         "highlight default link pincompType Type\n"
         "highlight default link pincompKeyword Constant\n"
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
