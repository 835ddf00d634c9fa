// The exit statuses of the host program, the same for every command.
#pragma once

namespace contour {

// Exit statuses of the host program: 0 done, 1 the job failed (the motion was refused, or an
// output could not be written), 2 a usage error or an input or setup that cannot be read.
enum ExitCode {
  EXIT_DONE = 0,
  EXIT_JOB_FAILED = 1,
  EXIT_USAGE = 2,
};

}  // namespace contour
