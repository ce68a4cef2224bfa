// emberlux-report against what a hostile or careless user hands it: a FIFO
// among the results, bytes that are not UTF-8, escape codes, formulas and
// markup in the fields, an output that names an input or the table, and a
// signal while it writes. It ends at once, replaces nothing it reads, and
// what it writes is inert.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "run_process.h"
#include "folder_names.h"
#include "standin_builds.h"

namespace {

using nlohmann::json;

const std::string kReport = std::string(EMBERLUX_BIN_DIR) + "/emberlux-report";
const std::string kVersion1 = std::string(EMBERLUX_FIXTURES) + "/compare-v1.json";

// The version-1 fixture with its label and CPU model replaced; `raw` is
// put in place of the label's text as bytes (not UTF-8, say).
void Crafted(const std::string& path, const std::string& label, const std::string& cpu,
             const std::string& raw = "") {
  json file = json::parse(Slurp(kVersion1));
  file["context"]["label"] = raw.empty() ? label : "LABEL-HERE";
  file["context"]["processor"] = cpu;
  file["context"]["startTime"] = "2026-12-2" + std::to_string(label.size() % 10) + "T10:00:00Z";
  std::string text = file.dump(2);
  if (!raw.empty()) text.replace(text.find("LABEL-HERE"), 10, raw);
  std::ofstream(path) << text;
}

bool HasControl(const std::string& text) {
  for (unsigned char c : text)
    if ((c < 0x20 && c != '\n') || c == 0x7f) return true;
  return false;
}

const char kHostileCpu[] = "\x1b]0;owned\x07\x1b[2J\rEPYC <script>alert(1)</script>|<img src=x "
                           "onerror=alert(1)>";

// Run with a limit of its own: the hang a test is for would otherwise hold
// the test up too.
ProcessResult Bounded(const std::string& path, const std::vector<std::string>& arguments,
                      const std::vector<std::string>& environment) {
  LaunchRequest request;
  request.path = path;
  request.arguments = arguments;
  request.environment = environment;
  request.timeoutSeconds = 20;
  return Run(request);
}

// The done-check: a folder with a FIFO, a file whose label is not UTF-8 and
// one whose fields are formulas and markup. The report ends within a
// second, names the FIFO, reads the rest, and its table, CSV and Markdown
// are inert.
TEST(HostileFiles, AFolderWithAFifoOddBytesAndFormulas) {
  const std::string dir = UniqueFolder("hostile-folder");
  const std::string out = UniqueFolder("hostile-out");
  ASSERT_EQ(mkfifo((dir + "/stuck.json").c_str(), 0600), 0);
  Crafted(dir + "/odd.json", "odd", "AMD", "caf\xFF\xFE");
  Crafted(dir + "/formula.json", "=cmd|' /C calc'!A0", kHostileCpu);
  const auto start = std::chrono::steady_clock::now();
  const ProcessResult run =
      Bounded(kReport, {dir, "--csv", out + "/r.csv", "--markdown", out + "/r.md"}, {});
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_LT(seconds, 1.0);
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_NE(run.err.find(dir + "/stuck.json: a FIFO (named pipe), not a results file; left out"),
            std::string::npos) << run.err;
  EXPECT_NE(run.err.find(dir + "/odd.json: 2 bytes not UTF-8, read as U+FFFD"), std::string::npos)
      << run.err;
  EXPECT_NE(run.out.find("caf\xEF\xBF\xBD\xEF\xBF\xBD"), std::string::npos) << run.out;
  EXPECT_FALSE(HasControl(run.out)) << run.out;
  EXPECT_NE(run.out.find("\\x1b]0;owned\\x07"), std::string::npos) << run.out;

  const std::string csv = Slurp(out + "/r.csv");
  int rows = 0;
  for (const std::string& line : Lines(csv)) {
    ++rows;
    bool quoted = false, cellStart = true;
    for (char c : line) {
      if (cellStart && !quoted) {
        EXPECT_EQ(std::string("=+-@").find(c), std::string::npos) << line;
      }
      cellStart = false;
      if (c == '"') quoted = !quoted;
      if (c == ',' && !quoted) cellStart = true;
    }
  }
  EXPECT_GT(rows, 2);
  EXPECT_NE(csv.find("'=cmd"), std::string::npos) << csv;
  EXPECT_FALSE(HasControl(csv));

  const std::string md = Slurp(out + "/r.md");
  for (const char* markup : {"<script", "<img", "](javascript"})
    EXPECT_EQ(md.find(markup), std::string::npos) << markup << "\n" << md;
  EXPECT_FALSE(HasControl(md));
  // Every row of a table has as many unescaped '|' as its head.
  size_t bars = 0;
  for (const std::string& line : Lines(md)) {
    if (line.empty() || line[0] != '|') {
      bars = 0;
      continue;
    }
    size_t n = 0;
    for (size_t i = 0; i < line.size(); ++i) n += line[i] == '|' && (i == 0 || line[i - 1] != '\\');
    if (bars == 0) bars = n;
    EXPECT_EQ(n, bars) << line;
  }
  EXPECT_EQ(Names(out), (std::vector<std::string>{"r.csv", "r.md"}));
  EXPECT_EQ(Names(dir), (std::vector<std::string>{"formula.json", "odd.json", "stuck.json"}));
}

// An output that would replace what is read, or the table, is refused
// before anything is written; so is a FIFO nobody reads, and a FIFO named
// as an input fails at once rather than waiting for a writer.
TEST(HostileFiles, RefusesOutputsThatReplaceInputsOrTheTable) {
  const std::string dir = UniqueFolder("hostile-outputs");
  Crafted(dir + "/old.json", "old", "AMD");
  Crafted(dir + "/new.json", "newer", "AMD");
  ASSERT_EQ(mkfifo((dir + "/fifo").c_str(), 0600), 0);
  const std::string old = Slurp(dir + "/old.json"), now = Slurp(dir + "/new.json");
  struct Case {
    std::vector<std::string> args;
    std::string says;
  } cases[] = {
      // --csv taken for a flag: old.json is the CSV's name.
      {{"--csv", dir + "/old.json", dir + "/new.json"},
       "--csv " + dir + "/old.json is a results file of emberlux-compare, which an output never "
       "replaces"},
      {{"--html", dir + "/new.json", dir + "/new.json"},
       "--html " + dir + "/new.json is also read as results"},
      {{"--markdown", dir + "/old.json", dir},
       "--markdown " + dir + "/old.json is also read as results"},
      {{"--csv", "/dev/stdout", dir + "/new.json"},
       "--csv /dev/stdout is this program's standard output"},
      {{"--csv", dir + "/fifo", dir + "/new.json"},
       "--csv " + dir + "/fifo is a FIFO that nobody reads"},
      {{dir + "/fifo"}, dir + "/fifo: not a regular file but a FIFO (named pipe)"},
      {{"--csv", dir + "/r.csv", "--markdown", dir + "/./r.csv", dir + "/new.json"},
       "name the same file"},
  };
  for (const Case& c : cases) {
    const auto start = std::chrono::steady_clock::now();
    const ProcessResult run = Bounded(kReport, c.args, {});
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 1.0)
        << c.says;
    EXPECT_EQ(run.exitStatus, 2) << c.says;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "") << c.says;
    EXPECT_EQ(Slurp(dir + "/old.json"), old) << c.says;
    EXPECT_EQ(Slurp(dir + "/new.json"), now) << c.says;
    EXPECT_EQ(Names(dir), (std::vector<std::string>{"fifo", "new.json", "old.json"})) << c.says;
  }
}

