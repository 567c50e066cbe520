#pragma once
// Files and folders by paths in the program's form (mapped at each call):
// the open-file dialog with its remembered folder and file, paths beside a
// file, existence, copy and move with a retry question, folder creation.
#include <string>
#include <string_view>

// The open dialog (createPrompt: it offers to create a new file; save: the
// save dialog, any name, no question). defaultExtension without a dot
// ("DBF"); filter "Desc (*.dbf) |*.dbf|". Without initialFile the last file
// chosen is offered when its extension matches; without initialFolder the
// last folder. Returns the chosen path, "" on cancel.
std::string AskOpenFileName(const char* defaultExtension, const char* filter,
                            const char* initialFile = nullptr, bool createPrompt = false,
                            const char* initialFolder = nullptr, bool save = false);
// The save dialog for a file that is written whole and then put in place of
// the old one: an existing file asks 542 (No gives ""), and a file that
// cannot be written shows 530 (CheckTargetWritable) and gives "".
std::string AskTargetFileName(const char* defaultExtension, const char* filter,
                              const char* initialFile = nullptr);
// Whether path can be replaced: an existing file is writable and not in use,
// and its folder takes a new file. Shows 530 with the path otherwise.
bool CheckTargetWritable(std::string_view path);
// Forgets the remembered folder and file (a new run starts empty).
void ResetOpenFileMemory();
// The folder the next dialog starts in when none is given.
void SetOpenFileFolder(std::string_view folder);

// The drive and directory of path, then name (path's own name when null) and
// extension (a dot put before it when it has none; none when empty).
std::string ReplaceFileName(std::string_view path, std::string_view extension,
                            const char* name = nullptr);

// Whether the file or folder exists; a missing one is reported with
// message 541 when report is set.
bool FileExists(std::string_view path, bool report = false);

// Copies source onto target (replacing it). A failure asks "retry or
// cancel" naming the file and the cause; cancel gives false. Copying a file
// onto itself copies nothing, is reported and gives false.
bool CopyFileRetry(std::string_view source, std::string_view target);

// Moves (renames) source to target; never replaces an existing target and
// refuses a source in use. Failures ask "retry or cancel"; cancel gives false.
bool MoveFileRetry(std::string_view source, std::string_view target);

// Creates every folder of the directory part of path (failures ignored) and
// returns whether path exists afterwards.
bool MakeDirsForPath(std::string_view path);
