-- The callback table of the module host. A module is a table with any of the functions Start(bundle), Enter(bundle) and
-- Stop(), and of the notices below, which it hears between its start and its stop.

local NOTICES = {
    NotifyOnBaseConnected = "OnConnected",
    NotifyOnBaseDisConnected = "OnDisconnected",
    NotifyOnBackClick = "OnBack",
    NotifyOnAppEnterBackground = "OnBackground",
    NotifyOnAppEnterForeground = "OnForeground",
}

local Modules = {}
local modules, started = {}, {}

local function Call(id, name, ...)
    local callback = started[id] and modules[id][name]
    if callback then callback(...) end
end

-- Answers the module's id. Modules start and enter in the order in which they were added.
function Modules.Add(module)
    modules[#modules + 1] = module
    return #modules
end

function Modules:StartModule(id, bundle)
    started[id] = true
    Call(id, "Start", bundle)
end

function Modules:EnterModule(id, bundle) Call(id, "Enter", bundle) end
function Modules:IsReadyToStop() return { true } end

function Modules:StopModule(id)
    Call(id, "Stop")
    started[id] = nil
end

function Modules:NotifyOnChangeSceneStart() end
function Modules:NotifyOnChangeSceneComplete() end

for notice, name in pairs(NOTICES) do
    Modules[notice] = function(_, ...)
        for id in ipairs(modules) do Call(id, name, ...) end
    end
end

return Modules
