/*
 * Makes and removes the journal operation of a document and keeps the document's link to it.
 * PostDocument runs the operation's windows and hands back the journal key; UnpostDocument unlinks
 * by that key. SwitchJournalLink joins the two for a record that holds a link flag and a key.
 */
#include "acct/DocJournal.h"

#include "acct/DocPicking.h"
#include "acct/InvRegHandler.h"
#include "acct/JournalHandler.h"
#include "acct/TablePlace.h"
#include "core/Messages.h"
#include "core/Value.h"
#include "db/DbTable.h"

bool PostDocument(std::string_view kindKey, int journalWindow, int base, const CValue& date,
                  std::string_view type, std::string* key) {
  if (kindKey.size() < 3 || !key) return false;
  // Goes in as the document's date and comes back holding the journal key.
  CValue answer(date);
  const std::string docType(type);
  const int postings = OpenWindowWithParams(CValue(kindKey), journalWindow, base, &answer, &docType);
  if (postings <= 0) return false;
  *key = answer.Deref().String();
  return true;
}

bool UnpostDocument(std::string_view key, int base, bool ask) {
  if (ask && !AskYesNo(nullptr, kMsgUnlinkOperation, false)) return false;
  auto* journal = PartnerHandler<CJournalHandler>(kJournalBase);
  return journal && journal->UnlinkJournal(key, base);
}

bool SwitchJournalLink(CDbTable& t, int isContField, int keyField, bool on, std::string_view kindKey,
                       int journalWindow, int base, const CValue& date, std::string_view type) {
  const bool linked = t.GetLogical(isContField);
  // This branch leaves the record's flag and key as they are. True comes back only from here,
  // after a successful unlinking; switching on returns false even when it succeeds.
  if (!on) return linked && UnpostDocument(t.GetFieldRaw(keyField), base, true);
  std::string key;
  // The windows of the operation may move the base: the key goes to the
  // record the operation was made for.
  const long record = t.GetRecNo();
  if (linked || !PostDocument(kindKey, journalWindow, base, date, type, &key)) return false;
  if (t.GetRecNo() != record) t.GoTo(record, true);
  t.SetFieldText(keyField, key);
  const CValue yes(true);
  t.SetFieldValue(isContField, &yes);
  t.Commit(true);
  return false;
}
