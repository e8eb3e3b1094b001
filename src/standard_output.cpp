// The end of standard output, as both programs close it.
#include "standard_output.h"

#include <cerrno>
#include <cstdio>

int close_output(int error) {
    if (std::fflush(stdout) != 0 && error == 0) {
        error = failure_reason(errno);
    }
    if (std::fclose(stdout) != 0 && error == 0) {
        // Only where the system reports a write's failure late, at the
        // close (a network file system's deferred write, say): no test here
        // can make a close fail after its flush has succeeded.
        error = failure_reason(errno);  // GCOVR_EXCL_LINE
    }
    return error;
}
