#pragma once
// A document's links to the postings journal and to the document register.
// A document that created postings keeps ISCONT true while they exist; its
// entry in the document register (base 57) is found by its handler's link
// key (mode 3: the base number as two digits, "1" and the record's key).
class CDbTable;
class CValue;

// Gives the current record of a base with B_CODE the code key of a new date,
// in its record buffer (the caller's commit writes it). A record linked to
// the journal moves with its operation through the journal's handler. True
// when a key was written; a base without B_CODE is left alone (false).
bool RekeyDocumentCode(CDbTable* base, const CValue& date);
// The current record's ISCONT (false without the field); when it is true and
// show is set, message 829 says that the document must be unlinked first.
bool CheckIsCont(CDbTable* base, bool show);
// Deletes the register entry of the current record and clears its flag field
// (a logical). A false flag, or a link key without an entry, succeeds (the
// latter leaving the flag set); a base without a handler's key, or a
// register that cannot be taken, fails.
bool ClearDocumentLink(CDbTable* base, int flagField);
