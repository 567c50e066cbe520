/*
 * Turns drawing calls into text lines appended to one shared list, calls, which Lines filters by
 * prefix. Origin, font and text colour are only logged and change no later coordinate or
 * measurement; the pen is also kept, so that SelectPen can return the previous one. Text sizes
 * come from charWidth and charHeight alone, whatever the font.
 */
#include "platform/RecordingSurface.h"

#include <algorithm>
#include <cstdio>

#include "platform/DrawFlags.h"

namespace plat {

namespace {

std::string Hex6(std::uint32_t color) {
  char buf[16];
  // The mask drops the top byte, so the text has exactly six digits: 0x12DEDEDE gives DEDEDE.
  std::snprintf(buf, sizeof buf, "%06X", static_cast<unsigned>(color & 0xFFFFFFu));
  return buf;
}

std::string RectText(const Rect& r) {
  return std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) +
         " " + std::to_string(r.bottom);
}

const char* StyleName(PenStyle s) {
  switch (s) {
    case PenStyle::kSolid: return "solid";
    case PenStyle::kDotted: return "dotted";
    case PenStyle::kNone: return "none";
  }
  return "?";
}

}  // namespace

void RecordingSurface::SetOrigin(int x, int y) {
  calls.push_back("origin " + std::to_string(x) + " " + std::to_string(y));
}

bool RecordingSurface::NewPage() {
  calls.push_back("page");
  // The page is logged even when hasPages is false, so a refused page still appears in calls.
  return hasPages;
}

Pen RecordingSurface::SelectPen(const Pen& p) {
  const Pen previous = pen;
  pen = p;
  calls.push_back("pen " + Hex6(p.color) + " " + std::to_string(p.width) + " " + StyleName(p.style));
  return previous;
}

void RecordingSurface::Line(int x1, int y1, int x2, int y2) {
  calls.push_back("line " + std::to_string(x1) + " " + std::to_string(y1) + " " +
                  std::to_string(x2) + " " + std::to_string(y2));
}

void RecordingSurface::FillRect(const Rect& r, std::uint32_t color) {
  calls.push_back("fill " + RectText(r) + " " + Hex6(color));
}

void RecordingSurface::HatchRect(const Rect& r, std::uint32_t color, int pattern) {
  calls.push_back("hatch " + RectText(r) + " " + Hex6(color) + " " + std::to_string(pattern));
}

void RecordingSurface::FrameRect(const Rect& r) { calls.push_back("frame " + RectText(r)); }

void RecordingSurface::InvertRect(const Rect& r) { calls.push_back("invert " + RectText(r)); }

void RecordingSurface::SetFont(const LogFont& font) {
  calls.push_back("font " + std::to_string(font.height) + " " + std::to_string(font.escapement) +
                  " " + font.faceName);
}

void RecordingSurface::SetTextColor(std::uint32_t color) { calls.push_back("color " + Hex6(color)); }

int RecordingSurface::DrawText(std::string_view text, const Rect& r, int flags, int* width) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "%X", static_cast<unsigned>(flags));
  const bool measure = (flags & kDrawMeasureOnly) != 0;
  // Measuring is logged under its own word, so the prefix "text " gives the drawn texts alone; its
  // space also keeps out the "textout" lines.
  calls.push_back(std::string(measure ? "measure " : "text ") + RectText(r) + " " + hex + " '" +
                  std::string(text) + "'");
  // Lines: one a line break, and with word break as many as the width needs.
  int lines = 1;
  int widest = 0;
  int column = 0;
  const bool single = (flags & kDrawSingleLine) != 0;
  // Characters that fit on one line: a width of 70 with charWidth 7 gives 10. The inner max
  // prevents a division by zero, the outer one keeps a narrow or inverted rectangle from giving a
  // count below 1.
  const int perLine = std::max(1, r.Width() / std::max(1, charWidth));
  for (char c : text) {
    if (c == '\n' && !single) {
      ++lines;
      column = 0;
    } else if (!single && (flags & kDrawWordBreak) && column + 1 > perLine) {
      ++lines;
      // The character that did not fit opens the new line, so column restarts at 1. The break
      // falls at any character, not at spaces: with perLine 3, "abcdefg" becomes abc, def, g and
      // counts 3 lines.
      column = 1;
    } else {
      // In single-line mode a line break lands here too and counts as one character.
      ++column;
    }
    widest = std::max(widest, column);
  }
  if (width) *width = widest * charWidth;
  // Empty text still counts as one line: height charHeight, width 0.
  return lines * charHeight;
}

void RecordingSurface::TextOut(int x, int y, std::string_view text) {
  calls.push_back("textout " + std::to_string(x) + " " + std::to_string(y) + " '" +
                  std::string(text) + "'");
}

void RecordingSurface::DrawImage(const Image& image, const Rect& r) {
  calls.push_back("image " + std::to_string(image.width) + "x" + std::to_string(image.height) +
                  " " + RectText(r));
}

bool RecordingSurface::TextExtent(const LogFont&, std::string_view text, int& width, int& height) {
  // Unlike DrawText, a line break here is one more character of width, and the height stays that
  // of one line.
  width = charWidth * static_cast<int>(text.size());
  height = charHeight;
  return true;
}

void RecordingSurface::DialogBaseUnits(int& width, int& height) {
  width = charWidth;
  height = charHeight;
}

std::vector<std::string> RecordingSurface::Lines(std::string_view prefix) const {
  std::vector<std::string> out;
  // A call shorter than prefix never matches; an empty prefix keeps every call.
  for (const std::string& c : calls)
    if (c.compare(0, prefix.size(), prefix) == 0) out.push_back(c);
  return out;
}

}  // namespace plat
