// Making a picture band by band on several threads at once: the calling thread reads the depth
// of one band while maker threads make the rows of the bands before it, row by row, and a
// writer thread writes the finished bands in order. A few bands are in flight at a time, each
// in a slot of its own, so that no thread waits for another while there is work it could do.
// With no maker threads everything runs on the calling thread, band after band.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace dw {

struct BandPipeline {
  uint32_t slots = 1;
  // Makes row `row` of the band in `slot`, on maker thread `maker` (0 on the calling thread);
  // rows of one band may be made at the same time on different threads.
  std::function<void(int maker, uint32_t slot, uint32_t row)> makeRow;
  // Writes the `rows` rows of the band in `slot`; bands come in the order they were read.
  std::function<void(uint32_t slot, uint32_t rows)> writeBand;

  std::mutex lock;
  // Each kind of thread waits on its own condition, so that a hand-over wakes only the thread
  // that can go on: makers for a band read, the writer for a band made, the reader for a slot
  // written.
  std::condition_variable bandRead, bandMade, bandWritten;
  uint64_t read = 0;           // bands handed on by the calling thread
  uint64_t written = 0;        // bands written
  uint64_t making = 0;         // the oldest band with rows not yet given to a maker
  uint32_t nextRow = 0;        // its next row to give
  std::vector<uint32_t> rows;  // rows of the band in each slot
  std::vector<uint32_t> made;  // rows of it made
  bool stopping = false;
  std::exception_ptr failure;  // the first thing that went wrong on a thread
  std::vector<std::thread> makers;
  std::thread writer;

  BandPipeline() = default;
  BandPipeline(const BandPipeline&) = delete;
  BandPipeline& operator=(const BandPipeline&) = delete;
  ~BandPipeline();
};

// Starts `makers` maker threads (0: none) and, with them, the writer; `slots` bands at most in
// flight (at least 2 with threads). When the system gives no threads the work stays on the
// calling thread.
void StartBandPipeline(BandPipeline& p, uint32_t slots, int makers);
// The slot to read the next band into, once one is free; a failure on another thread is
// thrown here.
uint32_t SlotToRead(BandPipeline& p);
// Hands on the band just read into SlotToRead's slot, `rows` rows (at least 1).
void HandOnBand(BandPipeline& p, uint32_t rows);
// Waits until every band handed on is written, and ends the threads; a failure is thrown.
void FinishBandPipeline(BandPipeline& p);

}  // namespace dw
