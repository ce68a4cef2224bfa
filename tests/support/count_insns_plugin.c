/* A TCG plugin for qemu-user that counts the instructions a program executes
 * inside one routine, and how often the routine was entered, for exact
 * per-pass counts of forms whose trip counts depend on the vector length.
 * It knows nothing of the guest's architecture: the routine is an address
 * range, as nm gives it for the executable on disk, and the plugin moves it
 * by the distance between where the executable was linked and where qemu
 * loaded it: the start of its code on disk (the lowest executable LOAD
 * segment's address, readelf -l) against where qemu put that code.
 *
 *   qemu-aarch64 -plugin ./count_insns_plugin.so,from=0x1234,to=0x1300,code=0x0,out=FILE prog
 *
 * from: the routine's first instruction; to: the byte after its last; code:
 * the start of the executable's code as linked; out: where to write
 * "instructions N entries M" (standard error without it).
 * A routine's entries are the executions of its first instruction, so the
 * routine must not branch back to it (none of the stage forms does).
 *
 * Debian ships qemu with plugin support but without qemu-plugin.h (no package
 * holds it), so the few types and functions used here are declared below,
 * as qemu 7.2's plugin interface (version 1) defines them. The plugin is
 * built with the host's C compiler, since qemu is a host program. */
#define _POSIX_C_SOURCE 200809L  /* strdup */
#include <inttypes.h>
#include <stdbool.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* ---- qemu 7.2's plugin interface, the parts this plugin uses ---- */
typedef uint64_t qemu_plugin_id_t;
struct qemu_plugin_tb;
struct qemu_plugin_insn;
typedef struct qemu_info_t {
  const char* target_name;
  struct {
    int min;
    int cur;
  } version;
  bool system_emulation;
  union {
    struct {
      int smp_vcpus;
      int max_vcpus;
    } system;
  };
} qemu_info_t;
enum qemu_plugin_op { QEMU_PLUGIN_INLINE_ADD_U64 };
typedef void (*qemu_plugin_vcpu_tb_trans_cb_t)(qemu_plugin_id_t id, struct qemu_plugin_tb* tb);
typedef void (*qemu_plugin_udata_cb_t)(qemu_plugin_id_t id, void* userdata);
void qemu_plugin_register_vcpu_tb_trans_cb(qemu_plugin_id_t id, qemu_plugin_vcpu_tb_trans_cb_t cb);
void qemu_plugin_register_atexit_cb(qemu_plugin_id_t id, qemu_plugin_udata_cb_t cb, void* userdata);
void qemu_plugin_register_vcpu_insn_exec_inline(struct qemu_plugin_insn* insn,
                                                enum qemu_plugin_op op, void* ptr, uint64_t imm);
size_t qemu_plugin_tb_n_insns(const struct qemu_plugin_tb* tb);
struct qemu_plugin_insn* qemu_plugin_tb_get_insn(const struct qemu_plugin_tb* tb, size_t idx);
uint64_t qemu_plugin_insn_vaddr(const struct qemu_plugin_insn* insn);
uint64_t qemu_plugin_start_code(void);
#define QEMU_PLUGIN_EXPORT __attribute__((visibility("default")))
/* ---- end of the interface ---- */

QEMU_PLUGIN_EXPORT int qemu_plugin_version = 1;

static uint64_t from, to;   /* the routine: as linked, then where qemu loaded it */
static uint64_t code;       /* the start of the program's code as linked */
static bool moved;          /* from and to moved to where the routine was loaded */
static uint64_t executed;   /* instructions executed inside it */
static uint64_t entries;    /* executions of its first instruction */
static char* out_path;

/* Each instruction of the routine, as qemu translates it, gets an inline
 * increment: no call per instruction, so counting costs little. */
static void on_translation(qemu_plugin_id_t id, struct qemu_plugin_tb* tb) {
  (void)id;
  /* qemu installs plugins before it loads the program, so where the program
   * lies is known only from the first translation on. */
  if (!moved) {
    const uint64_t bias = qemu_plugin_start_code() - code;
    from += bias;
    to += bias;
    moved = true;
  }
  const size_t n = qemu_plugin_tb_n_insns(tb);
  for (size_t i = 0; i < n; ++i) {
    struct qemu_plugin_insn* insn = qemu_plugin_tb_get_insn(tb, i);
    const uint64_t at = qemu_plugin_insn_vaddr(insn);
    if (at < from || at >= to) continue;
    qemu_plugin_register_vcpu_insn_exec_inline(insn, QEMU_PLUGIN_INLINE_ADD_U64, &executed, 1);
    if (at == from)
      qemu_plugin_register_vcpu_insn_exec_inline(insn, QEMU_PLUGIN_INLINE_ADD_U64, &entries, 1);
  }
}

static void report_at_exit(qemu_plugin_id_t id, void* userdata) {
  (void)id;
  (void)userdata;
  char line[96];
  snprintf(line, sizeof line, "instructions %" PRIu64 " entries %" PRIu64 "\n", executed, entries);
  if (!out_path) {
    fputs(line, stderr);
    return;
  }
  FILE* out = fopen(out_path, "w");
  if (!out || fputs(line, out) == EOF || fclose(out) != 0)
    fprintf(stderr, "count_insns_plugin: cannot write %s\n", out_path);
}

static bool parse_address(const char* text, uint64_t* value) {
  char* end;
  *value = strtoull(text, &end, 0);
  return *text != '\0' && *end == '\0';
}

QEMU_PLUGIN_EXPORT int qemu_plugin_install(qemu_plugin_id_t id, const qemu_info_t* info, int argc,
                                           char** argv) {
  (void)info;
  bool have_from = false, have_to = false, have_code = false;
  for (int i = 0; i < argc; ++i) {
    const char* arg = argv[i];
    if (strncmp(arg, "from=", 5) == 0) {
      have_from = parse_address(arg + 5, &from);
    } else if (strncmp(arg, "to=", 3) == 0) {
      have_to = parse_address(arg + 3, &to);
    } else if (strncmp(arg, "code=", 5) == 0) {
      have_code = parse_address(arg + 5, &code);
    } else if (strncmp(arg, "out=", 4) == 0) {
      out_path = strdup(arg + 4);
    } else {
      fprintf(stderr, "count_insns_plugin: unknown argument %s\n", arg);
      return -1;
    }
  }
  if (!have_from || !have_to || !have_code || to <= from) {
    fprintf(stderr, "count_insns_plugin: needs from=ADDRESS,to=ADDRESS,code=ADDRESS\n");
    return -1;
  }
  qemu_plugin_register_vcpu_tb_trans_cb(id, on_translation);
  qemu_plugin_register_atexit_cb(id, report_at_exit, NULL);
  return 0;
}
