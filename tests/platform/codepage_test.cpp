/*
 * Checks the conversions between the ANSI, OEM and UTF-8 forms of text, and the case folding and
 * ordering built on them. The single-byte tables are tried on all 256 values, so a wrong entry is
 * reported with its byte; chosen letters then pin the exact codes. The _w literals supply ANSI
 * text from the UTF-8 source.
 */
#include <gtest/gtest.h>

#include "platform/CodePage.h"
#include "platform/Literal.h"

using namespace plat;
using namespace plat::literals;

TEST(CodePage, EveryByteSurvivesBothRoundTrips) {
  for (int c = 0; c < 256; ++c) {
    auto b = static_cast<unsigned char>(c);
    EXPECT_EQ(OemToAnsiChar(AnsiToOemChar(b)), b) << c;
    EXPECT_EQ(AnsiToOemChar(OemToAnsiChar(b)), b) << c;
  }
}

TEST(CodePage, CyrillicMapsExactly) {
  // А..Я, а..п, р..я, Ё, ё, №, no-break space.
  for (int i = 0; i < 32; ++i) {
    EXPECT_EQ(AnsiToOemChar(0xC0 + i), 0x80 + i);
    // The lower-case letters are split in OEM: i = 15 gives 0xAF, but i = 16 jumps to 0xE0.
    EXPECT_EQ(AnsiToOemChar(0xE0 + i), i < 16 ? 0xA0 + i : 0xE0 + i - 16);
  }
  EXPECT_EQ(AnsiToOemChar(0xA8), 0xF0);
  EXPECT_EQ(AnsiToOemChar(0xB8), 0xF1);
  EXPECT_EQ(AnsiToOemChar(0xB9), 0xFC);
  EXPECT_EQ(AnsiToOemChar(0xA0), 0xFF);
  EXPECT_EQ(AnsiToOem("Abc"), "Abc");
}

TEST(CodePage, CaseFoldingAgreesInBothCodePages) {
  for (int c = 0; c < 256; ++c) {
    auto b = static_cast<unsigned char>(c);
    // Folding an OEM byte must equal converting it to ANSI, folding there and converting back, or
    // the two code pages would disagree on equal names.
    EXPECT_EQ(UpperOemChar(b), AnsiToOemChar(UpperAnsiChar(OemToAnsiChar(b)))) << c;
    EXPECT_EQ(LowerOemChar(b), AnsiToOemChar(LowerAnsiChar(OemToAnsiChar(b)))) << c;
    // Folding never moves a byte between a letter and a non-letter.
    EXPECT_EQ(IsAlphaAnsi(UpperAnsiChar(b)), IsAlphaAnsi(b)) << c;
    EXPECT_EQ(UpperAnsiChar(LowerAnsiChar(UpperAnsiChar(b))), UpperAnsiChar(b)) << c;
  }
  EXPECT_EQ(UpperAnsi("абвгдеёжзийклмнопрстуфхцчшщъыьэюя xyz"_w),
            std::string("АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ XYZ"_w));
  EXPECT_EQ(LowerAnsi("ЁЛКА Tree"_w), std::string("ёлка tree"_w));
  EXPECT_EQ(UpperOemChar(0xA0), 0x80);  // а -> А in CP866
  EXPECT_EQ(UpperOemChar(0xF1), 0xF0);  // ё -> Ё
  EXPECT_EQ(UpperOemChar('1'), '1');
  EXPECT_TRUE(EqualNoCaseAnsi("Счёт"_w, "СЧЁТ"_w));
  EXPECT_FALSE(EqualNoCaseAnsi("Счёт"_w, "СЧЕТ"_w));
}

TEST(CodePage, Utf8AndLiterals) {
  std::string_view w = "Привет, №1"_w;
  // Ten characters, one byte each, including the number sign.
  EXPECT_EQ(w.size(), 10u);
  EXPECT_EQ(static_cast<unsigned char>(w[0]), 0xCF);
  EXPECT_EQ(AnsiToUtf8(w), "Привет, №1");
  EXPECT_EQ(Utf8ToAnsi("Привет, №1"), w);
  EXPECT_EQ(Utf8ToAnsi("漢"), "?");
  // The literal is split so that the hex escape does not swallow the a. An invalid byte becomes
  // one question mark and decoding goes on.
  EXPECT_EQ(Utf8ToAnsi("\xFF" "a"), "?a");
  for (int c = 0; c < 256; ++c) {
    std::string one(1, static_cast<char>(c));
    EXPECT_EQ(Utf8ToAnsi(AnsiToUtf8(one)), one) << c;
  }
}

TEST(CodePage, OemCollationIsTheCp866ByteOrder) {
  // In CP866 "р" (0xE0) sorts after box drawing and "п" (0xAF) before it;
  // Ё (0xF0) sorts after я.
  EXPECT_LT(CompareOem("п"_w, "р"_w), 0);
  EXPECT_GT(CompareOem("Ё"_w, "я"_w), 0);
  EXPECT_LT(CompareOem("Я"_w, "а"_w), 0);
  EXPECT_LT(CompareOem("AB", "ABC"), 0);
  EXPECT_EQ(CompareOem("Счёт"_w, "Счёт"_w), 0);
}
