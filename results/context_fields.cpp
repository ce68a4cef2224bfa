/*
 * Keeps one fixed table that pairs context keys with the names shown for them, and hands it out by
 * reference.
 */
#include "context_fields.h"

const std::vector<ContextField>& ContextFields() {
  // Built once, on the first call, so static initialisers elsewhere can call this too. The entries
  // hold pointers to string literals and own nothing.
  static const std::vector<ContextField> fields = {
      {"startTime", "Started (UTC)"},
      {"setId", "Set id"},
      {"label", "Label"},
      {"machineId", "Machine id"},
      {"hostName", "Host name"},
      {"processor", "CPU"},
      {"logicalCpus", "Logical CPUs"},
      {"physicalCores", "Physical cores"},
      {"allowedCpus", "CPUs allowed"},
      {"caches", "Caches"},
      {"memory", "Memory"},
      {"os", "OS"},
      {"kernel", "Kernel"},
      {"virtualisation", "Virtualisation"},
      {"governor", "Frequency governor"},
      {"boost", "Boost"},
      {"loadAverage", "Load average before"},
      {"display", "Display"},
      {"xServer", "X server"},
      {"placement", "Placement"},
      {"version", "Emberlux"},
      {"compiler", "Compiler"},
      {"flags", "Flags"},
      {"sdlHeaders", "SDL headers"},
      {"sdlLoaded", "SDL loaded"},
  };
  return fields;
}
