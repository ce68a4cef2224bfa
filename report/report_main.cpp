// emberlux-report: reads the results files of emberlux-compare (files, or
// folders of them) and prints one table of every set, grouped by machine,
// with the comparisons of a machine's sets; optionally as Markdown, as CSV
// and as a web page. It never runs a build.
#include <getopt.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "exit_status.h"
#include "html_page.h"
#include "option_guess.h"
#include "output_files.h"
#include "report_outputs.h"
#include "report_signals.h"
#include "report_tables.h"
#include "report_view.h"
#include "result_reader.h"
#include "results_csv.h"
#include "terminal_text.h"
#include "terminal_width.h"
#include "text.h"
#include "version_text.h"

namespace {

const char* kUsage =
    "usage: emberlux-report [--markdown FILE] [--csv FILE] [--html FILE]\n"
    "                       [--margin M] [--wide] FILE_OR_FOLDER...\n"
    "  reads the results files of emberlux-compare (--json, --save); of a folder,\n"
    "  every *.json in it\n"
    "  --markdown FILE  also write the tables as Markdown to FILE\n"
    "  --csv FILE       also write every run, one a row, with its set's label,\n"
    "                   machine, CPU, SDL 1.2, version and date, to FILE\n"
    "  --html FILE      also write a self-contained web page of it all to FILE\n"
    "  --margin M       two sets are \"the same\" on a row within +-M percent\n"
    "                   (default 5)\n"
    "  --wide           every figure of every set and comparison (default: the\n"
    "                   answer first, fitted to the terminal, COLUMNS or 80 columns)\n"
    "  --help, -h       show this text\n"
    "  --version        say how this program was built\n"
    "Exit status: 0 done; 1 an output could not be written at the end; 2 a usage\n"
    "error or a refusal before anything is written (a bad input, an output that\n"
    "cannot be written or names an input); 128 + the signal when stopped.\n";

[[noreturn]] void Usage(const std::string& problem) {
  SayOnStderr("emberlux-report", problem);
  fprintf(stderr, "%.*s(see emberlux-report --help)\n", int(strchr(kUsage, '\n') - kUsage + 1),
          kUsage);
  exit(kExitRefused);
}

struct Options {
  std::string markdown, csv, html;
  // Held as a fraction, not a percentage: 0.05 is the "default 5" of the help text, and the two
  // must change together.
  double margin = 0.05;
  bool wide = false;
  std::vector<std::string> inputs;
};

Options ParseOptions(int argc, char** argv) {
  enum { kMarkdown = 1000, kCsv, kHtml, kVersion, kMargin, kWide };
  static const option longOptions[] = {{"markdown", required_argument, nullptr, kMarkdown},
                                       {"wide", no_argument, nullptr, kWide},
                                       {"csv", required_argument, nullptr, kCsv},
                                       {"html", required_argument, nullptr, kHtml},
                                       {"margin", required_argument, nullptr, kMargin},
                                       {"help", no_argument, nullptr, 'h'},
                                       {"version", no_argument, nullptr, kVersion},
                                       {nullptr, 0, nullptr, 0}};
  Options o;
  opterr = 0;
  for (;;) {
    const int previous = optind;
    const int c = getopt_long(argc, argv, ":h", longOptions, nullptr);
    if (c == -1) break;
    auto file = [&](const char* name) {
      if (!*optarg) Usage(std::string("--") + name + " needs a file name");
      return std::string(optarg);
    };
    switch (c) {
      case kMarkdown: o.markdown = file("markdown"); break;
      case kCsv: o.csv = file("csv"); break;
      case kHtml: o.html = file("html"); break;
      case kMargin: {
        char* end = nullptr;
        const double m = strtod(optarg, &end);
        if (!*optarg || *end || !(m >= 0.1 && m <= 50))
          Usage("--margin takes a percentage from 0.1 to 50");
        o.margin = m / 100;
        break;
      }
      case kWide: o.wide = true; break;
      case 'h':
        fputs(kUsage, stdout);
        exit(fflush(stdout) == 0 && !ferror(stdout) ? 0 : 1);
      case kVersion:
        fputs(VersionText("emberlux-report").c_str(), stdout);
        exit(fflush(stdout) == 0 && !ferror(stdout) ? 0 : 1);
      case ':': Usage(std::string(argv[optind - 1]) + " needs a value");
      default: {  // '?': unknown, ambiguous, or a value given to one that takes none
        std::string arg = previous < argc ? argv[previous] : "";
        arg = arg.substr(0, arg.find('='));
        if (optopt >= kMarkdown) Usage(arg + " takes no value");
        std::vector<std::string> names;
        for (const option* l = longOptions; l->name; ++l) names.push_back(l->name);
        if (optopt) arg = std::string("-") + char(optopt);
        const std::vector<std::string> meant = MeantOptions(arg, names);
        if (arg.rfind("--", 0) == 0 && meant.size() > 1 && meant.front().rfind(arg, 0) == 0) {
          std::string candidates;
          for (const std::string& m : meant) candidates += (candidates.empty() ? "" : ", ") + m;
          Usage(arg + " is ambiguous: " + candidates);
        }
        Usage("unknown option " + arg + DidYouMean(arg, names));
      }
    }
  }
  for (int i = optind; i < argc; ++i) o.inputs.push_back(argv[i]);
  if (o.inputs.empty()) Usage("no results file or folder given");
  return o;
}

// The files named: a file as it is, a folder as every *.json in it, sorted.
bool ListFiles(const std::vector<std::string>& inputs, std::vector<std::string>& files) {
  bool ok = true;
  for (const std::string& input : inputs) {
    std::error_code error;
    if (!std::filesystem::is_directory(input, error)) {
      files.push_back(input);
      continue;
    }
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(input, error)) {
      const std::string name = entry.path().filename().string();
      if (name.size() <= 5 || name.compare(name.size() - 5, 5, ".json") != 0 || name[0] == '.')
        continue;
      // What lies in a folder and is no file (a FIFO would hold the reader
      // up) is named and left out; a file named on its own is refused.
      // The folder's listing says which entries are plain files; only the
      // others need looking up.
      std::error_code kind;
      struct stat st;
      if (!entry.is_regular_file(kind) && stat(entry.path().c_str(), &st) == 0 &&
          !S_ISREG(st.st_mode)) {
        SayOnStderr("emberlux-report",
                    Format("%s: %s, not a results file; left out",
                           ShownEscaped(entry.path().string()).c_str(), KindOfFile(st.st_mode)));
        continue;
      }
      found.push_back(entry.path().string());
    }
    if (error) {
      SayOnStderr("emberlux-report",
                  Format("%s: cannot be listed: %s", input.c_str(), error.message().c_str()));
      ok = false;
    } else if (found.empty()) {
      SayOnStderr("emberlux-report",
                  Format("%s: a folder with no results file (*.json) in it", input.c_str()));
      ok = false;
    }
    std::sort(found.begin(), found.end());
    files.insert(files.end(), found.begin(), found.end());
  }
  return ok;
}

