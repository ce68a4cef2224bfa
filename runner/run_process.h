// Runs one program to its end with its standard output and standard error
// captured, optionally placed on one CPU and bounded in time.
#pragma once

#include <string>
#include <vector>

struct LaunchRequest {
  std::string path;
  std::vector<std::string> arguments;
  // NAME=value settings added to (or replacing those of) this process's
  // environment; "NAME=" with nothing after the '=' removes NAME.
  std::vector<std::string> environment;
  int cpu = -1;               // run it on this CPU alone; -1 leaves it where it is
  double timeoutSeconds = 0;  // past this it is killed; 0: no limit
  std::string workingDir;     // empty: this process's own
  int serverPid = -1;         // the X server it draws through, whose CPU time is read
  // A third output captured into ProcessResult::totals: the program finds
  // it open at this descriptor (-1: none).
  int totalsFd = -1;
};

struct ProcessResult {
  bool started = false;     // false: the program could not be run at all
  int exitStatus = -1;      // when it exited
  int signal = 0;           // when a signal ended it
  bool timedOut = false;    // killed because it ran past its time
  std::string out;
  std::string err;
  std::string totals;       // what it wrote to LaunchRequest::totalsFd
  double seconds = 0;       // wall time from start to exit
  // The SDL libraries mapped into it while it ran (from /proc/PID/maps).
  std::vector<std::string> sdlLibraries;
  // What the machine did meanwhile (-1: unknown): the program's own CPU
  // time, user and system (wait4's rusage, with the children it waited
  // for); the times the kernel took its CPU from it; the CPU's steal; the
  // server's CPU time.
  double cpuSeconds = -1;
  long involuntarySwitches = -1;
  double stealSeconds = -1;
  double serverCpuSeconds = -1;
  // Stopped on the way (Ctrl-Z of the runner), and for how long.
  bool interrupted = false;
  double stoppedSeconds = 0;
};

ProcessResult Run(const LaunchRequest& request);
ProcessResult RunProcess(const std::string& path, const std::vector<std::string>& arguments,
                         const std::vector<std::string>& environment);

// A one-line account of how it ended: "exit status 1", "killed by signal 11
// (Segmentation fault)", "timed out after 300 s", "could not be started: ...".
std::string DescribeEnd(const ProcessResult& result, double timeoutSeconds = 0);

// Starts a server that keeps running, with this process's environment,
// standard input and output on /dev/null and standard error into an unnamed
// temporary file (its descriptor goes to `errFd`, to read back with
// LastLines). On `cpu` alone unless it is -1. Returns its process id, or -1
// with `error` set. Descriptors opened without O_CLOEXEC pass to it.
int StartBackground(const std::vector<std::string>& command, int cpu, int& errFd,
                    std::string& error);

// Ends a program started by StartBackground: SIGTERM, then waits for it a
// few seconds, then SIGKILL.
void StopBackground(int pid);

// The last `count` lines written to the file behind `fd`.
std::string LastLines(int fd, int count);
