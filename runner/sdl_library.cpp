/*
 * Finds which SDL 1.2 implementations a build can load, and which one a running build did load.
 * ChooseSdl resolves the installed files and turns each wanted name into the environment that
 * selects it. SdlKindOf judges the mapped files by name first and reads their contents only when
 * no name settles it. The functions share nothing but the two constant folders.
 */
#include "sdl_library.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>

#ifndef EMBERLUX_LIBDIR
#define EMBERLUX_LIBDIR "/usr/lib"
#endif

namespace {

const std::string kLibDir = EMBERLUX_LIBDIR;
// Built from kLibDir, so it must stay below it: constants of one file are initialised in the order
// they are written.
const std::string kCompatDir = kLibDir + "/sdl12-compat";

// Without a slash rfind gives npos, and npos + 1 wraps to 0: the whole path is the name.
std::string BaseName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// The classic library's file is libSDL-1.2.so.0.11.x; the layer's is
// libSDL-1.2.so.1.2.x. "" when the file is not there.
std::string KindOfFile(const std::string& path) {
  char resolved[PATH_MAX];
  if (!realpath(path.c_str(), resolved)) return "";
  const std::string base = BaseName(resolved);
  if (base.rfind("libSDL-1.2.so.0.", 0) == 0) return "classic";
  if (base.rfind("libSDL-1.2.so.1.", 0) == 0) return "compat";
  return "";
}

}  // namespace

std::vector<SdlChoice> ChooseSdl(const std::vector<std::string>& wanted,
                                 std::vector<std::string>& missing) {
  if (wanted.empty()) return {SdlChoice{}};
  const std::string system = KindOfFile(kLibDir + "/libSDL-1.2.so.0");
  std::vector<SdlChoice> chosen;
  for (const std::string& name : wanted) {
    // Where the library folder's own file is already the wanted kind, no environment is needed.
    // That covers "compat" too, when the layer stands in the classic library's place.
    if (name == system) {
      chosen.push_back({name, {}});
    } else if (name == "compat" && KindOfFile(kCompatDir + "/libSDL-1.2.so.0") == "compat") {
      chosen.push_back({name, {"LD_LIBRARY_PATH=" + kCompatDir}});
    } else if (name == "compat") {
      missing.push_back("the compatibility layer is not installed (Debian package "
                        "libsdl1.2-compat, which installs beside the classic library)");
    } else {
      missing.push_back("the classic SDL 1.2 library is not installed (Debian package "
                        "libsdl1.2debian; the compatibility layer's development package "
                        "replaces it)");
    }
  }
  return chosen;
}

// A copy of the library under a name without its version (a folder of
// LD_LIBRARY_PATH holding "libSDL-1.2.so.0" alone): the layer names the SDL 2
// it loads, the classic library does not.
std::string KindOfContents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in.is_open()) return "";
  std::string chunk(1 << 16, '\0'), carried;
  constexpr std::streamsize kMostBytes = std::streamsize(64) << 20;
  for (std::streamsize read = 0; in && read < kMostBytes;) {
    in.read(&chunk[0], std::streamsize(chunk.size()));
    const std::streamsize n = in.gcount();
    if (n <= 0) break;
    read += n;
    const std::string piece = carried + chunk.substr(0, size_t(n));
    if (piece.find("libSDL2") != std::string::npos) return "compat";
    // The last 8 bytes go in front of the next chunk, so that the 7 letters of "libSDL2" are found
    // even when a read splits them, say 3 and 4.
    carried = piece.substr(piece.size() > 8 ? piece.size() - 8 : 0);
  }
  return "classic";
}

std::string SdlKindOf(const std::vector<std::string>& mappedFiles) {
  // Read by file name: the layer loads SDL 2 only later, when video starts.
  for (const std::string& f : mappedFiles) {
    const std::string base = BaseName(f);
    if (base.rfind("libSDL-1.2.so.0.", 0) == 0) return "classic";
    if (base.rfind("libSDL-1.2.so.1.", 0) == 0 || base.rfind("libSDL2", 0) == 0) return "compat";
  }
  // A bare "libSDL-1.2.so.0" lacks the dot that the prefixes above end in, so only its contents
  // can tell. An unreadable file gives "" and the next one is tried.
  for (const std::string& f : mappedFiles)
    if (BaseName(f).rfind("libSDL-1.2", 0) == 0) {
      const std::string kind = KindOfContents(f);
      if (!kind.empty()) return kind;
    }
  return "";
}

std::string SdlFileOf(const std::vector<std::string>& mappedFiles) {
  for (const std::string& f : mappedFiles)
    if (BaseName(f).rfind("libSDL-1.2", 0) == 0) return f;
  return "";
}
