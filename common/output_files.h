// The files a user keeps (the runner's JSON, CSV, SVG and Markdown, the
// report's Markdown, CSV and page): checked before anything is run or read,
// and written so that a full disk, a signal or a crash leaves the earlier
// file as it was and no stray file beside it.
#pragma once

#include <string>
#include <vector>

struct NamedOutput {
  std::string option;  // "--json", for the messages
  std::string path;    // empty: not asked for
  bool newOnly = false;  // never replaces a file (--save): its folder needs no rename
};

// Can each file be written (its folder exists and takes new files, and it is
// not a folder)? Does no file come twice, or as this process's standard
// output? Files are compared by device and inode where they exist, and by
// their normalised path where they do not. Each folder is tried for what the
// final write does there (a file renamed over another, or for a new-only
// output a file linked in), so that a folder that takes new files but no
// rename (append-only) is refused now, not after the runs. False with
// `error` set, and `usage` true when it is the command line's fault (two
// names for one file).
bool CheckOutputs(const std::vector<NamedOutput>& outputs, std::string& error, bool& usage);

// Writes `text` into a file of its own in the folder of `path` (unnamed
// while it is written, where the file system allows), flushes it to the disk
// and renames it over `path`. An existing file that is not a regular file
// (a device, a pipe) is written in place instead. False with `error` set;
// the earlier file is then untouched.
bool WriteFileAtomically(const std::string& path, const std::string& text, std::string& error);

// The same for a file that must not replace another (--save): the file is
// linked to `path`, or, when that name is taken (another runner of the same
// label in the same second), to "path-2", "path-3"... before its extension.
// `written` says which name it got.
bool WriteNewFile(const std::string& path, const std::string& text, std::string& written,
                  std::string& error);

// The path with its links followed: the file itself where it exists, else
// its folder's real path and its name. Two spellings of one file
// ("a/../r.csv" and "r.csv") resolve alike.
std::string Resolved(const std::string& path);

// The temporary file now being written (null: none any more), and its
// removal from a signal handler that ends the program (async-signal-safe).
void RemoveOnSignal(const char* path);
void RemoveTheTemporaryFile();
