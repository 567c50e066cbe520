#pragma once
// Filling the bases of the working organisation from the DOS version's
// files. The register of bases says which file fills which base: its
// DOS_NAME gives the path of the file without its extension. The files of
// the working year (their path holds its four digits) and the common files
// are filled apart.
//
// What it keeps true:
// - a base is emptied before it is filled, or not filled at all: a base held
//   shared (an open window, another station) is left as it is;
// - the variables take only literal values from the DOS file: a value that
//   would run as code is left out;
// - IsMono is given back whatever happens;
// - the report names what was filled and what was left out, and why.
#include <string>
#include <vector>

struct CDosFillReport {
  std::vector<std::string> filled;  // the aliases filled
  std::vector<std::string> left;    // an alias and the reason, "ALIAS: reason"
  std::vector<std::string> missing; // the same, for the files not there
  bool found = false;               // some DOS file was there
};

// The whole command: the question, the fill and its report.
void ImportDosBases();
// The fill of the bases whose path belongs to answer 1 (the working year)
// or 2 (the common files), without question or message.
void FillDosBases(int answer, CDosFillReport* report);
// Fills base from the DOS file path (without extension); false when the
// base was left as it was.
bool ImportDosTable(int base, const std::string& path, CDosFillReport* report = nullptr);
// Whether text reads as one literal of the language (a number, a text, a
// date, a logical), so that it cannot run code.
bool IsDosLiteral(std::string_view text);
