// Where and how a set ran, as a results file's "context" object holds it:
// each entry's key there and its name on the report's output, in the order
// to show them. A key an older file lacks is shown as unknown.
#pragma once

#include <vector>

struct ContextField {
  const char* json;   // "os"
  const char* shown;  // "OS"
};

const std::vector<ContextField>& ContextFields();
