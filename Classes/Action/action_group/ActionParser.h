// Reads the actions of a .rom file. Reports are made in the name of the given operation.
#pragma once

#include <optional>
#include <string_view>

#include "Classes/Action/ActionRecords.h"
#include "Classes/Action/action_group/RomReader.h"

// The records of the action follow in the file. Empty after a report; malformed data throws RomError.
[[nodiscard]] std::optional<ActionRecord> ParseAction(std::string_view header, RomReader& file,
                                                      const GroupContent& group, const char* operation);

// Gives the action the steps and hit blocks of its namesake by number, as far as the two fit.
void BorrowPath(ActionRecord& action, std::size_t number, const GroupContent& pathGroup, const char* operation);
