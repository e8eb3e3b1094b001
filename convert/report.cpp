// What ends a run.
#include "failure.h"

#include "shared.h"

#include <string>
#include <utility>

void refuse(std::string message) { throw Failure{exit_runtime_failure, {std::move(message)}}; }
