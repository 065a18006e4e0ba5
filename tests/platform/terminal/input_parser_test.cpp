// Terminal input as keys: the sequences of the common terminals, sequences split across reads,
// a lone Escape, and garbage that must never type a key or grow without bound.
#include "platform/terminal/input_parser.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/input/scan_codes.h"

namespace dw {
namespace {

// One readable word per item: a character as itself (or #code), an extended key as <name>.
std::string Describe(const std::vector<TerminalInput>& items) {
  std::string text;
  for (const TerminalInput& in : items) {
    if (!text.empty()) text += ' ';
    switch (in.kind) {
      case TerminalInput::Kind::Character:
        // Only codes 33 to 126 print as themselves, so space, controls and high bytes show as
        // #code and stay distinct words.
        if (in.code > 32 && in.code < 127) {
          text += static_cast<char>(in.code);
        } else {
          text += "#" + std::to_string(in.code);
        }
        break;
      case TerminalInput::Kind::ExtendedKey: {
        // This fallback name stays when no named key matches the scan code.
        std::string name = "?" + std::to_string(in.code);
        for (const NamedKey& key : kNamedKeys) {
          // Only table entries with character 0 are extended keys; if several entries match, the
          // last one wins.
          if (key.character == 0 && key.scanCode == in.code) name = key.name;
        }
        text += "<" + name + ">";
        break;
      }
      case TerminalInput::Kind::Mouse:
        text += "mouse(" + std::to_string(in.button) + "," + std::to_string(in.col) + "," +
                std::to_string(in.row) + (in.release ? ",up)" : ")");
        break;
      case TerminalInput::Kind::ModeReport:
        text += "mode(" + std::to_string(in.mode) + "=" + std::to_string(in.value) + ")";
        break;
      case TerminalInput::Kind::PrimaryReply:
        text += "da1";
        break;
      case TerminalInput::Kind::SecondaryReply:
        text += "da2(" + std::to_string(in.value) + ")";
        break;
      case TerminalInput::Kind::SizeReport:
        text += "size" + std::to_string(in.mode) + "(" + std::to_string(in.col) + "x" +
                std::to_string(in.row) + ")";
        break;
      case TerminalInput::Kind::GraphicsReply:
        // A nonzero value is shown as ",ok".
        text += "graphics(" + std::to_string(in.mode) + (in.value ? ",ok)" : ")");
        break;
    }
  }
  return text;
}

// Everything the bytes give when they arrive in one read and nothing follows in time.
std::string Parse(const std::string& bytes, bool utf8 = true) {
  InputParser parser;
  // With utf8 false, bytes above 127 are not decoded, as the last UTF-8 case checks.
  parser.utf8 = utf8;
  std::vector<TerminalInput> out;
  ParseTerminalInput(parser, bytes, out);
  // Expiring right after the read flushes anything still pending, as if the Escape timeout had
  // passed. A lone Escape becomes #27 and an unfinished sequence is dropped.
  ExpireTerminalInput(parser, out);
  return Describe(out);
}

struct Case {
  const char* terminal;
  std::string bytes;
  const char* keys;
};

const std::vector<Case>& KeyCases() {
  // Modifier parameters are dropped and the key kept, so "\x1b[1;5A" is <up>. In the kitty row,
  // "\x1b[97;5u" is the only sequence that yields nothing, which leaves four words for five
  // sequences.
  static const std::vector<Case> cases = {
      // xterm and VTE (and kitty, whose default keys are xterm's)
      {"xterm", "\x1bOP\x1bOQ\x1bOR\x1bOS", "<f1> <f2> <f3> <f4>"},
      {"xterm", "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~",
       "<f5> <f6> <f7> <f8> <f9> <f10>"},
      {"xterm", "\x1b[A\x1b[B\x1b[C\x1b[D", "<up> <down> <right> <left>"},
      {"xterm application keys", "\x1bOA\x1bOB\x1bOC\x1bOD\x1bOH\x1bOF",
       "<up> <down> <right> <left> <home> <end>"},
      {"xterm", "\x1b[H\x1b[F\x1b[2~\x1b[3~\x1b[5~\x1b[6~",
       "<home> <end> <insert> <delete> <pgup> <pgdn>"},
      {"xterm modifiers", "\x1b[1;5A\x1b[1;2B\x1b[1;3H\x1b[1;2P\x1b[1;5R\x1b[15;2~\x1b[6;5~",
       "<up> <down> <home> <f1> <f3> <f5> <pgdn>"},
      {"kitty", "\x1b[13;5~\x1b[27u\x1b[13u\x1b[97u\x1b[97;5u", "<f3> #27 #13 a"},
      // the Linux console
      {"linux", "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E", "<f1> <f2> <f3> <f4> <f5>"},
      {"linux", "\x1b[1~\x1b[4~\x1b[5~\x1b[6~\x1b[2~\x1b[3~",
       "<home> <end> <pgup> <pgdn> <insert> <delete>"},
      // rxvt
      {"rxvt", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[7~\x1b[8~",
       "<f1> <f2> <f3> <f4> <home> <end>"},
      {"rxvt modifiers", "\x1b[11^\x1b[23$\x1b[2$\x1b[5@\x1b[a\x1b[d\x1bOa\x1bOc",
       "<f1> <insert> <pgup> <up> <left> <up> <right>"},
      // tmux and screen
      {"tmux", "\x1bOP\x1b[1~\x1b[4~\x1b[5~\x1b[6~\x1bOA", "<f1> <home> <end> <pgup> <pgdn> <up>"},
      // characters
      {"plain keys", "aZ9 \r\t", "a Z 9 #32 #13 #9"},
      {"both backspaces", std::string("\x7f\x08", 2), "#8 #8"},
      {"control keys", "\x01\x1a", "#1 #26"},
      {"a NUL would start an extended key", std::string("a\0b", 3), "a b"},
      {"keypad in application mode", "\x1bOM\x1bOp\x1bOy", "#13 0 9"},
  };
  return cases;
}

TEST(TerminalKeys, SequencesOfTheCommonTerminals) {
  for (const Case& c : KeyCases()) {
    SCOPED_TRACE(c.terminal);
    EXPECT_EQ(Parse(c.bytes), c.keys);
  }
}

// Each case is fed as three reads at every pair of cuts with cut <= cut2, so the middle read may
// be empty.
TEST(TerminalKeys, EverySplitOfASequenceGivesTheSameKeys) {
  for (const Case& c : KeyCases()) {
    SCOPED_TRACE(c.terminal);
    for (size_t cut = 1; cut < c.bytes.size(); ++cut) {
      for (size_t cut2 = cut; cut2 < c.bytes.size(); ++cut2) {
        InputParser parser;
        std::vector<TerminalInput> out;
        ParseTerminalInput(parser, c.bytes.substr(0, cut), out);
        ParseTerminalInput(parser, c.bytes.substr(cut, cut2 - cut), out);
        ParseTerminalInput(parser, c.bytes.substr(cut2), out);
        // No expiry is called here, so once all bytes are in, nothing may be pending. Every case
        // therefore ends on a complete sequence or character.
        EXPECT_FALSE(InputIsPending(parser)) << cut << " " << cut2;
        ASSERT_EQ(Describe(out), c.keys) << "split at " << cut << " and " << cut2;
      }
    }
  }
}

TEST(TerminalKeys, LoneEscapeWaitsForTheTimeout) {
  InputParser parser;
  std::vector<TerminalInput> out;
  // A lone Escape cannot yet be told apart from the start of a sequence, so nothing comes out
  // until the timeout.
  ParseTerminalInput(parser, "\x1b", out);
  EXPECT_TRUE(out.empty());
  EXPECT_TRUE(InputIsPending(parser));
  ExpireTerminalInput(parser, out);
  EXPECT_EQ(Describe(out), "#27");
  EXPECT_FALSE(InputIsPending(parser));

  // An unfinished sequence is not an Escape when the time runs out: it is dropped.
  out.clear();
  ParseTerminalInput(parser, "\x1b[1;5", out);
  ExpireTerminalInput(parser, out);
  EXPECT_EQ(Describe(out), "");
  // After the drop the parser is back to plain input, so A is a character and not the end of the
  // dropped sequence.
  ParseTerminalInput(parser, "A", out);
  EXPECT_EQ(Describe(out), "A");
}

TEST(TerminalKeys, EscapeBeforeAnotherEscapeOrASequence) {
  // An Escape followed by another Escape is itself an Escape key, and so is an Escape followed by
  // a sequence.
  EXPECT_EQ(Parse("\x1b\x1b"), "#27 #27");
  EXPECT_EQ(Parse("\x1b\x1b[A"), "#27 <up>");
  // Alt with a key is no key of the program's: dropped whole.
  EXPECT_EQ(Parse("\x1bx"), "");
}

TEST(TerminalKeys, UnknownSequencesAreDroppedWhole) {
  struct Garbage {
    const char* what;
    std::string bytes;
  };
  const Garbage cases[] = {
      {"unknown CSI final", "\x1b[5Z"},
      {"numbered key beyond F10", "\x1b[23~\x1b[24~\x1b[99~"},
      {"focus reports", "\x1b[I\x1b[O"},
      {"cursor position report", "\x1b[12;40R"},
      {"window title report", "\x1b]l title \x1b\\"},
      {"version report", "\x1bP>|xterm(379)\x1b\\"},
      {"colour answer ended by BEL", "\x1b]11;rgb:0000/0000/0000\x07"},
      {"unknown SS3", "\x1bOz"},
      {"Linux console beyond F5", "\x1b[[Z"},
      {"paste markers", "\x1b[200~\x1b[201~"},
  };
  for (const Garbage& g : cases) {
    SCOPED_TRACE(g.what);
    // The trailing k shows that parsing resumes right after each unknown sequence and that none of
    // its bytes leak out as keys.
    EXPECT_EQ(Parse(g.bytes + "k"), "k");
  }
}

TEST(TerminalKeys, OverlongSequencesAreSkippedToTheirEnd) {
  std::string longCsi = "\x1b[";
  // This makes 10002 bytes of parameters with no final byte; pending must stay under 100, so the
  // parser skips them rather than storing them.
  for (int i = 0; i < 5000; ++i) longCsi += "1;";
  InputParser parser;
  std::vector<TerminalInput> out;
  ParseTerminalInput(parser, longCsi, out);
  EXPECT_LT(parser.pending.size(), 100u);
  // The ~ ends the skipped sequence, so only x comes out.
  ParseTerminalInput(parser, "~x", out);
  EXPECT_EQ(Describe(out), "x");

  std::string longString = "\x1b]";
  longString += std::string(100000, 'a');
  out.clear();
  ParseTerminalInput(parser, longString, out);
  EXPECT_LT(parser.pending.size(), 1000u);
  // The BEL ends the 100000-byte string, so only y comes out.
  ParseTerminalInput(parser, "\x07y", out);
  EXPECT_EQ(Describe(out), "y");
}

TEST(TerminalKeys, GarbageNeverCrashesAndNeverPilesUp) {
  // The fixed seed makes every run feed the same bytes.
  std::mt19937 random(12345);
  InputParser parser;
  std::vector<TerminalInput> out;
  for (int round = 0; round < 20000; ++round) {
    std::string bytes;
    // Each round feeds 0 to 11 bytes.
    const int length = static_cast<int>(random() % 12);
    for (int i = 0; i < length; ++i) {
      // Mostly the bytes sequences are made of, so that sequences start and run on.
      static const char kBytes[] = "\x1b[O;?<>$~^@1234567890MmABCDPQRSu\x07\\]\x80\xc3\xe2\xff";
      bytes +=
          random() % 4 ? kBytes[random() % (sizeof kBytes - 1)] : static_cast<char>(random() % 256);
    }
    ParseTerminalInput(parser, bytes, out);
    // Expiring every seventh round also exercises timeouts in the middle of sequences.
    if (round % 7 == 0) ExpireTerminalInput(parser, out);
    // Pending must stay bounded across all 20000 rounds, not just in a single round.
    ASSERT_LT(parser.pending.size(), 600u);
    for (const TerminalInput& in : out) {
      if (in.kind == TerminalInput::Kind::Character) {
        // No Character may have code 0, since a NUL would start an extended key.
        ASSERT_NE(in.code, 0);
      }
    }
    out.clear();
  }
}

TEST(TerminalKeys, Utf8CharactersBecomeCodePage437) {
  EXPECT_EQ(Parse("\xc3\xa9"), "#130");               // é
  EXPECT_EQ(Parse("\xc3\x87\xc2\xa3"), "#128 #156");  // Ç £
  EXPECT_EQ(Parse("\xe2\x96\x91"), "#176");           // ░
  // Characters the code page lacks, broken and overlong forms are ignored.
  EXPECT_EQ(Parse("\xe2\x82\xac"
                  "a"),
            "a");  // €
  // Each broken input is followed by a letter, which shows that the parser resumes on the very
  // next byte.
  EXPECT_EQ(Parse("\xf0\x9f\x98\x80"
                  "b"),
            "b");  // an emoji
  EXPECT_EQ(Parse("\xc3"
                  "c"),
            "c");  // lead byte without its continuation
  EXPECT_EQ(Parse("\xc0\xaf"
                  "d"),
            "d");  // overlong /
  EXPECT_EQ(Parse("\xed\xa0\x80"
                  "e"),
            "e");  // a surrogate
  // Without a UTF-8 locale the terminal's bytes above 127 mean nothing we know.
  EXPECT_EQ(Parse("\xc3\xa9"
                  "f",
                  false),
            "f");
}

TEST(TerminalKeys, MouseReportsAndReplies) {
  // In the SGR form, M is a press and m a release. The numbers are button, column and row, in that
  // order.
  EXPECT_EQ(Parse("\x1b[<0;40;13M\x1b[<0;40;13m"), "mouse(0,40,13) mouse(0,40,13,up)");
  EXPECT_EQ(Parse("\x1b[<35;41;12M\x1b[<2;1;1M"), "mouse(35,41,12) mouse(2,1,1)");
  // Column 0 is out of range, so the report is dropped. In the legacy form below, space is 32,
  // giving button 0; @ is 64, giving column 32; - is 45, giving row 13; and # is 35, giving button
  // 3, a release.
  EXPECT_EQ(Parse("\x1b[<0;0;5M"), "");  // no cell 0
  // The legacy encoding: button, column and row each plus 32; button 3 is a release.
  EXPECT_EQ(Parse("\x1b[M @-\x1b[M#@-"), "mouse(0,32,13) mouse(3,32,13,up)");
  // "?1003;2$y" is reported as mode 1003 with value 2, and the second attributes reply keeps its
  // first parameter, 84.
  EXPECT_EQ(Parse("\x1b[?1003;2$y\x1b[?1006;0$y\x1b[>84;0;0c\x1b[?1;2c"),
            "mode(1003=2) mode(1006=0) da2(84) da1");
}

}  // namespace
}  // namespace dw
