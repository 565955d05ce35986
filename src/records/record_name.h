#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "records/attempt_record.h"
#include "records/local_time.h"

namespace zachet {

// The longest machine part of a record's file name.
inline constexpr std::size_t kMaxMachinePart = 40;
// The longest record file name that a reader takes; every name written is far shorter.
inline constexpr std::size_t kMaxRecordFileName = 255;

// The attempt's random id: the bytes in lower-case hex.
std::string AttemptIdFromBytes(const std::array<std::uint8_t, 16>& bytes);
// Whether text is such an id: 32 lower-case hex digits.
bool IsAttemptId(std::string_view text);

// A machine's name as a part of a file name that every file system takes: ASCII letters
// and digits kept, every other character (a dot, a space, a Cyrillic letter) made one
// "-", runs of them joined, none at either end, at most kMaxMachinePart characters;
// "pc" when nothing is left.
std::string SafeMachinePart(std::string_view machine);

// "20261221-094005_LAB-07_<id>_start.json": the start's local time, the machine and the
// attempt's id, so that names never collide across machines and a folder lists an
// attempt's two records side by side. Nothing typed by the student is in it. A name
// never begins with a device name such as CON or NUL, since it begins with digits.
std::string RecordFileName(const LocalDateTime& started, std::string_view machine,
                           std::string_view attemptId, RecordKind kind);

// Whether a folder entry's name is that of a record: it ends in _start.json or _end.json
// and is not hidden. The files being written are hidden (".…tmp") and never match.
bool IsRecordFileName(std::string_view name);

}  // namespace zachet
