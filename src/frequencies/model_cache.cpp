#include "frequencies/model_cache.h"

#include <sys/mman.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>

#include "frequencies/cache_file.h"
#include "frequencies/frequency_sources.h"
#include "text/message.h"
#include "words_file/file_descriptor.h"

namespace digilex::words {

namespace {

// The version is raised whenever the model's bytes, or their checksum, change their shape; the
// stamp is padded so that the model's bytes begin at a multiple of 8 from the file's start.
constexpr KeptFormat kFormat{"DGLXMODL", 2, true, "not a model kept by this program",
                             "longer than its model"};
constexpr std::string_view kExtension = ".model";
// No kept model is larger: a larger file is not read (a file of the cache replaced by another).
constexpr std::uint64_t kLargestFile = std::uint64_t{1} << 32;

// Whether `name` is a name a kept file's name may be made of.
bool isPlainName(std::string_view name) {
  if (name.empty() || name.front() == '.') return false;
  for (const char c : name) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '_' || c == '-' || c == '.' || c == '@';
    if (!plain) return false;
  }
  return true;
}

// The kept file of `sources` and the stamp of what it is made from; none when they are not kept.
struct KeptFile {
  std::filesystem::path file;
  std::string stamp;
};

std::optional<KeptFile> keptFileOf(const std::vector<std::string>& sources,
                                   const std::filesystem::path& cache,
                                   const std::filesystem::path& models) {
  if (sources.empty()) return std::nullopt;
  std::string name;
  // The program is a source too: another build may make another model of the same files.
  const auto program = fileStamp("/proc/self/exe");
  if (!program) return std::nullopt;
  std::string stamp = "program " + *program + "\n";
  const std::filesystem::path folder = cache.lexically_normal();
  for (const std::string& source : sources) {
    std::string part;
    std::filesystem::path file;
    if (source.find('/') == std::string::npos) {
      part = source;
      file = frequencySourceFile(source, models);
    } else {
      file = std::filesystem::path(source).lexically_normal();
      if (file.parent_path() != folder) return std::nullopt;
      part = file.stem().string();
    }
    if (!isPlainName(part)) return std::nullopt;
    const auto status = fileStamp(file);
    if (!status) return std::nullopt;
    name += name.empty() ? "" : "+";
    name += part;
    stamp += *status + " " + file.string() + "\n";
  }
  return KeptFile{cache / (name + std::string(kExtension)), std::move(stamp)};
}

// The bytes of a kept file, mapped with all its pages at hand (no copy: the model is read
// where it lies); none when it cannot be read or is too large to be a kept model. A kept file is
// only ever replaced by another one renamed over it, never rewritten in place, so that the
// mapping stays whole while it is used (the model of a run's set-up).
struct MappedBytes {
  std::string_view bytes;
  std::shared_ptr<const void> owner;
};

std::optional<MappedBytes> bytesOf(const std::filesystem::path& file) {
  const FileDescriptor fd = FileDescriptor::openForReading(file);
  if (!fd.open()) return std::nullopt;
  struct stat status {};
  if (::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_size <= 0 ||
      static_cast<std::uint64_t>(status.st_size) > kLargestFile) {
    return std::nullopt;
  }
  const auto size = static_cast<std::size_t>(status.st_size);
  void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd.get(), 0);
  if (mapped == MAP_FAILED) return std::nullopt;
  MappedBytes bytes;
  bytes.bytes = std::string_view(static_cast<const char*>(mapped), size);
  bytes.owner = std::shared_ptr<const void>(
      mapped, [size](const void* at) { ::munmap(const_cast<void*>(at), size); });
  return bytes;
}

}  // namespace

std::string keptModelBytes(const FrequencyModel& model, std::string_view stamp) {
  const std::string body = model.bytes();
  return keptHead(kFormat, stamp, body) + body;
}

KeptModel keptModelOf(std::string_view bytes, std::shared_ptr<const void> owner,
                      std::string_view stamp, const ModelSettings& settings) {
  KeptModel kept;
  const char* problem = nullptr;
  const std::optional<std::string_view> body = keptBody(kFormat, bytes, stamp, problem);
  if (!body) {
    if (problem) kept.problem = problem;
    return kept;
  }
  kept.model = FrequencyModel::fromBytes(*body, std::move(owner), settings);
  if (!kept.model) kept.problem = "its model does not hold together";
  return kept;
}

FrequencyModel preparedModelOf(const std::vector<std::string>& sources,
                               const std::optional<std::filesystem::path>& cache, std::string& note,
                               const std::filesystem::path& models) {
  note.clear();
  std::optional<KeptFile> kept;
  if (cache) kept = keptFileOf(sources, *cache, models);
  if (kept) {
    if (const auto bytes = bytesOf(kept->file)) {
      KeptModel read = keptModelOf(bytes->bytes, bytes->owner, kept->stamp);
      if (read.model) return std::move(*read.model);
      if (!read.problem.empty()) {
        text::Message message;
        message << text::shown(kept->file.native()) << ": damaged ("
                << text::Message::own(read.problem) << "): made anew";
        note = message.text();
      }
    }
  }
  FrequencyModel model(readFrequencySources(sources, models));
  if (kept) {
    // (The head and the model's bytes written one after the other: the whole file is never
    // held, which would raise the run's peak by the model's size again.)
    const std::string body = model.bytes();
    replaceWhole(kept->file, {keptHead(kFormat, kept->stamp, body), body});
  }
  return model;
}

}  // namespace digilex::words
