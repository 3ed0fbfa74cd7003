#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frequencies/frequency_model.h"
#include "frequencies/frequency_sources.h"

namespace digilex::words {

// The default model made once and kept ready in the cache folder (beside the prepared counts),
// so that a run maps it and reads the model where it lies instead of reading and modelling its
// sources: the file
// FOLDER/NAMES.model (it_IT+it.model for it_IT mixed with the prepared it.lm), made anew when a
// source, or the program itself, changed since (their sizes, times of change and files are kept
// in it).
//
// The file: the 8 bytes "DGLXMODL", the format's version and 0x01020304 (the byte order) as
// 32-bit numbers, the stamp of what it was made from (its length as a 64-bit number, then its
// text, padded with zeros to a multiple of 8 bytes), the model's bytes' length and checksum (64-bit
// numbers), then the model's bytes (see FrequencyModel::bytes).

// What reading a kept model gives: the model, or why it is not taken. A file of another
// version or stamp is outdated (no problem to say); any other that is not whole and sound is
// damaged: `problem` says how ("cut short", "its checksum does not match"...).
struct KeptModel {
  std::optional<FrequencyModel> model;
  std::string problem;
};

// The bytes of the file of `model` made from what `stamp` says.
std::string keptModelBytes(const FrequencyModel& model, std::string_view stamp);

// The model of the bytes of such a file, when its stamp is `stamp` and its model was made with
// `settings`. Every byte is checked: a damaged file gives no model. The model is read where it
// lies in `bytes` (aligned to 8 bytes), which `owner` keeps.
KeptModel keptModelOf(std::string_view bytes, std::shared_ptr<const void> owner,
                      std::string_view stamp, const ModelSettings& settings = {});

// The model of `sources` (names of installed models in `models`, or files), mixed as
// FrequencyModel mixes them: from its kept file in `cache` when that is up to date, else read
// and modelled and kept there for the next run. Only sources that are installed models or files
// of the cache folder itself (the prepared counts) are kept: a file named on the command line
// is read as it is. A damaged kept file is made anew, and `note` says so ("FILE: damaged (...):
// made anew"); it is empty otherwise. A cache that cannot be written keeps nothing. Throws
// what readFrequencySources throws.
FrequencyModel preparedModelOf(const std::vector<std::string>& sources,
                               const std::optional<std::filesystem::path>& cache, std::string& note,
                               const std::filesystem::path& models = kInstalledModelsFolder);

}  // namespace digilex::words
