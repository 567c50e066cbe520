#pragma once
// Code pages: texts are CP1251 ("ANSI") bytes in memory and CP866 ("OEM") on
// disk. The two tables are bijective, so every round trip keeps every byte.
#include <cstddef>
#include <string>
#include <string_view>

namespace plat {

unsigned char AnsiToOemChar(unsigned char c);
unsigned char OemToAnsiChar(unsigned char c);
std::string AnsiToOem(std::string_view s);
std::string OemToAnsi(std::string_view s);
void AnsiToOemInPlace(char* p, std::size_t n);
void OemToAnsiInPlace(char* p, std::size_t n);

// CP1251 <-> UTF-8 (file names on disk, the string table, the GUI).
// A code point with no CP1251 byte becomes '?'.
std::string AnsiToUtf8(std::string_view s);
std::string Utf8ToAnsi(std::string_view s);
char32_t AnsiToUnicode(unsigned char c);

// Case and classes of Latin and Cyrillic letters, from our own tables. Only
// the letters both code pages have fold: A-Z, А-Я, Ё, Є, Ї, Ў.
unsigned char UpperAnsiChar(unsigned char c);
unsigned char LowerAnsiChar(unsigned char c);
unsigned char UpperOemChar(unsigned char c);
unsigned char LowerOemChar(unsigned char c);
std::string UpperAnsi(std::string_view s);
std::string LowerAnsi(std::string_view s);
void UpperAnsiInPlace(char* p, std::size_t n);
void LowerAnsiInPlace(char* p, std::size_t n);
bool IsAlphaAnsi(unsigned char c);
bool IsUpperAnsi(unsigned char c);
bool IsLowerAnsi(unsigned char c);
bool IsDigitChar(unsigned char c);
// Case-insensitive equality of two CP1251 texts.
bool EqualNoCaseAnsi(std::string_view a, std::string_view b);

// The OEM collation: CP1251 texts ordered as their CP866 bytes.
int CompareOem(std::string_view a, std::string_view b);

}  // namespace plat
