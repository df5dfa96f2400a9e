#include "driver/text_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

#include "driver/byte_port.h"
#include "driver/out_stream.h"
#include "test_support.h"

namespace pincomp {
namespace {

// Writes `count` items of `item`, blank-separated, with wrapping on,
// breaking lines as `lineBreak` says, and returns the bytes written.
std::string WriteItems(LineBreak lineBreak, const std::string& item, int count) {
  testing::TextOutput output(StreamMode::BINARY, lineBreak);
  TextWriter& writer = output.writer;
  writer.SetWrap(true);
  for (int i = 0; i < count; ++i) {
    writer.SetBlankPending(i > 0);
    writer.PutText("%s", item.c_str());
  }
  writer.EndLine();
  return output.Bytes();
}

std::string Repeat(const std::string& item, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += (i > 0 ? " " : "") + item;
  return text;
}

TEST(TextWriterTest, WrapsPastColumn77) {
  const LineBreak continuation = LineBreak::CONTINUATION;
  // 15 items of 4 characters fill 74 columns; the 16th would reach 79.
  EXPECT_EQ(WriteItems(continuation, "abcd", 15), Repeat("abcd", 15) + "\n");
  EXPECT_EQ(WriteItems(continuation, "abcd", 16), Repeat("abcd", 15) + " \\\n  abcd\n");
  // Continuation lines start at column 2 + the item's width.
  EXPECT_EQ(WriteItems(continuation, "abcd", 31),
            Repeat("abcd", 15) + " \\\n  " + Repeat("abcd", 15) + " \\\n  abcd\n");
  // A byte list breaks with a plain line end.
  EXPECT_EQ(WriteItems(LineBreak::PLAIN, "abcd", 16), Repeat("abcd", 15) + "\nabcd\n");
  EXPECT_EQ(WriteItems(LineBreak::PLAIN, "abcd", 31),
            Repeat("abcd", 15) + "\n" + Repeat("abcd", 15) + "\nabcd\n");
}

TEST(TextWriterTest, LongItemsBreakEveryTimeAndComeOutWhole) {
  std::string item(600, 'x');
  EXPECT_EQ(WriteItems(LineBreak::CONTINUATION, item, 2),
            " \\\n  " + item + " \\\n  " + item + "\n");
}

// A word is written as the same item would be: blanks, breaks and the
// column count alike, in text mode too, where the writer gathers text.
TEST(TextWriterTest, WordsAreWrittenAsItems) {
  for (LineBreak lineBreak : {LineBreak::CONTINUATION, LineBreak::PLAIN}) {
    std::string expected;
    int column = 0;
    for (int way = 0; way < 2; ++way) {
      testing::TextOutput output(StreamMode::TEXT, lineBreak);
      TextWriter& writer = output.writer;
      for (int i = 0; i < 60; ++i) {
        const std::string item(i % 23, static_cast<char>('a' + i % 26));
        writer.SetBlankPending(i % 4 != 0);
        writer.SetWrap(i % 5 != 0);
        if (way == 0) {
          writer.PutItem(item);
        } else {
          writer.PutWord(item);
        }
        EXPECT_FALSE(writer.BlankPending());
      }
      if (way == 0) {
        column = writer.Column();
        expected = output.Bytes();
      } else {
        EXPECT_EQ(writer.Column(), column);
        EXPECT_EQ(output.Bytes(), expected);
      }
    }
  }
}

TEST(TextWriterTest, NoWrapWhenDisabled) {
  // A new writer does not wrap until it is told to.
  testing::TextOutput output(StreamMode::BINARY, LineBreak::CONTINUATION);
  TextWriter& writer = output.writer;
  for (int i = 0; i < 30; ++i) {
    writer.SetBlankPending(i > 0);
    writer.PutText("%d", 1000 + i);
  }
  EXPECT_EQ(writer.Column(), 30 * 5 - 1);
  writer.EndLine();
  EXPECT_EQ(output.Bytes().find('\\'), std::string::npos);
}

// Two writers in one process, written in turn, each keep their own column,
// pending blank and wrap flag: one's long line does not break the other's.
TEST(TextWriterTest, TwoWritersDoNotSeeEachOthersState) {
  testing::TextOutput first(StreamMode::BINARY);
  testing::TextOutput second(StreamMode::BINARY, LineBreak::PLAIN);
  first.writer.SetWrap(true);
  first.writer.PutText("%s", std::string(70, 'a').c_str());
  first.writer.SetBlankPending(true);
  EXPECT_EQ(second.writer.Column(), 0);
  EXPECT_FALSE(second.writer.BlankPending());
  EXPECT_FALSE(second.writer.Wrap());
  second.writer.PutItem("b");
  second.writer.SetBlankPending(true);
  second.writer.SetWrap(true);
  second.writer.PutItem("bbbbbbb");  // reaches column 9 only
  first.writer.PutItem("aaaaaaa");   // reaches column 78: breaks
  EXPECT_EQ(first.writer.Column(), 2 + 8);
  EXPECT_EQ(second.writer.Column(), 9);
  first.writer.EndLine();
  second.writer.EndLine();
  EXPECT_EQ(first.Bytes(), std::string(70, 'a') + " \\\n  aaaaaaa\n");
  EXPECT_EQ(second.Bytes(), "b bbbbbbb\n");
}

// Collects what is written, as a terminal shows it.
class TerminalSink : public MemorySink {
 public:
  bool Interactive() const override { return true; }
};

// A writer over an output in memory: in text or binary mode, to a file,
// where text is gathered, or to a terminal, where it is not.
struct WriterOutput {
  WriterOutput(StreamMode mode, bool terminal)
      : sink(terminal ? static_cast<MemorySink&>(terminalSink) : fileSink),
        stream(sink, mode),
        writer(stream, LineBreak::CONTINUATION) {}
  MemorySink fileSink;
  TerminalSink terminalSink;
  MemorySink& sink;
  OutStream stream;
  TextWriter writer;
};

// Writes a sequence of words, short words and items, most after a blank,
// by the writer alone or through one item sink, wrapping when `wrap` is set.
void WriteSequence(TextWriter& writer, bool throughSink, bool wrap) {
  // A short word is kept in 8 readable bytes.
  const char shortWords[][9] = {"ESC", "", "12345678", "x"};
  std::optional<ItemSink> sink;
  if (throughSink) {
    sink.emplace(writer, wrap);
  } else {
    writer.SetWrap(wrap);
  }
  for (int i = 0; i < 90; ++i) {
    const std::string word(i % 21, static_cast<char>('a' + i % 26));
    const std::string item = word + "\n" + word;
    const char* shortWord = shortWords[i % 4];
    const size_t shortSize = std::strlen(shortWord);
    const bool blank = i % 4 != 1;
    if (!sink) {
      if (blank) writer.SetBlankPending(true);
      if (i % 3 == 0) writer.PutWord(word);
      if (i % 3 == 1) writer.PutWord({shortWord, shortSize});
      if (i % 3 == 2) writer.PutItem(item);
      continue;
    }
    if (blank) sink->BlankBefore();
    if (i % 3 == 0) sink->Word(word);
    if (i % 3 == 1) sink->ShortWord(shortWord, shortSize);
    if (i % 3 == 2) sink->Item(item);
  }
  writer.SetWrap(false);
}

// An item sink writes a sequence as the writer alone writes it: the same
// bytes, column and pending blank, wrapping or not, with the gather block
// empty or nearly full; to a terminal too, where it has no block to write
// into and all of it reaches the terminal without a flush.
TEST(TextWriterTest, ItemSinkWritesAsTheWriterDoes) {
  const std::string filler(65536 - 300, 'f');
  for (bool wrap : {false, true}) {
    for (const std::string& before : {std::string(), filler}) {
      for (StreamMode mode : {StreamMode::TEXT, StreamMode::BINARY}) {
        SCOPED_TRACE(::testing::Message() << "wrap " << wrap << ", " << before.size()
                                          << " bytes before, mode " << static_cast<int>(mode));
        WriterOutput alone(mode, false);
        alone.stream.Write(before);
        WriteSequence(alone.writer, false, wrap);
        alone.stream.Flush();
        for (bool terminal : {false, true}) {
          WriterOutput output(mode, terminal);
          output.stream.Write(before);
          WriteSequence(output.writer, true, wrap);
          EXPECT_EQ(output.writer.Column(), alone.writer.Column()) << terminal;
          EXPECT_EQ(output.writer.BlankPending(), alone.writer.BlankPending()) << terminal;
          EXPECT_FALSE(output.writer.Wrap());
          if (terminal && mode == StreamMode::TEXT) {
            EXPECT_EQ(output.sink.bytes, alone.sink.bytes);  // before any flush
          }
          output.stream.Flush();
          EXPECT_EQ(output.sink.bytes, alone.sink.bytes) << terminal;
        }
      }
    }
  }
}

}  // namespace
}  // namespace pincomp