// A results file is known as one however it starts, with a byte order mark
// and spacing before its first brace or none; a file that starts otherwise
// (the last run's CSV) is written over.
TEST(HostileFiles, KnowsAResultsFileHoweverItStarts) {
  const std::string dir = UniqueFolder("hostile-starts");
  Crafted(dir + "/new.json", "newer", "AMD");
  Crafted(dir + "/plain.json", "old", "AMD");
  const std::string plain = Slurp(dir + "/plain.json");
  for (const std::string& lead : {std::string("\xEF\xBB\xBF"), std::string("\xEF\xBB\xBF \r\n\t"),
                                  std::string(5000, ' ')}) {
    { std::ofstream(dir + "/led.json", std::ios::binary) << lead << plain; }
    const ProcessResult run = Bounded(kReport, {"--csv", dir + "/led.json", dir + "/new.json"}, {});
    EXPECT_EQ(run.exitStatus, 2) << run.err;
    EXPECT_NE(run.err.find("is a results file of emberlux-compare"), std::string::npos) << run.err;
    EXPECT_EQ(Slurp(dir + "/led.json"), lead + plain);
  }
  { std::ofstream(dir + "/led.json") << "label,machine\n{\n"; }
  const ProcessResult run = Bounded(kReport, {"--csv", dir + "/led.json", dir + "/new.json"}, {});
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(Slurp(dir + "/led.json").rfind("label,machine,cpu,", 0), 0u);
}

