/*
 * Collects the part of the context that can be read from this process and its machine: system
 * files and calls give the processor, CPUs and kernel, and macros compiled in give the build's
 * details.
 */
#include "run_context.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <fstream>

#include "build_info.h"
#include "placement.h"

namespace {

std::string ProcessorModel() {
  std::ifstream info("/proc/cpuinfo");
  for (std::string line; std::getline(info, line);) {
    // "model name" on x86, "Model" or "CPU part" elsewhere; the first wins.
    if (line.rfind("model name", 0) == 0 || line.rfind("Model", 0) == 0) {
      const size_t colon = line.find(':');
      // Skips the colon and the blank after it. A line that ends at its colon fails the length
      // test, which keeps substr within the line, and the search goes on.
      if (colon != std::string::npos && colon + 2 <= line.size()) return line.substr(colon + 2);
    }
  }
  return "unknown";
}

}  // namespace

RunContext ReadContext() {
  RunContext c;
  c.processor = ProcessorModel();
  c.logicalCpus = int(sysconf(_SC_NPROCESSORS_ONLN));
  c.allowedCpus = AllowedCpus();
  utsname names;
  c.kernel = uname(&names) == 0 ? std::string(names.sysname) + " " + names.release : "unknown";
  c.version = EMBERLUX_VERSION;
  c.compiler = EMBERLUX_COMPILER;
  c.flags = EMBERLUX_BUILD_FLAGS;
  c.sdlHeaders = EMBERLUX_SDL_HEADERS;
  return c;
}
