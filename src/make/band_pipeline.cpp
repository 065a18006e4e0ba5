// The threads of the band pipeline and the hand-overs between them, all under one lock; the
// work itself (making a row, writing a band) runs outside it.
#include "make/band_pipeline.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace dw {
namespace {

void WakeEveryone(BandPipeline& p) {
  p.bandRead.notify_all();
  p.bandMade.notify_all();
  p.bandWritten.notify_all();
}

// Records the first failure and stops every thread. Called with the lock held.
void Fail(BandPipeline& p, std::exception_ptr failure) {
  if (!p.failure) p.failure = std::move(failure);
  p.stopping = true;
  WakeEveryone(p);
}

void RunMaker(BandPipeline& p, int maker) {
  std::unique_lock<std::mutex> held(p.lock);
  for (;;) {
    p.bandRead.wait(held, [&] { return p.stopping || p.making < p.read; });
    if (p.stopping) return;
    const uint32_t slot = static_cast<uint32_t>(p.making % p.slots);
    const uint32_t row = p.nextRow++;
    if (p.nextRow == p.rows[slot]) {
      ++p.making;
      p.nextRow = 0;
    }
    held.unlock();
    try {
      p.makeRow(maker, slot, row);
    } catch (...) {
      held.lock();
      Fail(p, std::current_exception());
      return;
    }
    held.lock();
    if (++p.made[slot] == p.rows[slot]) p.bandMade.notify_one();
  }
}

void RunWriter(BandPipeline& p) {
  std::unique_lock<std::mutex> held(p.lock);
  for (;;) {
    const auto ready = [&] {
      const uint32_t slot = static_cast<uint32_t>(p.written % p.slots);
      return p.written < p.read && p.made[slot] == p.rows[slot];
    };
    p.bandMade.wait(held, [&] { return p.stopping || ready(); });
    if (p.stopping) return;
    const uint32_t slot = static_cast<uint32_t>(p.written % p.slots);
    const uint32_t rows = p.rows[slot];
    held.unlock();
    try {
      p.writeBand(slot, rows);
    } catch (...) {
      held.lock();
      Fail(p, std::current_exception());
      return;
    }
    held.lock();
    p.made[slot] = 0;
    ++p.written;
    p.bandWritten.notify_one();
  }
}

void StopThreads(BandPipeline& p) {
  {
    std::lock_guard<std::mutex> held(p.lock);
    p.stopping = true;
    WakeEveryone(p);
  }
  for (std::thread& t : p.makers) {
    if (t.joinable()) t.join();
  }
  p.makers.clear();
  if (p.writer.joinable()) p.writer.join();
}

}  // namespace

BandPipeline::~BandPipeline() {
  StopThreads(*this);
}

void StartBandPipeline(BandPipeline& p, uint32_t slots, int makers) {
  p.slots = makers > 0 ? std::max(slots, 2u) : 1;
  p.rows.assign(p.slots, 0);
  p.made.assign(p.slots, 0);
  try {
    for (int m = 0; m < makers; ++m) p.makers.emplace_back([&p, m] { RunMaker(p, m); });
    if (makers > 0) p.writer = std::thread([&p] { RunWriter(p); });
  } catch (const std::system_error&) {
    // No threads to be had: whatever started stops again, and the calling thread does it all.
    StopThreads(p);
    p.stopping = false;
    p.slots = 1;
    p.rows.assign(1, 0);
    p.made.assign(1, 0);
  }
}

uint32_t SlotToRead(BandPipeline& p) {
  std::unique_lock<std::mutex> held(p.lock);
  p.bandWritten.wait(held, [&] { return p.failure || p.read - p.written < p.slots; });
  if (p.failure) std::rethrow_exception(p.failure);
  return static_cast<uint32_t>(p.read % p.slots);
}

void HandOnBand(BandPipeline& p, uint32_t rows) {
  if (!p.writer.joinable()) {
    // No threads: the band is made and written at once, on this thread.
    for (uint32_t row = 0; row < rows; ++row) p.makeRow(0, 0, row);
    p.writeBand(0, rows);
    ++p.read;
    ++p.written;
    return;
  }
  std::lock_guard<std::mutex> held(p.lock);
  const uint32_t slot = static_cast<uint32_t>(p.read % p.slots);
  p.rows[slot] = rows;
  p.made[slot] = 0;
  ++p.read;
  p.bandRead.notify_all();
}

void FinishBandPipeline(BandPipeline& p) {
  {
    std::unique_lock<std::mutex> held(p.lock);
    p.bandWritten.wait(held, [&] { return p.failure || p.written == p.read; });
    if (p.failure) std::rethrow_exception(p.failure);
  }
  StopThreads(p);
}

}  // namespace dw
