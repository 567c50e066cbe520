#pragma once
// Replacing a table's whole file set without ever losing the old one (not
// for use outside db/): the new set is built under work names beside the old,
// the old set is renamed to backup names, the new set renamed into place, and
// only then are the backups deleted. A backup found before a replacement
// holds an earlier set that was never switched in completely: it is reported
// and never deleted.
#include <string>
#include <string_view>
#include <vector>

namespace dbi {

// NAME.EXT -> NAME$$N.EXT (work) and NAME$$B.EXT (backup), in the same folder.
std::string WorkName(std::string_view file);
std::string BackupName(std::string_view file);

// The existing files of a table's set: base.DBF, base.DBT when it exists, and
// the index files given (full names).
std::vector<std::string> ExistingSet(std::string_view base, const std::vector<std::string>& indexes);

// False (with a message naming them) when backups of any of files exist.
bool NoBackups(const std::vector<std::string>& files);
// Deletes the leftover work files of files (this table's own, never the only
// copy of anything: the old set is renamed before a work file takes its place).
void RemoveWorkFiles(const std::vector<std::string>& files);
// Switches the work files of newFiles (final names) in for oldFiles. On a
// failure everything already renamed is put back and false is returned.
bool SwitchSets(const std::vector<std::string>& oldFiles, const std::vector<std::string>& newFiles);
bool RemoveFile(std::string_view file);

// For tests: when above 0, counts down at every step of a replacement and
// makes the step at which it reaches 0 fail.
extern int g_failStep;
bool StepFails();

}  // namespace dbi