// A FIFO that is read is written as it is: its reader gets the CSV.
TEST(HostileFiles, WritesAFifoThatIsRead) {
  const std::string dir = UniqueFolder("hostile-fifo");
  Crafted(dir + "/new.json", "newer", "AMD");
  ASSERT_EQ(mkfifo((dir + "/fifo").c_str(), 0600), 0);
  const ProcessResult run = Bounded(
      "/bin/sh", {"-c", "cat \"$1\" > \"$1.got\" & sleep 0.2; \"$2\" --csv \"$1\" \"$3\"; e=$?; "
                        "wait; exit $e",
                  "sh", dir + "/fifo", kReport, dir + "/new.json"},
      {});
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(Slurp(dir + "/fifo.got").rfind("label,machine,cpu,", 0), 0u);
}

// Preloads the signal shim (tests/support/signal_shim.cpp), also under
// AddressSanitizer.
std::vector<std::string> Preloading(const std::string& moment) {
  std::vector<std::string> env = {std::string("LD_PRELOAD=") + SIGNAL_SHIM,
                                  "EMBERLUX_SIGNAL_AT=" + moment};
#if defined(__SANITIZE_ADDRESS__)
  const char* options = getenv("ASAN_OPTIONS");
  env.push_back("ASAN_OPTIONS=" + std::string(options ? options : "") +
                (options && *options ? ":" : "") + "verify_asan_link_order=0");
#endif
  return env;
}

// Stopped by SIGTERM at each moment of writing, the report exits 143 and
// leaves the earlier file as it was, alone.
TEST(HostileFiles, ASignalWhileWritingLeavesNoTemporaryFile) {
  const std::string in = UniqueFolder("hostile-signal-in");
  Crafted(in + "/new.json", "newer", "AMD");
  for (const char* moment : {"write", "fsync", "rename"}) {
    SCOPED_TRACE(moment);
    const std::string dir = UniqueFolder("hostile-signal");
    std::ofstream(dir + "/r.csv") << "the earlier table\n";
    const ProcessResult run =
        RunProcess(kReport, {in + "/new.json", "--csv", dir + "/r.csv"}, Preloading(moment));
    EXPECT_EQ(run.exitStatus, 143) << run.err;
    EXPECT_EQ(Slurp(dir + "/r.csv"), "the earlier table\n");
    EXPECT_EQ(Names(dir), std::vector<std::string>{"r.csv"});
  }
}

// A usage error says what is wrong in one line, then the usage line and
// where the rest is; not the whole help.
TEST(HostileFiles, AUsageErrorIsShort) {
  const ProcessResult run = RunProcess(kReport, {"--bogus", kVersion1}, {});
  EXPECT_EQ(run.exitStatus, 2);
  EXPECT_EQ(Lines(run.err).size(), 3u) << run.err;
  EXPECT_EQ(run.err.rfind("emberlux-report: unknown option --bogus\n", 0), 0u) << run.err;
  EXPECT_NE(run.err.find("see emberlux-report --help"), std::string::npos) << run.err;
}

// A format version past the signed range is said as it is written.
TEST(HostileFiles, AHugeFormatVersionIsSaidAsWritten) {
  const std::string dir = UniqueFolder("hostile-version");
  std::ofstream(dir + "/v.json")
      << "{\"format\": \"emberlux-compare results\", \"formatVersion\": 18446744073709551615}";
  const ProcessResult run = RunProcess(kReport, {dir + "/v.json"}, {});
  EXPECT_EQ(run.exitStatus, 2);
  EXPECT_NE(run.err.find("written in format version 18446744073709551615, and this program reads "
                         "versions 1 to"),
            std::string::npos) << run.err;
}

}  // namespace
