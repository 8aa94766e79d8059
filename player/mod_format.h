// The module file's layout: offsets and sizes of the header, the sample
// records and the pattern cells. The loader reads by these names, and the
// tune's generator writes by them.
#pragma once

#include <cstdint>

namespace player::mod {

constexpr uint16_t header_size_31 = 1084;
constexpr uint16_t header_size_15 = 600;
constexpr uint16_t signature_offset = 1080;
constexpr uint16_t orders_31 = 952;
constexpr uint16_t orders_15 = 472;
constexpr uint16_t first_record = 20;
constexpr uint16_t record_size = 30;
// Within a sample record (`sample_info`).
constexpr uint16_t record_length = 22;
constexpr uint16_t record_finetune = 24;
constexpr uint16_t record_volume = 25;
constexpr uint16_t record_loop_start = 26;
constexpr uint16_t record_loop_length = 28;
constexpr int rows_per_pattern = 64;
constexpr int cell_size = 4;

}  // namespace player::mod
