// The national case map through the real binary: the ENV_NAME that a
// description stores under the C, POSIX, C.UTF-8 and Latin-1 character
// types, and which of the user's locale variables chooses the character
// type. Each run gets the variables of its case alone; every other locale
// variable of the test's environment is removed, so that the machine's own
// locale cannot change what a case sees. The Latin-1 locale is built for
// its case with localedef.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <locale.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "e2e/descriptions.h"
#include "e2e/e2e_harness.h"

extern char** environ;

namespace pincomp::e2e {
namespace {

// Locale variables and their values, as a run gets them.
using Environment = std::vector<std::pair<std::string, std::string>>;

// Whether `name=value` sets a variable that chooses a locale or the place
// of the locales' files.
bool IsLocaleVariable(std::string_view entry) {
  return entry.starts_with("LANG=") || entry.starts_with("LANGUAGE=") || entry.starts_with("LC_") ||
         entry.starts_with("LOCPATH=");
}

// Runs the binary with `args` in `dir`, with the test's environment less
// its locale variables and with `locale` added; standard input is empty.
RunResult RunWithLocale(const TempDir& dir, const Environment& locale,
                        const std::vector<std::string>& args) {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (!IsLocaleVariable(*entry)) entries.emplace_back(*entry);
  }
  for (const auto& [name, value] : locale) entries.push_back(name + "=" + value);
  std::vector<char*> envp;
  for (std::string& entry : entries) envp.push_back(entry.data());
  envp.push_back(nullptr);

