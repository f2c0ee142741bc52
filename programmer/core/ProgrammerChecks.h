// The checks a chip form makes at every entry into programming mode: that the
// open device is the expected programmer and that its firmware is the expected
// one in a revision the chip form can work with.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

inline constexpr std::string_view NewFirmwareRequiredText = "New firmware revision required.";
inline constexpr std::string_view FirmwareTooNewText = "Firmware revision is higher than expected.";

// True when the programmer's information block holds a STRING item equal to Name.
// Shows no box: the caller has its own.
bool CheckProgrammerName(const std::string& Name);

// Reads the firmware name and revision into FirmwareName and FirmwareRevision and
// is true when the name is Name and MinRevision <= revision <= MaxRevision; every
// failing condition shows its own box. A read that fails leaves both as they
// were and fails the check after the driver's box.
bool CheckFirmwareRevision(const std::string& Name, std::uint32_t MinRevision, std::uint32_t MaxRevision);

// FirmwareNameBytes up to the first NUL, at most 28 characters.
std::string FirmwareNameText();
// FirmwareRevisionBytes, most significant first.
std::uint32_t FirmwareRevisionValue();
