#include "output_files.h"

#include <fcntl.h>
#include <limits.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <csignal>
#include <utility>

namespace {

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// The temporary file being written, for a signal handler to remove.
char tempPath[4096];
volatile sig_atomic_t tempSet = 0;

}  // namespace

void RemoveOnSignal(const char* path) {
  tempSet = 0;
  if (!path || strlen(path) >= sizeof tempPath) return;
  memcpy(tempPath, path, strlen(path) + 1);
  tempSet = 1;
}

void RemoveTheTemporaryFile() {
  if (tempSet) unlink(tempPath);
}

std::string Resolved(const std::string& path) {
  char real[PATH_MAX];
  if (realpath(path.c_str(), real)) return real;
  if (realpath(FolderOf(path).c_str(), real)) return std::string(real) + "/" + BaseOf(path);
  return path;
}

namespace {

// One output, as the checks see it.
struct Target {
  bool exists = false;
  bool device = false;  // a character device (/dev/null): written in place, and twice if asked
  dev_t dev = 0;
  ino_t inode = 0;
  std::string normalised;
};

bool Same(const Target& a, const Target& b) {
  if (a.device || b.device) return false;
  if (a.exists && b.exists) return a.dev == b.dev && a.inode == b.inode;
  return !a.exists && !b.exists && a.normalised == b.normalised;
}

bool WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

std::string Failed(const std::string& path, int error) {
  return "cannot write " + path + ": " + strerror(error);
}

// FIFOs named as outputs, opened for writing when they were checked: the
// reader is there then, and sees no end of file before the text comes.
std::vector<std::pair<std::string, int>> heldFifos;

int HeldFifo(const std::string& path) {
  for (auto it = heldFifos.begin(); it != heldFifos.end(); ++it)
    if (it->first == path) {
      const int fd = it->second;
      heldFifos.erase(it);
      return fd;
    }
  return -1;
}

// In place, for a device or a pipe, which a rename would replace. Opened
// without waiting: a FIFO that nobody reads fails at once (ENXIO) instead of
// holding the program up.
bool WriteInPlace(const std::string& path, const std::string& text, std::string& error) {
  int fd = HeldFifo(path);
  if (fd < 0) fd = open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd >= 0) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  if (fd < 0 || !WriteAll(fd, text)) {
    error = errno == ENXIO ? "cannot write " + path + ": a FIFO that nobody reads"
                           : Failed(path, errno);
    if (fd >= 0) close(fd);
    return false;
  }
  if (close(fd) != 0) {
    error = Failed(path, errno);
    return false;
  }
  return true;
}

// An existing output that is not a regular file: a character device
// (/dev/null, a terminal) is written in place; a FIFO only when something
// reads it now (its write end is kept open until the text comes); anything
// else is refused. False with `error` set.
bool TakesText(const std::string& option, const std::string& path, const struct stat& st,
               std::string& error) {
  if (S_ISREG(st.st_mode) || S_ISCHR(st.st_mode)) return true;
  if (S_ISFIFO(st.st_mode)) {
    const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd >= 0) {
      heldFifos.push_back({path, fd});
      return true;
    }
    error = errno == ENXIO ? option + " " + path + " is a FIFO that nobody reads: the results "
                             "would wait for a reader after all the runs"
                           : Failed(path, errno);
    return false;
  }
  error = option + " " + path + " is " +
          (S_ISSOCK(st.st_mode) ? "a socket" : S_ISBLK(st.st_mode) ? "a block device"
                                                                  : "not a regular file") +
          ", which takes no results";
  return false;
}

std::string TemporaryName(const std::string& folder, const std::string& base);