  std::vector<std::string> words = {PINCOMP_BINARY};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  const std::string out_path = dir.path() + "/run.out";
  const std::string err_path = dir.path() + "/run.err";
  pid_t child = fork();
  if (child == 0) {
    int in = open("/dev/null", O_RDONLY);
    int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || err < 0 || chdir(dir.path().c_str()) != 0) _exit(127);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  int wait_status = 0;
  waitpid(child, &wait_status, 0);
  RunResult result;
  result.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
  result.standardOutput = ReadFileBytes(out_path);
  result.standardError = ReadFileBytes(err_path);
  return result;
}

// The printer of eight pins with `env_name` as its ENV_NAME.
std::string Description(const std::string& env_name) {
  std::string text;
  for (const std::string& line : kDot) {
    text += (line.starts_with("ENV_NAME=") ? "ENV_NAME=" + env_name : line) + "\n";
  }
  return text;
}

// The value of the ENV_NAME line of a decompiled text, or the whole text
// when it has no such line.
std::string EnvNameLine(const std::string& text) {
  const size_t start = text.find("\nENV_NAME=");
  if (start == std::string::npos) return text;
  const size_t value = start + 10;
  return text.substr(value, text.find("\r\n", value) - value);
}

struct LocaleCase {
  const char* label;
  Environment locale;
  std::string envName;  // as the description spells it
  std::string stored;   // as the parameter file holds it
};

// Compiles each case's description under its locale and checks the stored
// ENV_NAME twice: in the text that command d writes (under the same
// locale), and in the whole parameter file, which must be byte for byte the
// file that a description spelling the stored name compiles to in the C
// locale, so that the locale changes those bytes and nothing else.
void RunLocaleCases(const std::vector<LocaleCase>& cases) {
  for (const LocaleCase& c : cases) {
    SCOPED_TRACE(c.label);
    TempDir dir;
    dir.Write("env.txt", Description(c.envName));
    dir.Write("expected.txt", Description(c.stored));
    const RunResult compiled = RunWithLocale(dir, c.locale, {"-q", "-c", "env.txt"});
    EXPECT_EQ(compiled.status, 0);
    EXPECT_EQ(compiled.standardError, "");
    const RunResult decompiled = RunWithLocale(dir, c.locale, {"-q", "-d", "env.dot", "-"});
    EXPECT_EQ(decompiled.status, 0);
    EXPECT_EQ(EnvNameLine(decompiled.standardOutput), c.stored);
    const RunResult reference = RunWithLocale(dir, {{"LC_ALL", "C"}}, {"-q", "-c", "expected.txt"});
    ASSERT_EQ(reference.status, 0);
    EXPECT_EQ(dir.Read("env.dot"), dir.Read("expected.dot"));
  }
}

// Whether this machine has the C.UTF-8 locale.
bool HasCUtf8() {
  locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
  if (utf8 == nullptr) return false;
  freelocale(utf8);
  return true;
}

// Builds the locale `name` from the system's locale sources into `dir` with
// localedef, for a run with LOCPATH set to `dir`. False when there is no
// localedef or no such source here.
bool MakeLocale(const TempDir& dir, const char* source, const char* charmap,
                const std::string& name) {
  std::string target = dir.path() + "/" + name;
  std::vector<std::string> words = {"localedef", "-i", source, "-f", charmap, target};
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  pid_t child = fork();
  if (child == 0) {
    int quiet = open("/dev/null", O_WRONLY);
    if (quiet < 0) _exit(127);
    dup2(quiet, 1);
    dup2(quiet, 2);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  int wait_status = 0;
  waitpid(child, &wait_status, 0);
  return WIFEXITED(wait_status) && WEXITSTATUS(wait_status) == 0 &&
         !ReadFileBytes(target + "/LC_CTYPE").empty();
}

// The letters of the cases: a and e with their marks in UTF-8 (two bytes
// each) and in Latin-1 (one byte, which is no well-formed UTF-8).
const std::string kSmallA = "\xc3\xa4";
const std::string kCapitalA = "\xc3\x84";
const std::string kSmallE = "\xc3\xa9";
const std::string kCapitalE = "\xc3\x89";
const std::string kLatin1SmallA = "\xe4";
const std::string kLatin1SmallE = "\xe9";
const std::string kLatin1CapitalA = "\xc4";
const std::string kLatin1CapitalE = "\xc9";
// "\u00e4bc\u00e9" in UTF-8 and in Latin-1.
const std::string kUtf8Name = kSmallA + "bc" + kSmallE;
const std::string kLatin1Name = kLatin1SmallA + "bc" + kLatin1SmallE;

TEST(LocaleTest, SingleByteCLocalesUpperCaseAsciiLettersOnly) {
  const std::string utf8_kept = kSmallA + "BC" + kSmallE;
  const std::string latin1_kept = kLatin1SmallA + "BC" + kLatin1SmallE;
  RunLocaleCases({
      {"C, UTF-8 letters", {{"LC_ALL", "C"}}, kUtf8Name, utf8_kept},
      {"C, Latin-1 letters", {{"LC_ALL", "C"}}, kLatin1Name, latin1_kept},
      {"POSIX",
       {{"LC_ALL", "POSIX"}},
       kUtf8Name + "-" + kLatin1Name,
       utf8_kept + "-" + latin1_kept},
      {"no locale variable at all", {}, kUtf8Name + kLatin1Name, utf8_kept + latin1_kept},
      // setlocale fails and the program stays in the C locale, without a
      // message.
      {"a locale this machine does not have", {{"LC_ALL", "xx_XX.UTF-8"}}, kUtf8Name, utf8_kept},
  });
}

TEST(LocaleTest, CUtf8UpperCasesEveryWellFormedLetterOfTheSameLength) {
  if (!HasCUtf8()) GTEST_SKIP() << "this machine has no C.UTF-8 locale";
  const Environment utf8 = {{"LC_ALL", "C.UTF-8"}};
  RunLocaleCases({
      {"UTF-8 letters", utf8, kUtf8Name, kCapitalA + "BC" + kCapitalE},
      // Each Latin-1 letter begins a character that the next byte does not
      // continue, or one cut short at the end.
      {"Latin-1 letters stay", utf8, kLatin1Name, kLatin1SmallA + "BC" + kLatin1SmallE},
      // After an ill-formed byte the next one starts a character again.
      {"a letter right after an ill-formed byte", utf8, kLatin1SmallA + kSmallA + "x\xff" + kSmallE,
       kLatin1SmallA + kCapitalA + "X\xff" + kCapitalE},
      // y with diaeresis, omega and zhe (two bytes each) and a circled a
      // (three bytes) have capitals of their own length.
      {"letters of two and three bytes", utf8, "\xc3\xbf\xcf\x89\xd0\xb6\xe2\x93\x90",
       "\xc5\xb8\xce\xa9\xd0\x96\xe2\x92\xb6"},
      // Dotless i and long s would shrink to I and S, U+0250 would grow to
      // three bytes, sharp s has no upper-case letter: all stay.
      {"letters whose upper case has another length", utf8, "\xc4\xb1\xc5\xbf\xc9\x90\xc3\x9fz",
       "\xc4\xb1\xc5\xbf\xc9\x90\xc3\x9fZ"},
  });
}

TEST(LocaleTest, ASingleByteLocaleMapsHighBytesThroughItsOwnTable) {
  const TempDir locales;
  if (!MakeLocale(locales, "de_DE", "ISO-8859-1", "de_DE.ISO-8859-1")) {
    GTEST_SKIP() << "localedef cannot build de_DE.ISO-8859-1 here (no localedef, or no locale "
                    "sources): the single-byte case map is not tested";
  }
  const Environment latin1 = {{"LOCPATH", locales.path()}, {"LC_ALL", "de_DE.ISO-8859-1"}};
  RunLocaleCases({
      {"Latin-1 letters", latin1, kLatin1Name, kLatin1CapitalA + "BC" + kLatin1CapitalE},
      {"a grave, thorn and eth", latin1, "\xe0\xfe\xf0", "\xc0\xde\xd0"},
      // y with diaeresis, sharp s and micro have no capital in Latin-1.
      {"letters without a capital", latin1, "\xff\xdf\xb5x", "\xff\xdf\xb5X"},
      // Read byte by byte, UTF-8 holds no small Latin-1 letter here: A with
      // tilde is a capital, the others are signs.
      {"UTF-8 letters", latin1, kUtf8Name, kSmallA + "BC" + kSmallE},
  });
}

TEST(LocaleTest, TheCharacterTypeComesFromTheUsersLocaleVariables) {
  if (!HasCUtf8()) GTEST_SKIP() << "this machine has no C.UTF-8 locale";
  const std::string upper = kCapitalA + "BC" + kCapitalE;
  const std::string kept = kSmallA + "BC" + kSmallE;
  RunLocaleCases({
      {"LANG alone", {{"LANG", "C.UTF-8"}}, kUtf8Name, upper},
      {"LC_CTYPE alone", {{"LC_CTYPE", "C.UTF-8"}}, kUtf8Name, upper},
      {"LC_CTYPE over LANG", {{"LANG", "C.UTF-8"}, {"LC_CTYPE", "C"}}, kUtf8Name, kept},
      {"LC_ALL over LC_CTYPE", {{"LC_CTYPE", "C.UTF-8"}, {"LC_ALL", "C"}}, kUtf8Name, kept},
      // Only the character type counts.
      {"another category alone", {{"LC_COLLATE", "C.UTF-8"}}, kUtf8Name, kept},
  });
}

}  // namespace
}  // namespace pincomp::e2e
