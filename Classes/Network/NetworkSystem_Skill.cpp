#include "Classes/Network/NetworkSystem_Skill.h"

#include <utility>

namespace GAME_VARIANT {

NetworkSystem_Skill::NetworkSystem_Skill(std::string systemName) : NetworkSystem_Base(std::move(systemName)) {}

}  // namespace GAME_VARIANT
