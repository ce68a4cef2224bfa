/*
 * Turns the command line into one Options value, or ends the process with a message when it can't.
 * ParseOptions loops over getopt_long, sends each value through a checking helper and stores the
 * result; rules that involve two options wait until the loop is over, so the order of the options
 * doesn't matter to them. Usage is the common way out for bad input: it exits, so the code after a
 * failed check relies on the value being good. getopt's global variables are the shared state, and
 * they are reset before each parse.
 */
#include "runner_options.h"

#include <getopt.h>

#include <cstdio>
#include <cstring>
#include <cstdlib>

#include "build_names.h"
#include "exit_status.h"
#include "known_builds.h"
#include "machine_context.h"
#include "option_guess.h"
#include "precision_plan.h"
#include "terminal_width.h"
#include "version_text.h"

namespace {

// Usage prints this text up to its first newline as the short reminder, so the first line has to
// make sense alone and end in a newline. The defaults named here are only words; changing one
// doesn't change what the parser does.
const char* kUsage =
    "usage: emberlux-compare [--runs N] [--warmup N] [--only BUILD[,BUILD...]]\n"
    "         [--json FILE] [--csv FILE] [--svg FILE] [--markdown FILE] [--save DIR]\n"
    "         [--label NAME] [--anonymous] [--baseline FILE] [--margin M] [--seed N]\n"
    "         [--precision P] [--max-time D] [--sdl classic,compat]\n"
    "         [--cpu N | --no-pin] [--timeout S] [--bin DIR] [--dummy] [--retry N]\n"
    "         [--quiet] [--wide]\n"
    "  --runs N         run every build N times, in rounds shuffled per round, and\n"
    "                   report medians (default: the precision plan, --precision 1\n"
    "                   --max-time 2m); with 3 or more, each median with its spread\n"
    "  --warmup N       run every build N times first, unrecorded (default 0)\n"
    "  --only LIST      run only these builds (emberlux-mmx or just mmx), and the\n"
    "                   scalar build each form's speed-up is over\n"
    "  --json FILE      also write every run's figures to FILE, for --baseline\n"
    "  --csv FILE       also write every run's figures to FILE, a run a row\n"
    "  --svg FILE       also write the chart of the stage times to FILE\n"
    "  --markdown FILE  also write the table as Markdown to FILE\n"
    "  --save DIR       also write the JSON as DIR/LABEL-DATE.json (UTC), making DIR\n"
    "                   if missing, for emberlux-report\n"
    "  --label NAME     the machine's name in the results and the table's first word\n"
    "                   (default: the host name); letters, digits, '.', '_' and '-',\n"
    "                   not starting with '.' or '-'\n"
    "  --anonymous      leave the host name out of the results\n"
    "  --baseline FILE  compare with an earlier run's --json file\n"
    "  --margin M       with --baseline, a row within +-M percent is \"the same\"\n"
    "                   (default 5)\n"
    "  --seed N         seed the rounds' shuffled orders (default: from the clock)\n"
    "  --precision P    add rounds until the 95% interval of every speed-up of a\n"
    "                   build that does not present (with --baseline, every row's)\n"
    "                   is within +-P percent and what presenting costs within +-2P,\n"
    "                   or --max-time is up (default 1)\n"
    "  --max-time D     the time a precision plan may take: 90s, 10m, 1h (default\n"
    "                   2m); a build far slower than the rest runs 3 rounds of its\n"
    "                   own, outside that time\n"
    "  --sdl LIST       run against each SDL 1.2 named: classic, compat (the layer\n"
    "                   over SDL 2)\n"
    "  --cpu N          place the builds (and an Xvfb of ours) on CPU N\n"
    "  --no-pin         leave the placement to the system\n"
    "  --timeout S      kill a run that takes longer than S seconds (default 300)\n"
    "  --bin DIR        take the builds from DIR instead of this program's folder\n"
    "  --dummy          use SDL's dummy video driver instead of a display or Xvfb\n"
    "  --retry N        run a run that the machine disturbed again, up to N times\n"
    "                   (default 0)\n"
    "  --quiet          no progress on standard error, only failures\n"
    "  --wide           the full table: every figure with its spread, the speed-ups'\n"
    "                   bounds and the machine's part (default: the answer first,\n"
    "                   fitted to the terminal, COLUMNS or 80 columns)\n"
    "  --help, -h       show this text\n"
    "  --version        say how this program was built\n"
    "Options take their value as --runs 5 or --runs=5; -- ends the options.\n"
    "Exit status: 0 every build ran and reported, and every file was written;\n"
    "1 a build failed, or a file could not be written at the end; 2 a usage error\n"
    "or a refusal before the first run (an output that cannot be written, a bad\n"
    "baseline, a dead display); 128 + the signal when stopped (130 for Ctrl-C).\n";

// Reads a percentage within low and high, both included, and returns it still as a percentage; the
// callers divide by 100. Text left over after the number is refused, so "5%" fails at the '%'.
double Percent(const std::string& option, const std::string& text, double low, double high) {
  char* end = nullptr;
  const double v = strtod(text.c_str(), &end);
  // The range test is written as a negated "inside" because strtod accepts "nan": both comparisons
  // are false for it, so it is refused, where "v < low || v > high" would let it through. Empty
  // text needs its own test, since *end is then the terminator, just as after a good number.
  if (text.empty() || *end || !(v >= low && v <= high))
    Usage(option + " takes a percentage from " + std::to_string(int(low)) + " to " +
          std::to_string(int(high)));
  return v;
}

// Reads a decimal whole number within low and high, both included. An overflowing number comes
// back from strtol as the nearest limit of long, so for --runs, with its top of 1000, the range
// test refuses it too. Checking as long first also keeps the callers' casts to int from cutting a
// value short.
long Number(const std::string& option, const std::string& text, long low, long high) {
  char* end = nullptr;
  const long n = strtol(text.c_str(), &end, 10);
  if (text.empty() || *end || n < low || n > high)
    Usage(option + " takes a whole number from " + std::to_string(low) + " to " +
          std::to_string(high));
  return n;
}

// Splits at commas and keeps order and repeats. "mmx,scalar" gives a piece from 0 to 3, then one
// from 4 to the end. Empty text, a doubled comma and a trailing comma each produce an empty piece
// and are refused, so a returned list has at least one item.
std::vector<std::string> List(const std::string& option, const std::string& text) {
  std::vector<std::string> items;
  size_t start = 0;
  for (;;) {
    size_t comma = text.find(',', start);
    // The last piece has no comma after it, so the end of the text stands in for one; the same
    // value then ends the loop below.
    if (comma == std::string::npos) comma = text.size();
    const std::string item = text.substr(start, comma - start);
    if (item.empty()) Usage(option + " takes a comma-separated list with no empty names");
    items.push_back(item);
    if (comma == text.size()) return items;
    start = comma + 1;
  }
}

// Joins the short names with ", " for the message about an unknown build.
std::string ValidBuilds() {
  std::string names;
  for (const BuildInfo& info : KnownBuilds())
    names += (names.empty() ? "" : ", ") + ShortBuildName(info.name);
  return names;
}

}  // namespace