// Every file read, or each bad one named with its reason; the same set given
// twice is kept once, with a notice.
bool ReadSets(const std::vector<std::string>& files, std::vector<ResultSet>& sets) {
  bool ok = true;
  std::set<std::string> seen;
  for (const std::string& file : files) {
    ResultSet set;
    std::string error;
    if (!ReadResultsFile(file, set, error)) {
      SayOnStderr("emberlux-report", Format("%s: %s", ShownEscaped(file).c_str(), error.c_str()));
      ok = false;
      continue;
    }
    if (set.replacedBytes)
      SayOnStderr("emberlux-report",
                  Format("%s: %zu byte%s not UTF-8, read as U+FFFD", ShownEscaped(file).c_str(),
                         set.replacedBytes, set.replacedBytes == 1 ? "" : "s"));
    if (!seen.insert(SetIdentity(set)).second) {
      SayOnStderr(
          "emberlux-report",
          Format("%s: the same set as an earlier file (%s, %s, started %s); "
                 "counted once",
                 file.c_str(), set.label.c_str(), set.machineId.c_str(), set.startTime.c_str()));
      continue;
    }
    sets.push_back(std::move(set));
  }
  return ok;
}

bool Write(const std::string& path, const std::string& text) {
  if (path.empty()) return true;
  std::string error;
  if (WriteFileAtomically(path, text, error)) return true;
  SayOnStderr("emberlux-report", error);  // "cannot write PATH: why"
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  const Options o = ParseOptions(argc, argv);
  RemoveTemporaryOnSignals();
  std::vector<std::string> files;
  std::vector<ResultSet> sets;
  // Any bad input, or an output that cannot or must not be written, and
  // nothing is written.
  const bool listed = ListFiles(o.inputs, files);
  std::string error;
  bool usage = false;
  if (!CheckReportOutputs({{"--markdown", o.markdown}, {"--csv", o.csv}, {"--html", o.html}},
                          files, error, usage)) {
    SayOnStderr("emberlux-report", error);
    return kExitRefused;
  }
  if (!ReadSets(files, sets) || !listed) return kExitRefused;

  // What every output shows, worked out once.
  const ReportView report = ViewOf(sets, o.margin);
  bool written = true;
  const std::string text =
      o.wide ? FormatReportText(report) : FormatReportShort(report, OutputWidth(1));
  fputs(text.c_str(), stdout);
  if (fflush(stdout) != 0 || ferror(stdout)) {
    SayOnStderr("emberlux-report", Format("cannot write the table: %s", strerror(errno)));
    written = false;
  }
  // Each output made only when asked for: over a thousand sets each costs time.
  if (!o.markdown.empty())
    written &= Write(o.markdown, FormatReportMarkdown(report));
  if (!o.csv.empty()) written &= Write(o.csv, FormatResultsCsv(sets));
  if (!o.html.empty()) written &= Write(o.html, FormatHtml(report));
  return written ? kExitDone : kExitFailed;
}
