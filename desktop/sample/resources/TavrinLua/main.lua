-- The sample lobby: which components and modules make up each scene.

local Modules = require "TavrinLua.lobby.Modules"
local Scene = require "TavrinLua.lobby.Scene"

local opening = Modules.Add(require "TavrinLua.lobby.Opening")
local lobby = Modules.Add(require "TavrinLua.lobby.Lobby")
local player = Modules.Add(require "TavrinLua.lobby.Player")
local games = Modules.Add(require "TavrinLua.lobby.Games")
Tavrin.GetModuleMgr():RegisterCallback(Modules)

local core = Tavrin.GetCore()
core:AddSceneModules(Scene.OPENING, {}, { opening })
core:AddSceneModules(Scene.LOBBY, {}, { lobby, player, games })
core:ChangeScene(Scene.OPENING)
