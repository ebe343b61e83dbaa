// The control data stored with TimekeepTest's main form: one record per
// hosted control (ControlData.h), and the ProgIDs of the three controls.
#pragma once
#include <cstdint>
#include <span>

namespace timekeep_test {

inline constexpr const char* kSchedulerProgId = "Timekeep2.Timekeep2X";
inline constexpr const char* kKeyhiveProgId = "KEYHIVE.KeyhiveCtrl.1";
inline constexpr const char* kLogpaneProgId = "Logpane.LogpaneCtrl.1";

// Each record is built once and lives for the program's life.
[[nodiscard]] std::span<const std::uint8_t> Timekeep2XControlData();
[[nodiscard]] std::span<const std::uint8_t> KeyhiveControlData();
[[nodiscard]] std::span<const std::uint8_t> LogpaneXControlData();

}  // namespace timekeep_test
