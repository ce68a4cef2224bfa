#include "result_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "context_fields.h"
#include "run_fields.h"
#include "set_builds.h"
#include "terminal_text.h"
#include "text.h"
#include "utf8_text.h"

using nlohmann::json;

namespace {

// The deepest nesting of arrays and objects in `text`, counted outside
// strings, before the parser sees it.
int Depth(const std::string& text) {
  int depth = 0, deepest = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

// A string of the file, with its control characters shown escaped: a
// crafted CPU model must not reach a terminal as ESC, BEL or CR.
std::string Shown(const json& value) { return ShownEscaped(value.get<std::string>()); }

// A context entry as text: unknown when missing, empty or null.
std::string Text(const json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return kUnknown;
  if (it->is_string()) return it->get<std::string>().empty() ? kUnknown : Shown(*it);
  if (it->is_array()) {
    std::string joined;
    for (const json& item : *it)
      joined += (joined.empty() ? "" : "; ") + (item.is_string() ? Shown(item)
                                                                  : ShownEscaped(item.dump()));
    return joined.empty() ? kUnknown : joined;
  }
  return ShownEscaped(it->dump());
}

// A text of the file as it was written, for the run context ("" when
// missing or not a text).
std::string Raw(const json& object, const char* key) {
  const auto it = object.find(key);
  return it != object.end() && it->is_string() ? it->get<std::string>() : "";
}

// A number of the file, or `otherwise` when missing or not a number.
double Number(const json& object, const char* key, double otherwise) {
  const auto it = object.find(key);
  return it != object.end() && it->is_number() ? it->get<double>() : otherwise;
}

std::vector<std::string> Texts(const json& object, const char* key) {
  std::vector<std::string> texts;
  const auto it = object.find(key);
  if (it == object.end() || !it->is_array()) return texts;
  for (const json& item : *it)
    if (item.is_string()) texts.push_back(item.get<std::string>());
  return texts;
}

// What the machine did during a run, where the file holds it (written since
// the runner measured it). The run's presenting and printed time are those
// the runner judged it by.
bool ReadMeasures(const json& r, const RunFigures& run, RunMeasures& m) {
  if (r.find("cpuSeconds") == r.end()) return false;
  m.wallSeconds = run.wall;
  m.cpuSeconds = Number(r, "cpuSeconds", -1);
  m.serverCpuSeconds = Number(r, "serverCpuSeconds", -1);
  m.stealSeconds = Number(r, "stealSeconds", -1);
  m.involuntarySwitches = long(Number(r, "involuntarySwitches", -1));
  m.retries = int(Number(r, "retries", 0));
  m.interruptions = int(Number(r, "interruptions", 0));
  m.printedSeconds = run.execution;
  return true;
}

RunFigures ReadRun(const json& r) {
  RunFigures run;
  for (const RunField& f : RunFields()) {
    if (f.kind == FieldKind::Total) {
      // Only in runs that carry their totals; all of them, or none.
      const auto it = r.find(f.json);
      if (it == r.end() || it->is_null()) continue;
      if (!it->is_number_integer() || it->get<long long>() < 0)
        throw std::runtime_error(std::string(f.json) + " is not a whole number of at least 0");
      run.*f.member = double(it->get<long long>());
      continue;
    }
    const json& v = r.at(f.json);
    if (f.kind == FieldKind::Flag) {
      run.*f.member = v.get<bool>() ? 1 : 0;
    } else {
      if (!v.is_number()) throw std::runtime_error(std::string(f.json) + " is not a number");
      run.*f.member = v.get<double>();
    }
  }
  return run;
}

SetBuild ReadBuild(const json& b) {
  SetBuild build;
  build.name = Shown(b.at("name"));
  build.kernel = Shown(b.at("kernel"));
  build.presents = b.at("presents").get<bool>();
  // Checked before it is converted: a float far out of range would not fit.
  const json& sources = b.at("sources");
  if (!sources.is_number_integer() || sources.get<long long>() < 0 ||
      sources.get<long long>() > 1000000)
    throw std::runtime_error("sources is not a number of fire sources");
  build.sources = int(sources.get<long long>());
  build.sdl = Text(b, "sdl");
  const auto failures = b.find("failures");
  if (failures != b.end() && failures->is_array())
    build.failedRuns = int(std::min<size_t>(failures->size(), 1000000));
  // Written since the runner says so; an older file's refused build reads as failed.
  const auto refused = b.find("refused");
  if (refused != b.end() && refused->is_string()) build.refused = OneLine(refused->get<std::string>(), 40);
  build.sdlAsked = Raw(b, "sdlAsked");
  build.sdlFile = Raw(b, "sdlFile");
  build.placed = b.value("placed", json()).is_boolean() && b.at("placed").get<bool>();
  build.failures = Texts(b, "failures");
  bool measured = true;
  for (const json& r : b.at("runs")) {
    build.runs.push_back(ReadRun(r));
    RunMeasures m;
    measured &= ReadMeasures(r, build.runs.back(), m);
    if (measured) build.measures.push_back(m);
    const json disturbed = r.value("disturbed", json());
    build.disturbed.push_back(disturbed.is_string() ? OneLine(Shown(disturbed), 80) : "");
    // Before rounds were recorded the runs were interleaved in a fixed
    // order: a run's place was its round.
    const json round = r.value("round", json());
    if (round.is_number_integer() && round.get<long long>() >= 1 &&
        round.get<long long>() <= 1000000)
      build.rounds.push_back(int(round.get<long long>()));
    else
      build.rounds.push_back(int(build.runs.size()));
  }
  if (!measured) build.measures.clear();
  return build;
}

// The run context as the runner wrote it, and what follows from it for
// each build: whether its runs presented (not under SDL's dummy driver) and
// whether it was one of a plan's slow builds.
void ReadRunContext(const json& in, ResultSet& set) {
  const json& c = in.at("context");
  RunContext& r = set.runContext;
  MachineContext& m = r.machine;
  m.startTime = Raw(c, "startTime");
  r.setId = Raw(c, "setId");
  m.label = Raw(c, "label");
  m.machineId = Raw(c, "machineId");
  m.hostName = Raw(c, "hostName");
  r.processor = Raw(c, "processor");
  m.physicalCores = Raw(c, "physicalCores");
  m.caches = Raw(c, "caches");
  m.memory = Raw(c, "memory");
  m.os = Raw(c, "os");
  m.virtualisation = Raw(c, "virtualisation");
  m.governor = Raw(c, "governor");
  m.boost = Raw(c, "boost");
  m.loadAverage = Raw(c, "loadAverage");
  r.xServer = Raw(c, "xServer");
  r.logicalCpus = int(Number(c, "logicalCpus", 0));
  r.allowedCpus = Raw(c, "allowedCpus");
  r.kernel = Raw(c, "kernel");
  r.display = Raw(c, "display");
  r.placement = Raw(c, "placement");
  r.version = Raw(c, "version");
  r.compiler = Raw(c, "compiler");
  r.flags = Raw(c, "flags");
  r.sdlHeaders = Raw(c, "sdlHeaders");
  r.sdlLoaded = Texts(c, "sdlLoaded");
  r.runs = int(Number(in, "runsPerBuild", 0));
  r.warmupRuns = int(Number(in, "warmupRuns", 0));
  r.complete = set.complete;
  r.roundsDone = std::max(0, set.roundsDone);
  const json seed = in.value("roundSeed", json());
  r.roundSeed = seed.is_number_unsigned() ? seed.get<unsigned long>() : 0;
  const auto orders = in.find("roundOrders");
  if (orders != in.end() && orders->is_array())
    for (const json& order : *orders)
      if (order.is_array()) {
        r.roundOrders.emplace_back();
        for (const json& label : order)
          if (label.is_string()) r.roundOrders.back().push_back(label.get<std::string>());
      }
  const json plan = in.value("plan", json());
  if (plan.is_object()) {
    r.precision = Number(plan, "precision", 0);
    r.maxTimeSeconds = Number(plan, "maxTimeSeconds", 0);
    r.slowBuilds = Texts(plan, "slowBuilds");
    const auto shortOf = plan.find("short");
    if (shortOf != plan.end() && shortOf->is_array())
      for (const json& f : *shortOf) {
        if (!f.is_object()) continue;
        ShortFigure figure;
        figure.what = Raw(f, "figure");
        figure.halfWidth = Number(f, "halfWidth", INFINITY);
        figure.roundsNeeded = int(Number(f, "roundsNeeded", 0));
        figure.slow = f.value("slowBuild", json()).is_boolean() && f.at("slowBuild").get<bool>();
        r.shortFigures.push_back(figure);
      }
  }
  const bool dummy = r.display.find("dummy") != std::string::npos;
  for (SetBuild& b : set.builds) {
    for (RunMeasures& m : b.measures) m.presents = b.presents && !dummy;
    b.slow = std::find(r.slowBuilds.begin(), r.slowBuilds.end(), BuildLabel(b)) != r.slowBuilds.end();
  }
}

// Whether every run read holds figures a run can have.
bool RunsPlausible(const ResultSet& set, std::string& error) {
  for (const SetBuild& b : set.builds)
    for (size_t k = 0; k < b.runs.size(); ++k) {
      std::string why;
      if (!PlausibleRun(b.runs[k], why)) {
        error = Format("%s, run %zu: %s", b.name.c_str(), k + 1, why.c_str());
        return false;
      }
    }
  return true;
}

// Fills `set` from a parsed file of a version this reader knows.
bool Fill(const json& in, ResultSet& set, std::string& error) {
  try {
    const json& c = in.at("context");
    if (!c.is_object()) throw std::runtime_error("its context is not an object");
    for (const ContextField& f : ContextFields()) set.context.push_back({f.shown, Text(c, f.json)});
    set.context.push_back({"Runs per build", Text(in, "runsPerBuild")});
    set.context.push_back({"Warm-up runs", Text(in, "warmupRuns")});
    set.label = Text(c, "label");
    set.machineId = Text(c, "machineId");
    set.startTime = Text(c, "startTime");
    set.setId = Text(c, "setId");
    set.cpuModel = Text(c, "processor");
    set.version = Text(c, "version");
    for (const json& b : in.at("builds")) set.builds.push_back(ReadBuild(b));
    PutInShownOrder(set.builds);
    const json complete = in.value("complete", json());
    set.complete = !complete.is_boolean() || complete.get<bool>();
    auto count = [&](const char* key) {
      const json v = in.value(key, json());
      return v.is_number_integer() && v.get<long long>() >= 0 && v.get<long long>() <= 1000000
                 ? int(v.get<long long>())
                 : -1;
    };
    set.roundsDone = count("roundsDone");
    set.roundsPlanned = count("roundsPlanned");
    set.roundsRecorded = set.formatVersion >= 3;
    ReadRunContext(in, set);
  } catch (const std::exception& e) {
    error = std::string("a results file with a part missing or mistyped: ") + OneLine(e.what());
    return false;
  }
  return RunsPlausible(set, error);
}

// The whole reader, from text made valid UTF-8 into a `set` that holds only
// its file's name and the bytes replaced.
bool ParseValid(const std::string& text, ResultSet& set, std::string& error);

}  // namespace


const char* KindOfFile(unsigned mode) {
  if (S_ISREG(mode)) return "a regular file";
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a FIFO (named pipe)";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  return "a file of an unknown kind";
}

bool ParseResults(const std::string& given, const std::string& file, ResultSet& set,
                  std::string& error) {
  set = ResultSet();
  set.file = file;
  // Bytes that are not UTF-8 (a label typed in another encoding) are read
  // as U+FFFD rather than refusing the file; the caller says so.
  const std::string text = ValidUtf8(given, &set.replacedBytes);
  return ParseValid(text, set, error);
}

namespace {

bool ParseValid(const std::string& text, ResultSet& set, std::string& error) {
  if (text.empty()) {
    error = "empty";
    return false;
  }
  if (Depth(text) > kResultsMaxDepth) {
    error = Format("nested deeper than %d levels, which no results file is", kResultsMaxDepth);
    return false;
  }
  json in;
  try {
    in = json::parse(text);
  } catch (const json::parse_error& e) {
    error = e.byte >= text.size() ? "cut short: its JSON ends before it is complete"
                                  : "not a JSON file (" + OneLine(e.what(), 120) + ")";
    return false;
  } catch (const json::exception& e) {  // a number too large for a double, ...
    error = "not a JSON file this reader can take (" + OneLine(e.what(), 120) + ")";
    return false;
  }
  if (!in.is_object() || in.value("format", json()) != kResultsFormat) {
    error = "not a results file of emberlux-compare";
    return false;
  }
  const json version = in.value("formatVersion", json());
  if (!version.is_number_integer()) {
    error = "a results file without a whole-number format version (formatVersion: " +
            OneLine(version.dump(), 40) + ")";
    return false;
  }
  // An unsigned version past the signed range is a later one, not -1.
  if (version.is_number_unsigned() && version.get<unsigned long long>() > kResultsFormatVersion) {
    error = Format("written in format version %llu, and this program reads versions 1 to %d",
                   version.get<unsigned long long>(), kResultsFormatVersion);
    return false;
  }
  const long long v = version.get<long long>();
  if (v < 1 || v > kResultsFormatVersion) {
    error = Format("written in format version %lld, and this program reads versions 1 to %d",
                   v, kResultsFormatVersion);
    return false;
  }
  set.formatVersion = int(v);
  return Fill(in, set, error);
}

}  // namespace

bool ReadResultsFile(const std::string& path, ResultSet& set, std::string& error) {
  // O_NONBLOCK: opening a FIFO that nobody writes would wait for ever.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    error = std::string("cannot be read: ") + strerror(errno);
    return false;
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = std::string("not a regular file but ") + KindOfFile(st.st_mode) +
            ", which no results file is";
    close(fd);
    return false;
  }
  if (size_t(st.st_size) > kResultsMaxBytes) {
    error = Format("%lld bytes, over the limit of %zu MiB for a results file",
                   (long long)st.st_size, kResultsMaxBytes >> 20);
    close(fd);
    return false;
  }
  // Read in one call when the file is as large as it said, with room for
  // one byte more; at most one byte past the limit, so that a file that
  // grows meanwhile is still refused rather than read without end.
  std::string text(size_t(st.st_size) + 1, '\0');
  size_t got = 0;
  for (;;) {
    if (got == text.size()) text.resize(std::min(2 * text.size(), kResultsMaxBytes + 1));
    const ssize_t n = read(fd, &text[got], text.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = std::string("cannot be read: ") + strerror(errno);
      close(fd);
      return false;
    }
    if (n == 0) break;
    got += size_t(n);
    if (got > kResultsMaxBytes) {
      error = Format("over the limit of %zu MiB for a results file", kResultsMaxBytes >> 20);
      close(fd);
      return false;
    }
  }
  text.resize(got);
  close(fd);
  return ParseResults(text, path, set, error);
}

std::string SetIdentity(const ResultSet& set) {
  // Written since sets carry one: it alone says which set this is.
  if (set.setId != kUnknown && !set.setId.empty()) return "set " + set.setId;
  std::string id = set.machineId + "|" + set.label + "|" + set.startTime;
  if (set.startTime != kUnknown) return id;
  for (const SetBuild& b : set.builds) {
    id += "|" + b.name + "/" + b.sdl;
    for (const RunFigures& r : b.runs)
      for (const RunField& f : RunFields()) id += Format(",%.3f", r.*f.member);
  }
  return id;
}
