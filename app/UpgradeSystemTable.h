#pragma once
// The engine's upgrade step for a converted file: the update hands it the
// temporary table that holds the file's records in the template's structure,
// before the new set is switched in. The application's UpgradeTable is
// asked first; true there means the application did it all. False fails
// that file's conversion, so its old set stays whole.
class CDbTable;

bool UpgradeSystemTable(CDbTable* table, int baseNumber, double version, double oldVersion);