// What the final write will do in `folder`, tried now: an unnamed file
// linked in under a temporary name and, unless `newOnly`, renamed, then
// removed. A folder marked append-only or immutable is refused without a
// try, which could leave a name that such a folder never lets go. "" when
// the folder takes it, else why not.
std::string TryTheFinalWrite(const std::string& folder, bool newOnly) {
  const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return strerror(errno);
  int flags = 0;
  const bool flagsKnown = ioctl(dir, FS_IOC_GETFLAGS, &flags) == 0;
  close(dir);
  if (flagsKnown && (flags & FS_IMMUTABLE_FL)) return "the folder is immutable (chattr +i)";
  const int fd = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (flagsKnown && (flags & FS_APPEND_FL) && (!newOnly || fd < 0)) {
    if (fd >= 0) close(fd);
    return "the folder is append-only (chattr +a): it takes new files but none renamed over "
           "another";
  }
  if (fd < 0) return "";  // no unnamed files here: the named temporary file is tried when written
  if (flagsKnown && (flags & FS_APPEND_FL)) {
    close(fd);  // new-only: linked straight to its name, which such a folder takes
    return "";
  }
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  const std::string first = TemporaryName(folder, "try"), second = TemporaryName(folder, "try");
  // A signal waits until the names are gone again: it ends the program
  // before its handlers are there.
  sigset_t stopping, before;
  sigemptyset(&stopping);
  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&stopping, s);
  sigprocmask(SIG_BLOCK, &stopping, &before);
  std::string problem;
  if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, first.c_str(), AT_SYMLINK_FOLLOW) != 0) {
    problem = strerror(errno);
  } else if (!newOnly && rename(first.c_str(), second.c_str()) != 0) {
    problem = std::string("a file cannot be renamed in it: ") + strerror(errno);
    unlink(first.c_str());
  } else if (unlink(newOnly ? first.c_str() : second.c_str()) != 0) {
    problem = std::string("a file cannot be removed from it: ") + strerror(errno);
  }
  close(fd);
  sigprocmask(SIG_SETMASK, &before, nullptr);
  return problem;
}

}  // namespace

bool CheckOutputs(const std::vector<NamedOutput>& outputs, std::string& error, bool& usage) {
  usage = false;
  std::vector<Target> seen;
  std::vector<std::string> options;
  struct stat standardOutput;
  const bool outputKnown = fstat(1, &standardOutput) == 0;
  for (const NamedOutput& o : outputs) {
    if (o.path.empty()) continue;
    Target t;
    struct stat st;
    if (stat(o.path.c_str(), &st) == 0) {
      if (S_ISDIR(st.st_mode)) {
        error = Failed(o.path, EISDIR);
        return false;
      }
      t.exists = true;
      t.device = S_ISCHR(st.st_mode);
      t.dev = st.st_dev;
      t.inode = st.st_ino;
      if (outputKnown && st.st_dev == standardOutput.st_dev && st.st_ino == standardOutput.st_ino &&
          !S_ISCHR(st.st_mode)) {
        error = o.option + " " + o.path + " is this program's standard output, where the table "
                "goes: give it another file";
        usage = true;
        return false;
      }
      if (!TakesText(o.option, o.path, st, error)) {
        usage = true;
        return false;
      }
    } else if (errno != ENOENT) {
      error = Failed(o.path, errno);
      return false;
    }
    // The folder must take a new file (the one renamed over the old).
    const std::string folder = FolderOf(t.exists ? Resolved(o.path) : o.path);
    if (access(folder.c_str(), W_OK | X_OK) != 0) {
      error = Failed(o.path, errno);
      return false;
    }
    // A file in place (a device, a FIFO) is written there, not renamed.
    if (!t.exists || S_ISREG(st.st_mode)) {
      const std::string problem = TryTheFinalWrite(folder, o.newOnly);
      if (!problem.empty()) {
        error = o.option + " " + o.path + ": " + problem;
        return false;
      }
    }
    t.normalised = Resolved(o.path);
    for (size_t i = 0; i < seen.size(); ++i)
      if (Same(seen[i], t)) {
        error = options[i] + " and " + o.option + " name the same file, " + o.path +
                ": the second would overwrite the first";
        usage = true;
        return false;
      }
    seen.push_back(t);
    options.push_back(o.option);
  }
  return true;
}

