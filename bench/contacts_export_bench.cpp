// The contacts export: an address book of 10,000 generated contacts in one
// vCard file (names in several scripts, phones, e-mail and postal
// addresses, notes with commas, quotes and line breaks) read, fetched and
// written to CSV, as VPLContacts::getAllContactsInCSV does it for the app.
//
//   contacts_export_bench                      Google Benchmark: contacts/s
//   contacts_export_bench --write-vcf FILE     writes the address book
//   contacts_export_bench --export-once FILE OUT
//        one export of FILE (to a temporary folder, then copied to OUT),
//        printing "seconds <s> peak_extra_bytes <b> file_bytes <b>": the
//        time of the export and how far the peak resident memory grew
//        past what the process held before it.
// bench/compare_contacts_export.py runs the last form alternately with the
// same export written with vobject and Python's csv module, and prints the
// medians.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "Platform/Contacts/CNContactStore.h"
#include "Platform/Foundation/ManualClock.h"
#include "Platform/Foundation/NSFileManager.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Worker.h"
#include "VXFPlugins/Methods/Contacts/VPLContacts.h"
#include "VXFPlugins/VXFPluginsRegistration.h"

namespace fs = std::filesystem;

namespace {

constexpr int ContactCount = 10000;

std::string addressBook(int contacts) {
  static const char* given[] = {"Anna", "Jörg", "Élodie", "太郎", "Иван", "Γιώργος", "محمد", "민준", "Olivia", "Liam"};
  static const char* family[] = {"Müller", "Durand", "山田",  "Петров", "Παπαδόπουλος",
                                 "العلي",  "김",     "Smith", "García"};
  static const char* cities[] = {"Berlin", "Paris", "東京都", "Москва", "Springfield", "Lisboa"};
  std::mt19937 random(42);
  std::string text;
  text.reserve(static_cast<size_t>(contacts) * 520);
  for (int i = 0; i < contacts; ++i) {
    const char* g = given[random() % std::size(given)];
    const char* f = family[random() % std::size(family)];
    const std::string n = std::to_string(i);
    text += "BEGIN:VCARD\r\nVERSION:3.0\r\n";
    text += "N:" + std::string(f) + ";" + g + ";;;\r\nFN:" + g + " " + f + "\r\n";
    text +=
        "UID:urn:uuid:00000000-0000-4000-8000-" + std::string(12 - std::min<size_t>(12, n.size()), '0') + n + "\r\n";
    text += "ORG:Example\\, Ltd.;Dept " + std::to_string(i % 17) + "\r\nTITLE:Engineer\r\n";
    text += "TEL;TYPE=CELL,VOICE:+1 555 " + std::to_string(1000000 + i) + "\r\n";
    if (i % 2) text += "TEL;TYPE=HOME,VOICE:+1 556 " + std::to_string(1000000 + i) + "\r\n";
    text += "EMAIL;TYPE=INTERNET,HOME:user" + n + "@example.com\r\n";
    text += "ADR;TYPE=HOME:;;" + n + " Main Street;" + cities[random() % std::size(cities)] + ";ST;" +
            std::to_string(10000 + i % 90000) + ";Country\r\n";
    if (i % 3 == 0) text += "URL;TYPE=HOME:https://example.com/" + n + "\r\n";
    if (i % 4 == 0) text += "NOTE:Met at the fair\\, \"booth " + n + "\"\\nCall back\\, soon\r\n";
    text += "END:VCARD\r\n";
  }
  return text;
}

/// The export of the book at `path` into `folder` (the data root). Answers
/// the path of the CSV file.
std::string exportOnce(const std::string& path) {
  CNContactStore::setSourcePath(path);
  std::string csv;
  VPLContacts::getAllContactsInCSV(
      "bench", [&](std::string written, Ref<NSNumber>) { csv = std::move(written); }, nullptr, nullptr);
  RunLoop::main().runUntilIdle();
  return csv;
}

void setUp(const fs::path& dataRoot) {
  registerVXFPlugins();
  Worker::setRunsInline(true);
  RunLoop::main().setClock(std::make_shared<ManualClock>());
  fs::create_directories(dataRoot);
  NSFileManager::defaultManager()->setDataRoot(dataRoot.string());
  CNContactStore::setAuthorizationStatus(CNAuthorizationStatusAuthorized);
}

long statusKilobytes(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.starts_with(key)) return std::strtol(line.c_str() + std::strlen(key), nullptr, 10);
  return 0;
}

void BM_ContactsExport(benchmark::State& state) {
  const fs::path folder = fs::temp_directory_path() / "vx_contacts_bench";
  setUp(folder);
  const std::string book = (folder / "book.vcf").string();
  std::ofstream(book, std::ios::binary) << addressBook(ContactCount);
  for (auto _ : state) benchmark::DoNotOptimize(exportOnce(book));
  state.SetItemsProcessed(state.iterations() * ContactCount);
  state.counters["contacts/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * ContactCount, benchmark::Counter::kIsRate);
  fs::remove_all(folder);
}
BENCHMARK(BM_ContactsExport)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--write-vcf") == 0) {
    std::ofstream(argv[2], std::ios::binary) << addressBook(ContactCount);
    return 0;
  }
  if (argc == 4 && std::strcmp(argv[1], "--export-once") == 0) {
    const fs::path folder = fs::temp_directory_path() / ("vx_contacts_once_" + std::to_string(::getpid()));
    setUp(folder);
    const long before = statusKilobytes("VmRSS:");
    const auto start = std::chrono::steady_clock::now();
    const std::string csv = exportOnce(argv[2]);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const long peak = statusKilobytes("VmHWM:");
    if (csv.empty()) return 1;
    fs::copy_file(csv, argv[3], fs::copy_options::overwrite_existing);
    std::printf("seconds %.6f peak_extra_bytes %ld file_bytes %ju\n", seconds, (peak - before) * 1024,
                static_cast<uintmax_t>(fs::file_size(argv[2])));
    fs::remove_all(folder);
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
