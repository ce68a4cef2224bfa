/*
 * Turns the command line into Options, going through the arguments once from left to right. Values
 * are checked as they are read, by Number, List or the branch of the option itself. Whatever is
 * wrong goes to Usage, which ends the program, so the code after such a call can count on a good
 * value. When an option with a single value is repeated, the last one holds, while --only and
 * --sdl add to their lists.
 */
#include "compare_options.h"

#include <cstdio>
#include <cstdlib>

#include "compare_figures.h"
#include "machine_context.h"
#include "version_text.h"

namespace {

const char* kUsage =
    "usage: emberlux-compare [--runs N] [--warmup N] [--only BUILD[,BUILD...]]\n"
    "                        [--json FILE] [--csv FILE] [--svg FILE] [--baseline FILE]\n"
    "                        [--sdl classic,compat] [--cpu N | --no-pin] [--timeout S]\n"
    "                        [--bin DIR] [--dummy]\n"
    "  --runs N       run every build N times, interleaved, and report medians (default 1);\n"
    "                 with 3 or more, every median comes with its spread\n"
    "  --warmup N     run every build N times first, unrecorded (default 0)\n"
    "  --only LIST    run only these builds (emberlux-mmx or just mmx), in the table's order\n"
    "  --json, --csv, --svg FILE  also write every run's figures, or a chart, to FILE\n"
    "  --baseline FILE  compare with an earlier run's --json file\n"
    "  --sdl LIST     run against each SDL 1.2 named: classic, compat (the layer over SDL 2)\n"
    "  --cpu N        place the builds (and an Xvfb of ours) on CPU N\n"
    "  --no-pin       leave the placement to the system\n"
    "  --timeout S    kill a run that takes longer than S seconds (default 300)\n"
    "  --bin DIR      take the builds from DIR instead of this program's own folder\n"
    "  --dummy        use SDL's dummy video driver instead of a display or Xvfb\n"
    "  --markdown FILE  also write the table as Markdown to FILE\n"
    "  --save DIR     also write the JSON as DIR/LABEL-DATE.json (UTC), making DIR if missing\n"
    "  --label NAME   the machine's name in the results (default: the host name); letters,\n"
    "                 digits, '.', '_' and '-', not starting with '.'\n"
    "  --anonymous    leave the host name out of the results\n"
    "  --version      say how this program was built\n";

// The whole text must be the number, so "12x" is refused; the empty text is tested apart, because
// strtol also stops at its end. A number too large for a long comes back as the largest long and
// fails the range test. The callers' bounds are small enough for their casts to int.
long Number(const std::string& option, const std::string& text, long low, long high) {
  char* end = nullptr;
  const long n = strtol(text.c_str(), &end, 10);
  if (text.empty() || *end || n < low || n > high)
    Usage(option + " takes a whole number from " + std::to_string(low) + " to " +
          std::to_string(high));
  return n;
}

// An empty item is refused wherever it stands: "a,,b" fails in the middle, and "a," fails at the
// end, where the search starts again at the text's end and finds nothing.
std::vector<std::string> List(const std::string& option, const std::string& text) {
  std::vector<std::string> items;
  size_t start = 0;
  for (;;) {
    size_t comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    const std::string item = text.substr(start, comma - start);
    if (item.empty()) Usage(option + " takes a comma-separated list with no empty names");
    items.push_back(item);
    if (comma == text.size()) return items;
    start = comma + 1;
  }
}

std::string ValidBuilds() {
  std::string names;
  for (const BuildInfo& info : KnownBuilds())
    names += (names.empty() ? "" : ", ") + ShortName(info.name);
  return names;
}

}  // namespace

// Must not return: callers such as Number carry on with the value they have just refused if it
// does. Status 2 tells a wrong command line from the 1 given when the help cannot be written.
void Usage(const std::string& problem) {
  fprintf(stderr, "emberlux-compare: %s\n%s", problem.c_str(), kUsage);
  exit(2);
}

Options ParseOptions(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Moves the loop's own index on, so the value is not read again as an option. It is taken as
    // it stands, even with leading dashes: "--json --csv" names a file "--csv".
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) Usage(arg + " needs a value");
      return argv[++i];
    };
    auto file = [&]() -> std::string {
      const std::string name = value();
      if (name.empty()) Usage(arg + " needs a file name");
      return name;
    };
    if (arg == "--runs") {
      o.runs = int(Number(arg, value(), 1, 1000));
    } else if (arg == "--warmup") {
      o.warmup = int(Number(arg, value(), 0, 100));
    } else if (arg == "--timeout") {
      o.timeoutSeconds = double(Number(arg, value(), 1, 86400));
    } else if (arg == "--cpu") {
      o.cpu = int(Number(arg, value(), 0, 4095));
    } else if (arg == "--no-pin") {
      o.pin = false;
    } else if (arg == "--only") {
      for (const std::string& item : List(arg, value())) {
        // The full name is what gets compared and kept, so both forms of a name select the same
        // build; the message quotes the item as it was typed.
        const std::string name = FullName(item);
        bool known = false;
        for (const BuildInfo& info : KnownBuilds()) known |= name == info.name;
        if (!known) Usage("no build is called " + item + "; the builds: " + ValidBuilds());
        o.only.push_back(name);
      }
    } else if (arg == "--sdl") {
      for (const std::string& item : List(arg, value())) {
        if (item != "classic" && item != "compat")
          Usage("--sdl takes classic, compat or both, not " + item);
        // A repeated name is dropped and the order of first mention kept: "compat,classic,compat"
        // gives compat, then classic.
        bool seen = false;
        for (const std::string& s : o.sdl) seen |= s == item;
        if (!seen) o.sdl.push_back(item);
      }
    } else if (arg == "--json") {
      o.json = file();
    } else if (arg == "--csv") {
      o.csv = file();
    } else if (arg == "--svg") {
      o.svg = file();
    } else if (arg == "--baseline") {
      o.baseline = file();
    } else if (arg == "--bin") {
      o.bin = file();
    } else if (arg == "--dummy") {
      o.dummy = true;
    } else if (arg == "--markdown") {
      o.markdown = file();
    } else if (arg == "--save") {
      o.save = file();
    } else if (arg == "--label") {
      o.label = value();
      // Checked while parsing, so that a label unfit for a file name is refused before
      // ParseOptions returns.
      if (!LabelFitsAFileName(o.label))
        Usage("--label takes 1 to 64 letters, digits, '.', '_' or '-', not starting with '.', "
              "not " + o.label);
    } else if (arg == "--anonymous") {
      o.anonymous = true;
    } else if (arg == "--help" || arg == "-h") {
      fputs(kUsage, stdout);
      // Standard output is buffered, so a failed write, as on a full disk, may show only at the
      // flush; the status is then 1.
      exit(fflush(stdout) == 0 && !ferror(stdout) ? 0 : 1);
    } else if (arg == "--version") {
      fputs(VersionText("emberlux-compare").c_str(), stdout);
      exit(fflush(stdout) == 0 && !ferror(stdout) ? 0 : 1);
    } else {
      Usage("unknown option " + arg);
    }
  }
  // --cpu accepts nothing below 0, so a number from 0 up means that it was given. The test waits
  // for the end of the loop because the two options may come in either order.
  if (!o.pin && o.cpu >= 0) Usage("--cpu and --no-pin contradict each other");
  return o;
}
