// The band pipeline: every row made once, bands written in the order they were read, and a
// failure on any thread reaching the caller without leaving a thread behind or hanging.
#include "make/band_pipeline.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

namespace dw {
namespace {

constexpr uint32_t kRowsPerBand = 5;

// Bands of kRowsPerBand rows (the last one shorter) carry their number in every row; the
// writer checks that a band's rows are made and records which band it wrote.
struct Picture {
  std::vector<std::vector<int>> slots;  // per slot: the value each row was made from
  std::vector<std::vector<int>> made;   // per slot: what each row became
  std::vector<int> writtenBands;
  std::atomic<int> rowsMade{0};
};

void Wire(BandPipeline& p, Picture& picture, int failAtBand = -1) {
  p.makeRow = [&picture](int, uint32_t slot, uint32_t row) {
    picture.made[slot][row] = picture.slots[slot][row] * 10;
    ++picture.rowsMade;
  };
  p.writeBand = [&picture, failAtBand](uint32_t slot, uint32_t rows) {
    const int band = picture.slots[slot][0];
    if (band == failAtBand) throw std::runtime_error("the disk is full");
    for (uint32_t row = 0; row < rows; ++row) {
      if (picture.made[slot][row] != band * 10) throw std::logic_error("written before made");
    }
    picture.writtenBands.push_back(band);
  };
}

// Starts the pipeline with `makers` maker threads and slots for the picture's bands.
void Start(BandPipeline& p, Picture& picture, int makers, int failAtBand = -1) {
  StartBandPipeline(p, 3, makers);
  picture.slots.assign(p.slots, std::vector<int>(kRowsPerBand, -1));
  picture.made.assign(p.slots, std::vector<int>(kRowsPerBand, -1));
  Wire(p, picture, failAtBand);
}

// Reads `bands` bands through the pipeline, the last one of 2 rows.
void ReadBands(BandPipeline& p, Picture& picture, int bands) {
  for (int band = 0; band < bands; ++band) {
    const uint32_t slot = SlotToRead(p);
    const uint32_t rows = band + 1 == bands ? 2 : kRowsPerBand;
    for (uint32_t row = 0; row < rows; ++row) picture.slots[slot][row] = band;
    HandOnBand(p, rows);
  }
}

class BandPipelineThreads : public ::testing::TestWithParam<int> {};

TEST_P(BandPipelineThreads, MakesEveryRowAndWritesBandsInOrder) {
  Picture picture;  // first: the pipeline's threads use it until the pipeline is gone
  BandPipeline p;
  Start(p, picture, GetParam());
  ReadBands(p, picture, 40);
  FinishBandPipeline(p);
  std::vector<int> expected(40);
  for (int band = 0; band < 40; ++band) expected[static_cast<size_t>(band)] = band;
  EXPECT_EQ(picture.writtenBands, expected);
  EXPECT_EQ(picture.rowsMade.load(), 39 * 5 + 2);
}

TEST_P(BandPipelineThreads, AFailedWriteReachesTheReader) {
  Picture picture;  // first: the pipeline's threads use it until the pipeline is gone
  BandPipeline p;
  Start(p, picture, GetParam(), 7);
  EXPECT_THROW(
      {
        ReadBands(p, picture, 40);
        FinishBandPipeline(p);
      },
      std::runtime_error);
  ASSERT_EQ(picture.writtenBands.size(), 7u);
}

TEST_P(BandPipelineThreads, AReaderThatGivesUpLeavesNoThreadBehind) {
  Picture picture;
  {
    BandPipeline p;
    Start(p, picture, GetParam());
    ReadBands(p, picture, 2);
    // No FinishBandPipeline: the reader failed; going out of scope must join every thread.
  }
  EXPECT_LE(picture.writtenBands.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Makers, BandPipelineThreads, ::testing::Values(0, 1, 2),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return info.param == 0 ? std::string("OnTheCallingThread")
                                                  : std::to_string(info.param) + "Makers";
                         });

}  // namespace
}  // namespace dw