// Doesn't return. The callers count on that: they go on to use the checked value, and some switch
// cases end in this call without a break.
void Usage(const std::string& problem) {
  // The one line that says what is wrong, and where the rest is.
  SayOnStderr("emberlux-compare", problem);
  // The precision given to %.*s is the length of the first usage line, with the +1 taking in its
  // newline, so the pointer to the details starts on a line of its own.
  fprintf(stderr, "%.*s(see emberlux-compare --help)\n", int(strchr(kUsage, '\n') - kUsage + 1),
          kUsage);
  exit(kExitRefused);
}

Options ParseOptions(int argc, char** argv) {
  // Long options as every tool takes them: "--runs 5" and "--runs=5", a
  // unique abbreviation, "--" to end the options, -h.
  enum {
    // Starting at 256 keeps these values clear of every character getopt_long can return, such as
    // 'h', ':' and '?', and lets the error branch tell a long option from a letter by its size.
    kRuns = 256, kWarmup, kTimeout, kCpu, kNoPin, kOnly, kSdl, kJson, kCsv, kSvg, kBaseline,
    kBin, kDummy, kVersion, kRetry, kQuiet, kMarkdown, kSave, kLabel, kAnonymous, kMargin,
    kSeed, kPrecision, kMaxTime, kWide
  };
  // The null flag in each row makes getopt_long return the row's last field. The row of zeros ends
  // the table for getopt_long and for the loops over names further down. A new option needs a row
  // here, an enum value, a case and its lines in kUsage.
  static const option kLong[] = {
      {"runs", required_argument, nullptr, kRuns},
      {"warmup", required_argument, nullptr, kWarmup},
      {"timeout", required_argument, nullptr, kTimeout},
      {"cpu", required_argument, nullptr, kCpu},
      {"no-pin", no_argument, nullptr, kNoPin},
      {"only", required_argument, nullptr, kOnly},
      {"sdl", required_argument, nullptr, kSdl},
      {"json", required_argument, nullptr, kJson},
      {"csv", required_argument, nullptr, kCsv},
      {"svg", required_argument, nullptr, kSvg},
      {"baseline", required_argument, nullptr, kBaseline},
      {"bin", required_argument, nullptr, kBin},
      {"dummy", no_argument, nullptr, kDummy},
      {"retry", required_argument, nullptr, kRetry},
      {"quiet", no_argument, nullptr, kQuiet},
      {"wide", no_argument, nullptr, kWide},
      {"markdown", required_argument, nullptr, kMarkdown},
      {"save", required_argument, nullptr, kSave},
      {"label", required_argument, nullptr, kLabel},
      {"anonymous", no_argument, nullptr, kAnonymous},
      {"margin", required_argument, nullptr, kMargin},
      {"seed", required_argument, nullptr, kSeed},
      {"precision", required_argument, nullptr, kPrecision},
      {"max-time", required_argument, nullptr, kMaxTime},
      {"help", no_argument, nullptr, 'h'},
      {"version", no_argument, nullptr, kVersion},
      {nullptr, 0, nullptr, 0},
  };
  Options o;
  // These remember what was typed, because the values alone can't show it: --max-time 2m may equal
  // the default and still has to clash with --runs.
  bool runsGiven = false, precisionGiven = false, maxTimeGiven = false;
  opterr = 0;  // the problems are said here, with the usage text
  // getopt keeps its position in a global, so a second parse in the same process would otherwise
  // start where the last one stopped.
  optind = 1;
  for (;;) {
    // Taken before the call, because getopt_long moves optind past the option and its separate
    // value, and the messages need the word itself.
    const int previous = optind;
    // The leading ':' makes a missing value come back as ':' instead of '?', so it gets its own
    // message.
    const int c = getopt_long(argc, argv, ":h", kLong, nullptr);
    if (c == -1) break;
    // The option as the user wrote it, without any "=value".
    std::string arg = previous < argc ? argv[previous] : "";
    arg = arg.substr(0, arg.find('='));
    // optarg is null for an option without a value, and a std::string can't be built from null.
    const std::string value = optarg ? optarg : "";
    // Catches "--json=", which getopt_long accepts as a value that happens to be empty.
    auto file = [&]() -> std::string {
      if (value.empty()) Usage(arg + " needs a file name");
      return value;
    };
    switch (c) {
      case kRuns:
        o.runs = int(Number(arg, value, 1, 1000));
        runsGiven = true;
        break;
      case kWarmup: o.warmup = int(Number(arg, value, 0, 100)); break;
      case kTimeout: o.timeoutSeconds = double(Number(arg, value, 1, 86400)); break;
      case kCpu: o.cpu = int(Number(arg, value, 0, 4095)); break;
      case kRetry: o.retry = int(Number(arg, value, 0, 100)); break;
      case kNoPin: o.pin = false; break;
      case kQuiet: o.quiet = true; break;
      case kWide: o.wide = true; break;
      case kDummy: o.dummy = true; break;
      case kOnly:
        // Names are compared in full form, so the short and the long spelling select the same
        // build, while the message repeats the item as typed. A second --only adds to the list.
        for (const std::string& item : List(arg, value)) {
          const std::string name = FullName(item);
          bool known = false;
          for (const BuildInfo& info : KnownBuilds()) known |= name == info.name;
          if (!known) Usage("no build is called " + item + "; the builds: " + ValidBuilds());
          o.only.push_back(name);
        }
        break;
      case kSdl:
        for (const std::string& item : List(arg, value)) {
          if (item != "classic" && item != "compat")
            Usage("--sdl takes classic, compat or both, not " + item);
          // A repeated name is dropped, within one list or across several --sdl options, so
          // "classic,classic" stays one entry.
          bool seen = false;
          for (const std::string& s : o.sdl) seen |= s == item;
          if (!seen) o.sdl.push_back(item);
        }
        break;
      case kJson: o.json = file(); break;
      case kCsv: o.csv = file(); break;
      case kSvg: o.svg = file(); break;
      case kBaseline: o.baseline = file(); break;
      case kBin: o.bin = file(); break;
      case kMarkdown: o.markdown = file(); break;
      case kSave: o.save = file(); break;
      case kLabel:
        o.label = value;
        if (!LabelFitsAFileName(o.label))
          Usage("--label takes 1 to 64 letters, digits, '.', '_' or '-', not starting with '.' "
                "or '-', "
                "not " + o.label);
        break;
      case kAnonymous: o.anonymous = true; break;
      // Stored as a fraction: 5 becomes 0.05.
      case kMargin: o.margin = Percent(arg, value, 0.1, 50) / 100; break;
      case kPrecision:
        o.precision = Percent(arg, value, 0.1, 50) / 100;
        precisionGiven = true;
        break;
      case kMaxTime:
        if (!ParseDuration(value, o.maxTimeSeconds))
          Usage(arg + " takes a time: seconds, or a number with s, m or h (90s, 10m, 1h), up to "
                      "a week");
        maxTimeGiven = true;
        break;
      case kSeed:
        o.seed = (unsigned long)Number(arg, value, 0, 2147483647L);
        // Zero is a valid seed, so a flag, not the value, tells whether one was given.
        o.seedGiven = true;
        break;
      case 'h':
        fputs(kUsage, stdout);
        // Output to a file or pipe is buffered, so a full disk may show only at the flush; it has
        // to come before the ferror test for the exit status to report it.
        exit(fflush(stdout) == 0 && !ferror(stdout) ? 0 : 1);
      case kVersion:
        fputs(VersionText("emberlux-compare").c_str(), stdout);
        exit(fflush(stdout) == 0 && !ferror(stdout) ? 0 : 1);
      case ':':
        Usage(arg + " needs a value");
      default:  // '?': unknown, ambiguous, or a value given to one that takes none
        // For a value given to an option that takes none, getopt_long leaves that option's table
        // value in optopt: "--quiet=1" leaves kQuiet, and the message names "--quiet".
        if (optopt >= 256) Usage(arg + " takes no value");
        // A case label placed after this declaration would jump past its initialization, which C++
        // rejects, so default stays last.
        std::vector<std::string> names;
        for (const option* l = kLong; l->name; ++l) names.push_back(l->name);
        // An unknown letter leaves itself in optopt; an unknown or ambiguous long option leaves 0
        // and goes on below.
        if (optopt)
          Usage(std::string("unknown option -") + char(optopt) +
                DidYouMean(std::string(1, char(optopt)), names));
        // Collects the options that begin with what was typed: "--ma" gives "--markdown, --margin,
        // --max-time". The length test keeps a bare "--", left from "--=5", from matching the
        // whole table.
        if (arg.size() > 2) {
          std::string candidates;
          for (const option* l = kLong; l->name; ++l)
            if (std::string("--") + l->name != arg &&
                std::string("--").append(l->name).rfind(arg, 0) == 0)
              candidates += std::string(candidates.empty() ? "" : ", ") + "--" + l->name;
          // A comma appears only from the second candidate on, so finding one means at least two
          // options fit.
          if (candidates.find(',') != std::string::npos)
            Usage(arg + " is ambiguous: " + candidates);
        }
        Usage("unknown option " + arg + DidYouMean(arg, names));
    }
  }
  if (optind < argc) Usage(std::string("unexpected argument ") + argv[optind]);
  // CPU 0 is a real choice, so a negative number is what counts as none chosen.
  if (!o.pin && o.cpu >= 0) Usage("--cpu and --no-pin contradict each other");
  if (runsGiven && (precisionGiven || maxTimeGiven))
    Usage(std::string("--runs (a fixed count) and ") +
          (precisionGiven ? "--precision" : "--max-time") +
          " (rounds until precise) contradict each other");
  // A fixed count instead of the plan.
  if (runsGiven) o.precision = 0;
  return o;
}
