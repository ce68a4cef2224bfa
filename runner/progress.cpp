#include "progress.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "clock_text.h"
#include "terminal_text.h"
#include "terminal_width.h"
#include "known_builds.h"
#include "text.h"

namespace {

constexpr const char* kClearLine = "\r\033[K";
// The line names every build short, as the glance's table does.
std::string WithoutPrefix(std::string text) {
  const std::string prefix = kBuildPrefix;
  for (size_t at; (at = text.find(prefix)) != std::string::npos;) text.erase(at, prefix.size());
  return text;
}

// `text` cut after its last whole word that leaves room for "...".
std::string CutAfterAWord(const std::string& text, size_t width) {
  if (DisplayWidth(text) <= width) return text;
  if (width < 4) return "";
  std::string cut = text;
  while (!cut.empty() && DisplayWidth(cut) + 3 > width) {
    const size_t blank = cut.find_last_of(' ');
    cut.resize(blank == std::string::npos ? 0 : blank);
  }
  while (!cut.empty() && (cut.back() == ',' || cut.back() == ';')) cut.pop_back();
  return cut + "...";
}

// "waiting for X (...) and 3 more" without " and 3 more".
std::string WithoutMore(const std::string& waiting) {
  const size_t at = waiting.rfind(" and ");
  if (at == std::string::npos || waiting.size() < 5 ||
      waiting.compare(waiting.size() - 5, 5, " more") != 0)
    return waiting;
  const std::string count = waiting.substr(at + 5, waiting.size() - 5 - at - 5);
  if (count.empty() || count.find_first_not_of("0123456789") != std::string::npos) return waiting;
  return waiting.substr(0, at);
}

// "waiting for X (interval ..., wanted ...)" without its last "(...)".
std::string WithoutDetail(const std::string& waiting) {
  const size_t at = waiting.rfind(" (");
  if (at == std::string::npos || waiting.back() != ')') return waiting;
  return waiting.substr(0, at);
}

}  // namespace

std::string FitProgressLine(const ProgressLine& line, size_t width) {
  const std::string tail = line.waiting.empty() ? "" : "; " + line.waiting;
  const std::string shortTail = WithoutPrefix(tail);
  const std::string head = line.count + " " + line.build + ", " + line.run;
  const std::string shortHead = line.count + " " + WithoutPrefix(line.build) + ", " + line.run;
  const std::string left = line.left.empty() ? "" : "; " + line.left;
  const std::string times = "; " + line.elapsed + " so far" +
                            (line.left.empty() ? "" : ", " + line.left);
  // Each a line that says less than the one before it.
  const std::string tries[] = {
      head + times + tail,
      head + left + tail,
      shortHead + left + shortTail,
      shortHead + shortTail,
      line.count + " " + line.run + shortTail,
  };
  for (const std::string& t : tries)
    if (DisplayWidth(t) <= width) return t;
  if (line.waiting.empty()) return CutAfterAWord(shortHead, width);
  // Then what it waits for goes whole: the count of the others waited for
  // left out first, then the run, then the interval; never the figure.
  const std::string waiting = WithoutPrefix(line.waiting);
  const std::string one = WithoutMore(waiting), bare = WithoutDetail(one);
  for (const std::string& t : {line.count + " " + line.run + "; " + one, line.count + " " + one,
                                one, bare})
    if (DisplayWidth(t) <= width) return t;
  return CutAfterAWord(bare, width);
}

Progress::Progress() = default;

Progress::~Progress() { StopTicking(); }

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

void Progress::Starts(int build, const std::string& label, int run, int runs) {
  if (quiet) return;
  line_.count = budgetSeconds > 0 ? Format("[%d]", done + 1) : Format("[%d/%d]", done + 1, total);
  line_.build = label;
  line_.run = budgetSeconds > 0 ? Format("round %d", run) : Format("run %d of %d", run, runs);
  build_ = build;
  runStart_ = std::chrono::steady_clock::now();
  if (!terminal) {
    fprintf(stderr, "%s %s, %s ... ", line_.count.c_str(), label.c_str(), line_.run.c_str());
    fflush(stderr);
    return;
  }
  std::lock_guard<std::mutex> lock(mutex_);
  Draw();
  StartTicking();
}

// Called with the mutex held.
void Progress::Draw() {
  const auto now = std::chrono::steady_clock::now();
  const double elapsed = std::chrono::duration<double>(now - start).count();
  const double thisRun = std::chrono::duration<double>(now - runStart_).count();
  ProgressLine line = line_;
  line.elapsed = Clock(elapsed);
  if (budgetSeconds > 0) {
    // The plan's own time: the slow builds' runs count outside it.
    const double planned = elapsed - outsideSeconds - (outside ? thisRun : 0);
    line.left = outside ? "a slow build's round, outside the plan's time"
                        : "at most " + Clock(std::max(0.0, budgetSeconds - planned)) + " left";
    line.waiting = waiting;
  } else {
    // Time left: each build's runs to come at the pace of its runs so far,
    // or of all runs so far for a build that has not finished one, less
    // what the run going has already taken of its own.
    double all = 0;
    int allDone = 0;
    for (size_t i = 0; i < seconds.size(); ++i) all += seconds[i], allDone += finished[i];
    line.left = "time left not known yet";
    if (allDone > 0) {
      double remaining = 0, pace = 0;
      const int perBuild = total / int(seconds.size());
      for (size_t i = 0; i < seconds.size(); ++i) {
        const double p = finished[i] > 0 ? seconds[i] / finished[i] : all / allDone;
        remaining += p * (perBuild - finished[i]);
        if (int(i) == build_) pace = p;
      }
      line.left = "about " + Clock(remaining - std::min(thisRun, pace)) + " left";
    }
  }
  // Fitted to the terminal's width: a line that wraps is not rewritten whole,
  // and leaves its first rows behind.
  const size_t width = size_t(std::max(TerminalColumns(2), 2));
  fprintf(stderr, "%s%s", kClearLine, FitProgressLine(line, width - 1).c_str());
  fflush(stderr);
  lineShown = true;
}

void Progress::StartTicking() {
  if (ticker_) return;
  ticking_ = true;
  // The ticks take no signal: a stop or Ctrl-Z is the runner's to handle.
  sigset_t all, before;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &before);
  ticker_ = std::make_unique<std::thread>([this] {
    std::unique_lock<std::mutex> lock(mutex_);
    while (ticking_)
      if (!wake_.wait_for(lock, std::chrono::seconds(1), [this] { return !ticking_; })) Draw();
  });
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

void Progress::StopTicking() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!ticker_) return;
    ticking_ = false;
  }
  wake_.notify_all();
  ticker_->join();
  ticker_.reset();
}

void Progress::Ends(int build, double runSeconds, const std::string& outcome, bool final) {
  StopTicking();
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
  StopTicking();
  if (terminal && lineShown) fputs(kClearLine, stderr);
  if (terminal)
    fputs(FittedLines(line, OutputWidth(2)).c_str(), stderr);
  else
    fprintf(stderr, "%s\n", line.c_str());
  fflush(stderr);
  lineShown = false;
}

void Progress::Finish() {
  StopTicking();
  if (terminal && lineShown && !quiet) fputs(kClearLine, stderr);
  lineShown = false;
  fflush(stderr);
}