namespace {

// A name in `folder` for the temporary file that no one can guess: another
// process cannot take it first and make the write fail.
std::string TemporaryName(const std::string& folder, const std::string& base) {
  unsigned char random[8];
  if (getrandom(random, sizeof random, GRND_NONBLOCK) != ssize_t(sizeof random)) {
    timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    const unsigned long long mixed = (unsigned long long)(now.tv_nsec) * 2654435761u ^
                                     (unsigned long long)(getpid()) << 32 ^
                                     (unsigned long long)(now.tv_sec);
    memcpy(random, &mixed, sizeof random);
  }
  std::string name = folder + "/." + base + ".";
  for (unsigned char byte : random) {
    static const char digits[] = "0123456789abcdef";
    name += digits[byte >> 4];
    name += digits[byte & 15];
  }
  return name;
}

// `path` with "-N" before its extension: "r/here-2026.json" -> "r/here-2026-2.json".
std::string Numbered(const std::string& path, int n) {
  const size_t dot = path.rfind('.');
  const size_t slash = path.rfind('/');
  const bool extension = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
  const std::string stem = extension ? path.substr(0, dot) : path;
  return stem + "-" + std::to_string(n) + (extension ? path.substr(dot) : "");
}

// The new file's names tried before giving up: `path`, then `path` numbered.
constexpr int kMostNewNames = 100;

// The new name on the disk too.
void SyncFolder(const std::string& folder) {
  const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
}

// The temporary file written, flushed and named, then renamed over `path`,
// or, with `keepOthers`, linked to `path` or the first numbered name free
// (`written` says which): an existing file is then never replaced.
bool WriteThrough(const std::string& given, const std::string& text, bool keepOthers,
                  std::string* written, std::string& error) {
  // Through a link, the file it points at is the one replaced.
  struct stat old;
  const bool existed = !keepOthers && stat(given.c_str(), &old) == 0;
  if (existed && !S_ISREG(old.st_mode)) return WriteInPlace(given, text, error);
  const std::string path = existed ? Resolved(given) : given;
  const std::string folder = FolderOf(path);
  std::string temp = folder + "/." + BaseOf(path) + ".XXXXXX";

  // Unnamed while it is written: a crash then leaves nothing. Where the file
  // system has no unnamed files, a named one that a signal removes.
  bool unnamed = true;
  int fd = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd < 0) {
    unnamed = false;
    fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
      error = Failed(given, errno);
      return false;
    }
    RemoveOnSignal(temp.c_str());
    // mkostemp makes it private; a new results file gets what umask allows.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask);
  }
  if (existed) fchmod(fd, old.st_mode & 07777);  // the old file's permissions carry over
  bool named = !unnamed;
  auto fail = [&](int errorNumber) {
    if (fd >= 0) close(fd);
    if (named) unlink(temp.c_str());
    RemoveOnSignal(nullptr);
    error = Failed(given, errorNumber);
    return false;
  };
  if (!WriteAll(fd, text)) return fail(errno ? errno : ENOSPC);
  if (fsync(fd) != 0) return fail(errno);
  if (unnamed && keepOthers) {
    // Linked straight to its own name: no temporary name to remove, which
    // an append-only folder would keep.
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    for (int n = 1;; ++n) {
      const std::string candidate = n == 1 ? path : Numbered(path, n);
      if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        if (written) *written = candidate;
        break;
      }
      if (errno != EEXIST || n >= kMostNewNames) return fail(errno);
    }
    const int closed = close(fd);
    fd = -1;
    if (closed != 0) return fail(errno);
    SyncFolder(folder);
    return true;
  }
  if (unnamed) {
    // Given a name of its own for the moment before the rename; a clash
    // (which only chance makes) is tried again under another name.
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0;; ++attempt) {
      temp = TemporaryName(folder, BaseOf(path));
      RemoveOnSignal(temp.c_str());
      if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) == 0) break;
      if (errno != EEXIST || attempt >= 100) {
        RemoveOnSignal(nullptr);
        return fail(errno);
      }
    }
    named = true;
  }
  const int closed = close(fd);
  fd = -1;
  if (closed != 0) return fail(errno);
  if (keepOthers) {
    // A link fails where the name is taken, where a rename would replace.
    for (int n = 1;; ++n) {
      const std::string candidate = n == 1 ? path : Numbered(path, n);
      if (link(temp.c_str(), candidate.c_str()) == 0) {
        if (written) *written = candidate;
        break;
      }
      if (errno != EEXIST || n >= kMostNewNames) return fail(errno);
    }
    unlink(temp.c_str());
  } else if (rename(temp.c_str(), path.c_str()) != 0) {
    return fail(errno);
  }
  RemoveOnSignal(nullptr);
  SyncFolder(folder);
  return true;
}

}  // namespace

bool WriteFileAtomically(const std::string& path, const std::string& text, std::string& error) {
  return WriteThrough(path, text, false, nullptr, error);
}

bool WriteNewFile(const std::string& path, const std::string& text, std::string& written,
                  std::string& error) {
  written.clear();
  return WriteThrough(path, text, true, &written, error);
}
