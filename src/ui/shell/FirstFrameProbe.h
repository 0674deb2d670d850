#pragma once

class QApplication;

// Start-up is measured from outside, against a bare Qt window timed the same
// way (bench/bench_startup). When the environment holds
// LUMETRA_FIRST_FRAME_PROBE, the first frame of the first window to paint is
// reported on standard output as
//   first-frame NANOSECONDS PEAK_KIB PROCESSOR_MICROSECONDS
// (NANOSECONDS on the monotonic clock that every process shares, PEAK_KIB the
// process's peak resident memory so far, PROCESSOR_MICROSECONDS the processor
// time it has used) and the program ends. Without it,
// nothing is installed.
void InstallFirstFrameProbeIfAsked(QApplication &app);
