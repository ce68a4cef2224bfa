/*
 * Both functions split off a path's folder: one puts its temporary file there, so that the rename
 * needn't cross file systems, and the other resolves only that part, so that the file itself need
 * not exist yet.
 */
#include "output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

bool WriteFileSafely(const std::string& path, const std::string& text, std::string& error) {
  std::string temp = FolderOf(path) + "/.emberlux-report-XXXXXX";
  const int fd = mkstemp(temp.data());
  if (fd < 0) {
    error = strerror(errno);
    return false;
  }
  bool ok = true;
  for (size_t done = 0; ok && done < text.size();) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    // A signal that came before any byte was written is no failure: `done` stays put and the same
    // piece is tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ok = false;
    else done += size_t(n);
  }
  // A new file as any other the user makes: the umask's permissions.
  const mode_t mask = umask(0);
  // umask() tells the old mask only while setting a new one, so it is put back at once. A mask of
  // 022 gives 0644.
  umask(mask);
  ok = ok && fchmod(fd, 0666 & ~mask) == 0 && fsync(fd) == 0;
  const int saved = errno;
  if (close(fd) != 0 && ok) ok = false;
  if (ok && rename(temp.c_str(), path.c_str()) != 0) ok = false;
  if (!ok) {
    error = strerror(errno ? errno : saved);
    unlink(temp.c_str());
  }
  return ok;
}

std::string SameFileKey(const std::string& path) {
  char real[PATH_MAX];
  const std::string folder = FolderOf(path);
  const std::string name = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
  if (!realpath(folder.c_str(), real)) return path;
  return std::string(real) + "/" + name;
}
