#include "driver/out_stream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/byte_port.h"
#include "driver/failure.h"
#include "test_support.h"

namespace pincomp {
namespace {

TEST(OutStreamTest, WritesLineEndsAsCrLfInTextMode) {
  testing::TextOutput text(StreamMode::TEXT);
  text.stream.Write("a\nb\r\n");
  text.stream.PutByte('\n');
  EXPECT_EQ(text.Bytes(), "a\r\nb\r\r\n\r\n");
  testing::TextOutput binary(StreamMode::BINARY);
  binary.stream.Write("a\nb");
  EXPECT_EQ(binary.Bytes(), "a\nb");
}

TEST(OutStreamTest, WritesLargeTextWithEveryLineEnd) {
  std::string text;
  for (int i = 0; i < 20000; ++i) text += i % 7 == 0 ? "\n" : "line ";
  std::string expected;
  for (char c : text) expected += c == '\n' ? std::string("\r\n") : std::string(1, c);
  testing::TextOutput output(StreamMode::TEXT);
  output.stream.Write(text);
  EXPECT_EQ(output.Bytes(), expected);
}

TEST(OutStreamTest, KeepsTheOrderOfShortLongAndUnchangedWrites) {
  testing::TextOutput output(StreamMode::TEXT);
  OutStream& out = output.stream;
  std::string long_text(70000, 'y');
  out.PutByte('a');
  out.Write("b\nc");
  out.PutByte('\n');
  out.Write(long_text + "\n");
  out.WriteUnchanged("d\r\n", 3);
  out.Write("e");
  EXPECT_EQ(output.Bytes(), "ab\r\nc\r\n" + long_text + "\r\nd\r\ne");
}

// A word goes where a blank and the same text written as bytes would go,
// in text and in binary mode, also where it meets the end of the block in
// which text is gathered.
TEST(OutStreamTest, WritesWordsAsTheirBytes) {
  const std::string filler(65536 - 7, 'f');
  for (StreamMode mode : {StreamMode::TEXT, StreamMode::BINARY}) {
    for (const std::string& before : {std::string(), std::string("x\n"), filler}) {
      std::string expected;
      for (int way = 0; way < 2; ++way) {
        testing::TextOutput output(mode);
        OutStream& out = output.stream;
        out.Write(before);
        for (int i = 0; i < 40; ++i) {
          const std::string word(i % 19, static_cast<char>('a' + i % 26));
          const bool blank = i % 3 != 0;
          if (way == 0) {
            if (blank) out.PutByte(' ');
            out.Write(word);
          } else {
            out.WriteWord(word, blank);
          }
        }
        out.PutByte('\n');
        if (way == 0) {
          expected = output.Bytes();
        } else {
          EXPECT_EQ(output.Bytes(), expected) << before.size();
        }
      }
    }
  }
}

TEST(OutStreamTest, TextWrittenReachesTheSinkWhenAnErrorEndsTheCommand) {
  // The stream is destroyed on the way out, never flushed.
  MemorySink sink;
  testing::ExpectExit([&] {
    OutStream stream(sink, StreamMode::TEXT);
    stream.Write("kept\n");
    Fail(ErrorCode::INVALID_NUMBER, 1);
  });
  EXPECT_EQ(sink.bytes, "kept\r\n");
}

// Fails the write of the given number (counted from 0), and takes every
// other, as a disk that fills up and is cleared again does.
class FailingSink : public ByteSink {
 public:
  explicit FailingSink(int failing) : failing_(failing) {}
  bool Write(const void*, size_t) override { return writes++ != failing_; }
  int writes = 0;

 private:
  const int failing_;
};

// Whichever of the writes to the sink fails, the first, one in the middle
// or the last, the stream reports it, also when the writes after it
// succeed; with none failing it reports none.
TEST(OutStreamTest, ReportsAFailedWriteToTheSink) {
  const auto writeAll = [](OutStream& out) {
    out.Write(std::string(70000, 'x') + "\n");
    out.WriteUnchanged("y\r\n", 3);
    out.Write("z\n");
    out.Flush();
  };
  for (StreamMode mode : {StreamMode::TEXT, StreamMode::BINARY}) {
    FailingSink healthy(-1);
    OutStream reference(healthy, mode);
    writeAll(reference);
    EXPECT_FALSE(reference.WriteFailed());
    ASSERT_GE(healthy.writes, 3);
    for (int failing = 0; failing < healthy.writes; ++failing) {
      FailingSink sink(failing);
      OutStream out(sink, mode);
      writeAll(out);
      EXPECT_TRUE(out.WriteFailed()) << "write " << failing;
    }
  }
}

// Collects what is written, as a terminal shows it.
class TerminalSink : public MemorySink {
 public:
  bool Interactive() const override { return true; }
};

// Text to a terminal appears as soon as it is written, without a flush:
// nothing of it waits in a block.
TEST(OutStreamTest, TextToAnInteractiveSinkGoesAtOnce) {
  TerminalSink sink;
  OutStream out(sink, StreamMode::TEXT);
  EXPECT_TRUE(out.GatherSpace().empty());
  std::string shown;
  const auto expectShown = [&](const std::string& more) {
    shown += more;
    EXPECT_EQ(sink.bytes, shown);
  };
  out.Write("Unknown name");
  expectShown("Unknown name");
  out.WriteWord("ESC", true);
  expectShown(" ESC");
  out.PutByte('\n');
  expectShown("\r\n");
  out.Write("two\nlines\n");
  expectShown("two\r\nlines\r\n");
  out.Write(std::string(70000, 'w') + "\n");
  expectShown(std::string(70000, 'w') + "\r\n");
}

}  // namespace
}  // namespace pincomp
