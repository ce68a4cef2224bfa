// The writing of a user's file failing at each step, on a file system with
// unnamed temporary files (O_TMPFILE) and on one without, where the file is
// written under a name of its own first: the earlier file stays as it was,
// the failure is named, and nothing is left beside it.
//
// The file system without unnamed files is a stand-in for open() that
// refuses O_TMPFILE as such file systems do (EOPNOTSUPP); a write fails past
// a limit on the size of files (RLIMIT_FSIZE), a rename when the stand-in
// for rename() refuses it (EXDEV).
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "file_text.h"
#include "output_files.h"
#include "folder_names.h"
#include "temp_folder.h"

namespace {
bool noUnnamedFiles = false;  // open() refuses O_TMPFILE
int unnamedRefused = 0;       // how often it did
bool renameFails = false;
}  // namespace

extern "C" int open(const char* path, int flags, ...) {
  mode_t mode = 0;
  if (flags & (O_CREAT | __O_TMPFILE)) {
    va_list args;
    va_start(args, flags);
    mode = mode_t(va_arg(args, int));
    va_end(args);
  }
  if (noUnnamedFiles && (flags & __O_TMPFILE) == __O_TMPFILE) {
    ++unnamedRefused;
    errno = EOPNOTSUPP;
    return -1;
  }
  return int(syscall(SYS_openat, AT_FDCWD, path, flags, mode));
}
extern "C" int open64(const char* path, int flags, ...) {
  mode_t mode = 0;
  if (flags & (O_CREAT | __O_TMPFILE)) {
    va_list args;
    va_start(args, flags);
    mode = mode_t(va_arg(args, int));
    va_end(args);
  }
  return open(path, flags, mode);
}
extern "C" int rename(const char* from, const char* to) {
  if (renameFails) {
    errno = EXDEV;
    return -1;
  }
  return int(syscall(SYS_renameat2, AT_FDCWD, from, AT_FDCWD, to, 0));
}

namespace {

// Files may grow to `bytes` at most while it lives (a write past it fails
// with EFBIG instead of the signal).
struct FileSizeLimit {
  rlimit before{};
  void (*handler)(int) = SIG_DFL;
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &before);
    handler = signal(SIGXFSZ, SIG_IGN);
    rlimit limit = before;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &before);
    signal(SIGXFSZ, handler);
  }
};

TEST(AtomicWrite, AFailedWriteLeavesTheOldFileAndNothingElse) {
  const std::string text(200000, 'x');
  struct Case {
    bool unnamedFiles;
    const char* step;  // "write" or "rename"
    const char* says;
  } const cases[] = {
      {true, "write", "File too large"},
      {false, "write", "File too large"},
      {true, "rename", "Invalid cross-device link"},
      {false, "rename", "Invalid cross-device link"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.unnamedFiles ? "with" : "without") + " unnamed files, failing at " +
                 c.step);
    TempFolder dir;
    ASSERT_FALSE(dir.path.empty());
    const std::string file = dir.File("r.json");
    std::ofstream(file) << "the earlier results\n";
    noUnnamedFiles = !c.unnamedFiles;
    unnamedRefused = 0;
    renameFails = std::string(c.step) == "rename";
    std::string error;
    bool written;
    {
      FileSizeLimit limit(std::string(c.step) == "write" ? 4096 : RLIM_INFINITY);
      written = WriteFileAtomically(file, text, error);
    }
    noUnnamedFiles = renameFails = false;
    EXPECT_FALSE(written);
    EXPECT_EQ(error, "cannot write " + file + ": " + c.says);
    EXPECT_EQ(Slurp(file), "the earlier results\n");
    EXPECT_EQ(Names(dir.path), std::vector<std::string>{"r.json"});
    // The stand-in was asked, so the named temporary file was the one made.
    if (!c.unnamedFiles) {
      EXPECT_EQ(unnamedRefused, 1);
    }
  }
}

TEST(AtomicWrite, WithoutUnnamedFilesTheWriteStillReplacesTheFile) {
  TempFolder dir;
  const std::string file = dir.File("r.json");
  std::ofstream(file) << "the earlier results\n";
  noUnnamedFiles = true;
  unnamedRefused = 0;
  std::string error;
  const bool written = WriteFileAtomically(file, "new results\n", error);
  noUnnamedFiles = false;
  EXPECT_TRUE(written) << error;
  EXPECT_EQ(unnamedRefused, 1);
  EXPECT_EQ(Slurp(file), "new results\n");
  EXPECT_EQ(Names(dir.path), std::vector<std::string>{"r.json"});
}

}  // namespace
