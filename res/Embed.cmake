# Writes the bytes of IN as a C++ array into OUT (run at build time).
file(READ ${IN} hex HEX)
string(LENGTH "${hex}" hexLength)
math(EXPR size "${hexLength} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){32})" "\\1\n" bytes "${bytes}")
file(WRITE ${OUT}.tmp
  "// Generated from res/strings.txt; do not edit.\n"
  "#include <cstddef>\n"
  "namespace tesk_res {\n"
  "extern const unsigned char kStringsText[];\n"
  "extern const std::size_t kStringsTextSize;\n"
  "const unsigned char kStringsText[] = {\n${bytes}\n0x00};\n"
  "const std::size_t kStringsTextSize = ${size};\n"
  "}  // namespace tesk_res\n")
file(RENAME ${OUT}.tmp ${OUT})
