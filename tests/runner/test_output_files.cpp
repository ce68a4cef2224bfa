// The files a user keeps: a full disk, a signal while writing, or two names
// for one file never cost the earlier file, and leave no stray file behind.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "run_process.h"
#include "folder_names.h"
#include "standin_builds.h"

namespace {

const std::string kRunner = std::string(EMBERLUX_BIN_DIR) + "/emberlux-compare";

// What preloads the signal shim, also under AddressSanitizer (whose runtime
// must then be told that the order is meant); `signals` at that moment.
std::vector<std::string> Preloading(const std::string& moment, int signals = 1) {
  std::vector<std::string> env = {std::string("LD_PRELOAD=") + SIGNAL_SHIM,
                                  "EMBERLUX_SIGNAL_AT=" + moment,
                                  "EMBERLUX_SIGNALS=" + std::to_string(signals)};
#if defined(__SANITIZE_ADDRESS__)
  const char* options = getenv("ASAN_OPTIONS");
  env.push_back("ASAN_OPTIONS=" + std::string(options ? options : "") +
                (options && *options ? ":" : "") + "verify_asan_link_order=0");
#endif
  return env;
}

// Stopped by a signal at each moment of the write, the runner exits 143 and
// leaves no stray file. One signal lets it finish the writing: the file is
// the new results, whole. Two stop it at once: the earlier file is there as
// it was.
TEST(OutputFiles, ASignalWhileWritingKeepsTheOldFile) {
  for (int signals : {1, 2})
    for (const char* moment : {"write", "fsync", "rename"}) {
      SCOPED_TRACE(std::string(moment) + ", signals: " + std::to_string(signals));
      const std::string bin = UniqueFolder("files-signal-bin");
      const std::string dir = UniqueFolder("files-signal");
      GoodStandIn(bin, "emberlux-mmx");
      std::ofstream(dir + "/r.json") << "the earlier results\n";
      const ProcessResult run = RunProcess(
          kRunner, {"--runs", "1", "--dummy", "--bin", bin, "--only", "mmx", "--json", dir + "/r.json"},
          Preloading(moment, signals));
      EXPECT_EQ(run.exitStatus, 143) << run.err;
      const std::string kept = Slurp(dir + "/r.json");
      if (signals == 2) {
        EXPECT_EQ(kept, "the earlier results\n");
      } else {
        EXPECT_EQ(kept.rfind("{", 0), 0u) << kept;
        EXPECT_EQ(kept.substr(kept.size() - 2), "}\n") << kept;
        EXPECT_NE(kept.find("\"formatVersion\": 4"), std::string::npos) << kept;
      }
      EXPECT_EQ(Names(dir), std::vector<std::string>{"r.json"});
    }
}

// A disk that fills up half-way: the earlier file stays, nothing is left
// beside it, and the failure is named. A small tmpfs of our own is the full
// disk, which takes root to mount.
TEST(OutputFiles, AFullDiskKeepsTheOldFile) {
  if (geteuid() != 0) {
    if (getenv("CI")) FAIL() << "the full-disk test needs root in CI";
    GTEST_SKIP() << "needs root to mount a small tmpfs; run as root to test a full disk";
  }
  const std::string bin = UniqueFolder("files-full-bin");
  const std::string dir = UniqueFolder("files-full");
  ASSERT_EQ(mount("emberlux-full", dir.c_str(), "tmpfs", 0, "size=64k"), 0) << strerror(errno);
  struct Unmount {
    std::string dir;
    ~Unmount() { umount2(dir.c_str(), MNT_DETACH); }
  } unmount{dir};
  GoodStandIn(bin, "emberlux-mmx");
  std::ofstream(dir + "/r.csv") << "the earlier results\n";
  // Fill the disk to the last byte that it takes.
  {
    std::ofstream filler(dir + "/filler");
    const std::string block(1024, 'x');
    while (filler.write(block.data(), block.size())) filler.flush();
  }
  // --save makes its folders, which the failed write leaves empty: they go.
  const ProcessResult run = RunProcess(kRunner, {"--runs", "1", "--dummy", "--bin", bin, "--only", "mmx", "--csv",
                                                 dir + "/r.csv", "--save", dir + "/new/deeper"},
                                       {});
  EXPECT_EQ(run.exitStatus, 1) << run.err;
  EXPECT_NE(run.err.find("cannot write " + dir + "/r.csv: No space left on device"),
            std::string::npos) << run.err;
  EXPECT_NE(run.err.find("--save: cannot write " + dir + "/new/deeper/"), std::string::npos)
      << run.err;
  EXPECT_EQ(Slurp(dir + "/r.csv"), "the earlier results\n");
  EXPECT_EQ(Names(dir), (std::vector<std::string>{"filler", "r.csv"}));
}

// Two outputs naming one file, however spelt, or the file that standard
// output goes to: refused before the first run with status 2.
TEST(OutputFiles, RefusesOneFileTwice) {
  const std::string dir = UniqueFolder("files-twice");
  GoodStandIn(dir, "emberlux-mmx", "echo ran > \"$LOG/ran\"");
  std::ofstream(dir + "/old.json") << "{}";
  symlink((dir + "/old.json").c_str(), (dir + "/link.svg").c_str());
  mkdir((dir + "/sub").c_str(), 0755);
  struct Case {
    std::vector<std::string> args;
    std::string says;
  } cases[] = {
      {{"--json", dir + "/new", "--csv", dir + "/new"}, "--json and --csv name the same file"},
      {{"--json", dir + "/new", "--svg", dir + "/sub/../new"}, "--json and --svg name the same file"},
      {{"--json", dir + "/old.json", "--svg", dir + "/link.svg"},
       "--json and --svg name the same file"},
      {{"--csv", "/dev/stdout"}, "is this program's standard output"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--dummy", "--bin", dir, "--only", "mmx"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    // Standard output into a file, so that /dev/stdout is one.
    const std::string out = dir + "/table";
    std::string command = "exec \"$0\" \"$@\" > '" + out + "'";
    args.insert(args.begin(), kRunner);
    args.insert(args.begin(), command);
    args.insert(args.begin(), "-c");
    const ProcessResult run = RunProcess("/bin/sh", args, {"LOG=" + dir});
    EXPECT_EQ(run.exitStatus, 2) << c.says << ": " << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_NE(access((dir + "/ran").c_str(), F_OK), 0) << "a build ran: " << c.says;
    EXPECT_NE(access((dir + "/new").c_str(), F_OK), 0) << c.says;
  }
  EXPECT_EQ(Slurp(dir + "/old.json"), "{}");
}

// A file written anew keeps the earlier file's permissions; a link is
// followed, and stays a link.
TEST(OutputFiles, ReplacesTheFileItself) {
  const std::string dir = UniqueFolder("files-replace");
  GoodStandIn(dir, "emberlux-mmx");
  std::ofstream(dir + "/r.csv") << "old";
  chmod((dir + "/r.csv").c_str(), 0640);
  symlink("r.csv", (dir + "/link.csv").c_str());
  const ProcessResult run =
      RunProcess(kRunner, {"--runs", "1", "--dummy", "--bin", dir, "--only", "mmx", "--csv", dir + "/link.csv"}, {});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  struct stat st;
  ASSERT_EQ(lstat((dir + "/link.csv").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ASSERT_EQ(stat((dir + "/r.csv").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(Slurp(dir + "/r.csv").rfind("label,machine,", 0), 0u);
  // A device is written in place, and one like /dev/null may take two outputs.
  const ProcessResult null = RunProcess(
      kRunner, {"--runs", "1", "--dummy", "--bin", dir, "--only", "mmx", "--json", "/dev/null", "--csv", "/dev/null"},
      {});
  EXPECT_EQ(null.exitStatus, 0) << null.err;
  struct stat device;
  ASSERT_EQ(stat("/dev/null", &device), 0);
  EXPECT_TRUE(S_ISCHR(device.st_mode)) << "/dev/null was replaced";
}

}  // namespace
