// An output a test hands to the program it starts at a descriptor of its own:
// a file opened without O_CLOEXEC, so that the child inherits it whatever
// starts it (RunProcess, a shell, the emulator). Closed with the object.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <string>

struct InheritedFile {
  explicit InheritedFile(const std::string& filePath) : path(filePath) {
    fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  }
  ~InheritedFile() {
    if (fd >= 0) close(fd);
  }
  InheritedFile(const InheritedFile&) = delete;
  InheritedFile& operator=(const InheritedFile&) = delete;

  // The request for the totals line at this descriptor.
  std::string Request() const { return "EMBERLUX_TOTALS_FD=" + std::to_string(fd); }

  std::string path;
  int fd = -1;  // -1 when it could not be opened
};
