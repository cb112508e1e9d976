#pragma once

#include "desktop/host/StandIns.h"
#include "shell/ShellApplication.h"

namespace desktop {

// What must be there before the shell, and must end after it: the scripts first, and then the stand-ins.
class LobbySurroundings {
public:
    [[nodiscard]] StandIns& Outside() { return m_standIns; }

protected:
    ~LobbySurroundings();

private:
    StandIns m_standIns;
};

// The library's own application, among the desktop's stand-ins.
class LobbyApplication final : public LobbySurroundings, public Pelmora::ShellApplication {};

}  // namespace desktop
