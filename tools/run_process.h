// Runs one program to its end with its standard output and standard error
// captured.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct ProcessResult {
  bool started = false;     // false: the program could not be run at all
  int exitStatus = -1;      // when it exited
  int signal = 0;           // when a signal ended it
  std::string out;
  std::string err;
  double seconds = 0;       // wall time from start to end
};

// `environment` holds NAME=value settings added to (or replacing those of)
// this process's environment; an entry "NAME=" with nothing after the '='
// sign removes NAME.
ProcessResult RunProcess(const std::string& path, const std::vector<std::string>& arguments,
                         const std::vector<std::string>& environment);

// A one-line account of how it ended: "exit status 1", "killed by signal 11
// (Segmentation fault)", "could not be started: ...".
std::string DescribeEnd(const ProcessResult& result);

// Starts a program that keeps running (a server) with this process's
// environment and its standard streams on /dev/null; returns its process id,
// or -1 with `error` set. Descriptors opened without O_CLOEXEC pass to it.
int StartBackground(const std::vector<std::string>& command, std::string& error);

// Ends a program started by StartBackground: SIGTERM, then waits for it.
void StopBackground(int pid);
