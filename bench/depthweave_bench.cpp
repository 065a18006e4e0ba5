// Benchmarks: validation and decoding throughput, a whole 512-row PostScript export against
// the floor of the same work (its random draws plus writing as many bytes), and the peak
// memory of whole commands on very large pictures.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench_pictures.h"
#include "picture/decoder.h"
#include "picture/validation.h"
#include "platform/headless/headless_front_end.h"

extern char** environ;

namespace dw {
namespace {

std::string BenchFolder() {
  static const std::string folder = [] {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "depthweave-bench-XXXXXX").string();
    return std::string(mkdtemp(pattern.data()));
  }();
  return folder;
}

// A picture file made once per process: name, rows and run length.
const std::string& Picture(const std::string& name, long rows, int runLength, long* size) {
  static std::vector<std::unique_ptr<std::pair<std::string, long>>> made;
  const std::string path = BenchFolder() + "/" + name;
  for (auto& p : made)
    if (p->first == path) return *size = p->second, p->first;
  long bytes = bench::WriteBenchPicture(path, rows, runLength);
  made.push_back(std::make_unique<std::pair<std::string, long>>(path, bytes));
  *size = bytes;
  return made.back()->first;
}

struct Bench {
  HeadlessFrontEnd frontEnd;
  Machine machine;
  std::unique_ptr<PictureWork> work = std::make_unique<PictureWork>();
  InputState input;
  uint8_t lastKey = 0;
  std::string message;
  Bench() {
    machine.dos = HostFileAccess();
    AttachFrontEnd(machine, frontEnd);
  }
};

void BM_Validate(benchmark::State& state) {
  long size;
  const std::string& path = Picture("validate.rle", 8000, 1, &size);
  Bench b;
  for (auto _ : state) {
    PictureVerdict v = ValidatePictureFile(b.machine, path, b.work->stereo.graphics, b.message,
                                           b.work->decoder.buffer);
    benchmark::DoNotOptimize(v);
  }
  state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_Validate)->Unit(benchmark::kMillisecond);

void BM_Decode(benchmark::State& state) {
  long size;
  const std::string& path = Picture("validate.rle", 8000, 1, &size);
  Bench b;
  PictureRequest request;
  request.mode = kViewCountRows;
  request.path = path;
  for (auto _ : state) {
    DecodeResult r = DecodePicture(b.machine, *b.work, request, b.input, b.lastKey);
    benchmark::DoNotOptimize(r.rowsDecoded);
  }
  state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_Decode)->Unit(benchmark::kMillisecond);

// A whole export: decoding, two print rows an output row, the document written to disk.
void ExportBenchmark(benchmark::State& state, const std::string& path) {
  Bench b;
  PictureRequest request;
  request.mode = kViewPostScript;
  request.path = path;
  request.postScript.path = BenchFolder() + "/export.ps";
  for (auto _ : state) {
    DecodeResult r = DecodePicture(b.machine, *b.work, request, b.input, b.lastKey);
    benchmark::DoNotOptimize(r.rowsDecoded);
  }
  state.SetBytesProcessed(state.iterations() *
                          static_cast<long>(std::filesystem::file_size(request.postScript.path)));
}

// A sample picture as users make them: a sphere, two samples a run on average many times over.
void BM_PostScriptExport512Rows_Sphere(benchmark::State& state) {
  ExportBenchmark(state, std::string(DEPTHWEAVE_SAMPLES) + "/sphere.rle");
}
BENCHMARK(BM_PostScriptExport512Rows_Sphere)->Unit(benchmark::kMillisecond);

// A busy picture: 64 runs in every row, 32,768 pairs to decode.
void BM_PostScriptExport512Rows_Busy(benchmark::State& state) {
  long size;
  ExportBenchmark(state, Picture("export.rle", 512, 8, &size));
}
BENCHMARK(BM_PostScriptExport512Rows_Busy)->Unit(benchmark::kMillisecond);

// What no export can do without: 1024 seed strips of 257 draws, and writing a document of the
// same size through the same buffered writer.
void BM_PostScriptExportFloor(benchmark::State& state) {
  const std::string target = BenchFolder() + "/floor.ps";
  const size_t documentBytes = 333591 + 13 + std::string(kCredits).size();
  const std::string line(320, 'A');
  RandomGenerator rng;
  for (auto _ : state) {
    TextFileWriter writer;
    DosState dos = HostFileAccess();
    CreateTextFile(writer, dos, target);
    size_t written = 0;
    uint32_t white = 0;
    for (int row = 0; row < 1024; ++row) {
      for (int i = 0; i <= 256; ++i) white += Random(rng, 256) < 125;
      WriteText(writer, line);
      WriteLineEnd(writer);
      written += 322;
    }
    WriteText(writer, std::string(documentBytes - written, 'f'));
    CloseTextFile(writer);
    benchmark::DoNotOptimize(white);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<long>(documentBytes));
}
BENCHMARK(BM_PostScriptExportFloor)->Unit(benchmark::kMillisecond);

// Peak resident memory of a whole depthweave process, in MiB, from the kernel's accounting.
double PeakMiBOf(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // The command's report would mix with the benchmark's own.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status;
  struct rusage usage;
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    return -1;
  }
  return usage.ru_maxrss / 1024.0;
}

void BM_PeakMemoryInfo200MB(benchmark::State& state) {
  long size;
  // 1,024 bytes a row: about 200 MB.
  const std::string& path = Picture("huge.rle", 200000, 1, &size);
  double peak = 0;
  for (auto _ : state) peak = PeakMiBOf({DEPTHWEAVE_BINARY, "info", path});
  state.counters["peak_MiB"] = peak;
  state.counters["file_MB"] = size / 1e6;
}
BENCHMARK(BM_PeakMemoryInfo200MB)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_PeakMemoryPs20000Rows(benchmark::State& state) {
  long size;
  const std::string& path = Picture("tall.rle", 20000, 8, &size);
  double peak = 0;
  for (auto _ : state) {
    peak = PeakMiBOf({DEPTHWEAVE_BINARY, "ps", path, "-o", BenchFolder() + "/tall.ps"});
  }
  state.counters["peak_MiB"] = peak;
  state.counters["file_MB"] = size / 1e6;
}
BENCHMARK(BM_PeakMemoryPs20000Rows)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace dw

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove_all(dw::BenchFolder());
  return 0;
}
