#include "results_targets.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "result_reader.h"

namespace {

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether the file starts as a results file must, with '{' after any
// spacing and a byte order mark: the reader refuses anything else, so the
// last run's CSV (megabytes of it) need not be read whole to tell. Without
// waiting on a FIFO put in its place.
bool MayBeResults(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return true;  // the reader says why
  char head[4096];
  const ssize_t n = read(fd, head, sizeof head);
  close(fd);
  if (n <= 0) return true;
  size_t i = size_t(n) >= 3 && std::memcmp(head, "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
  while (i < size_t(n) && std::strchr(" \t\n\r", head[i]) && head[i] != '\0') ++i;
  return i == size_t(n) || head[i] == '{';
}

}  // namespace

bool CheckResultsTargets(const std::vector<NamedOutput>& outputs,
                         const std::vector<std::string>& inputs,
                         const std::vector<std::string>& resultsOptions, std::string& error) {
  // Each input looked up once, when an output already exists: a thousand
  // inputs and three outputs would otherwise cost three thousand lookups.
  std::vector<struct stat> read;
  std::vector<bool> found;
  for (const NamedOutput& o : outputs) {
    struct stat out;
    if (o.path.empty() || stat(o.path.c_str(), &out) != 0 || !S_ISREG(out.st_mode)) continue;
    if (read.empty() && !inputs.empty()) {
      read.resize(inputs.size());
      found.resize(inputs.size());
      for (size_t i = 0; i < inputs.size(); ++i) found[i] = stat(inputs[i].c_str(), &read[i]) == 0;
    }
    for (size_t i = 0; i < inputs.size(); ++i) {
      if (found[i] && SameFile(read[i], out)) {
        error = o.option + " " + o.path + " is also read as results (" + inputs[i] +
                "): writing it would replace what is read";
        return false;
      }
    }
    if (std::find(resultsOptions.begin(), resultsOptions.end(), o.option) != resultsOptions.end())
      continue;
    ResultSet set;
    std::string why;
    if (MayBeResults(o.path) && ReadResultsFile(o.path, set, why)) {
      error = o.option + " " + o.path + " is a results file of emberlux-compare, which an output "
              "never replaces (was it meant as a file to read?)";
      return false;
    }
  }
  return true;
}
