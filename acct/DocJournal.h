#pragma once
// Putting a document of the register or a payment into the postings journal
// through the operations window, and taking it out again.
#include <string>
#include <string_view>

class CDbTable;
class CValue;

// The record's journal link switched: on puts a record whose isCont field
// is false into the journal (its key field then holds the operation's key);
// off asks question 830 for a linked record and deletes the postings its
// base created. True when the caller takes the record out of the journal.
bool SwitchJournalLink(CDbTable& t, int isContField, int keyField, bool on, std::string_view kindKey,
                       int journalWindow, int base, const CValue& date, std::string_view type);

// Opens window 51 from the journal window with the kind key, the document's
// base, date and class as the posting parameters. True with the operation's
// B_CODE in key when the operation window wrote one or more postings; a
// window that is not open does nothing.
bool PostDocument(std::string_view kindKey, int journalWindow, int base, const CValue& date,
                  std::string_view type, std::string* key);
// After question 830 (No the default), the postings of key that base
// created go from the journal. False when declined or refused.
bool UnpostDocument(std::string_view key, int base, bool ask);
