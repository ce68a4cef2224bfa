#include "progress.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "terminal_text.h"
#include "text.h"

namespace {

constexpr const char* kClearLine = "\r\033[K";

}  // namespace

std::string Clock(double seconds) {
  const long s = long(seconds + 0.5);
  if (s >= 3600) return Format("%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
  return Format("%ld:%02ld", s / 60, s % 60);
}

void Progress::Begin(bool beQuiet, int builds, int runs) {
  quiet = beQuiet;
  // Rewritten in place only where the terminal can; elsewhere (a pipe, a
  // log, TERM=dumb) a plain line per run.
  terminal = CapableTerminal(2);
  total = builds * runs;
  done = 0;
  seconds.assign(size_t(builds), 0);
  finished.assign(size_t(builds), 0);
  start = std::chrono::steady_clock::now();
}

void Progress::Starts(int, const std::string& label, int run, int runs) {
  if (quiet) return;
  const std::string head =
      budgetSeconds > 0
          ? Format("[%d] %s, round %d", done + 1, label.c_str(), run)
          : Format("[%d/%d] %s, run %d of %d", done + 1, total, label.c_str(), run, runs);
  if (!terminal) {
    fprintf(stderr, "%s ... ", head.c_str());
    fflush(stderr);
    return;
  }
  // Time left: each build's runs to come at the pace of its runs so far, or
  // of all runs so far for a build that has not finished one.
  const double elapsed =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  double all = 0;
  int allDone = 0;
  for (size_t i = 0; i < seconds.size(); ++i) all += seconds[i], allDone += finished[i];
  std::string left = "time left not known yet";
  if (budgetSeconds > 0) {
    left = "at most " + Clock(std::max(0.0, budgetSeconds - elapsed)) + " left" +
           (waiting.empty() ? "" : "; " + waiting);
  } else if (allDone > 0) {
    double remaining = 0;
    const int perBuild = total / int(seconds.size());
    for (size_t i = 0; i < seconds.size(); ++i) {
      const double pace = finished[i] > 0 ? seconds[i] / finished[i] : all / allDone;
      remaining += pace * (perBuild - finished[i]);
    }
    left = "about " + Clock(remaining) + " left";
  }
  // Cut to the terminal's width: a line that wraps is not rewritten whole,
  // and leaves its first rows behind.
  std::string line = head + "; " + Clock(elapsed) + " so far, " + left;
  const size_t width = size_t(TerminalColumns(2));
  if (width > 1 && line.size() > width - 1) line.resize(width - 1);
  fprintf(stderr, "%s%s", kClearLine, line.c_str());
  fflush(stderr);
  lineShown = true;
}

void Progress::Ends(int build, double runSeconds, const std::string& outcome, bool final) {
  if (final) {
    ++done;
    seconds[size_t(build)] += runSeconds;
    ++finished[size_t(build)];
  }
  if (quiet) return;
  if (!terminal) {
    fprintf(stderr, "%s\n", outcome.c_str());
  } else if (!final) {
    Say(outcome);  // why it is run again stays in sight
  }
}

void Progress::Say(const std::string& line) {
  if (quiet) return;
  if (terminal && lineShown) fputs(kClearLine, stderr);
  fprintf(stderr, "%s\n", line.c_str());
  lineShown = false;
}

void Progress::Finish() {
  if (terminal && lineShown && !quiet) fputs(kClearLine, stderr);
  lineShown = false;
  fflush(stderr);
}
