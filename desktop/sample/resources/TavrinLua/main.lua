-- The sample lobby: which components and modules make up each scene.

local Modules = require "TavrinLua.lobby.Modules"
local Opening = require "TavrinLua.lobby.Opening"
local Scene = require "TavrinLua.lobby.Scene"

local DEPOSIT = 14 -- the store's component, which starts only for a signed-in player

local opening = Modules.Add(Opening)
local lobby = Modules.Add(require "TavrinLua.lobby.Lobby")
local player = Modules.Add(require "TavrinLua.lobby.Player")
local games = Modules.Add(require "TavrinLua.lobby.Games")
local store = Modules.Add(require "TavrinLua.lobby.Store")
Tavrin.GetModuleMgr():RegisterCallback(Modules)

local core = Tavrin.GetCore()
core:AddSceneModules(Scene.OPENING, {}, { opening })
function Opening.BeforeLobby(isSignedIn)
    core:AddSceneModules(Scene.LOBBY, isSignedIn and { DEPOSIT } or {}, { lobby, player, games, store })
end
core:ChangeScene(Scene.OPENING)
