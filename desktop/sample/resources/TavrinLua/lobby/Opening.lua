-- The first scene. It shows the emblem while it goes through its steps, and then shatters over the lobby.

local Content = require "TavrinLua.lobby.Content"
local Player = require "TavrinLua.lobby.Player"
local Scene = require "TavrinLua.lobby.Scene"
local Ui = require "TavrinLua.lobby.Ui"

local SHATTER_SECONDS = 1.4
local ABOVE_THE_LOBBY = 1

-- The greeting stays on screen while the next steps run.
local function Greet(done, showStatus)
    showStatus(Tavrin.GetLocaleMgr():GetLocaleString("WELCOME"))
    done()
end

-- What comes before the lobby, in order. A step calls `done` when it is over, whether it succeeded or not.
local STEPS = {
    Greet,
    Content.Update,
    Player.SignIn,
}

local Opening = {}
local screen, status

-- Given by whoever makes up the lobby scene, which it calls before that opens.
function Opening.BeforeLobby(isSignedIn) end

local function Shatter()
    local glass = Tavrin.BreakEffectLayer.create()
    morva.getRunningScene():addChild(glass, ABOVE_THE_LOBBY)
    glass:SetDisplayNode(screen)
    glass:SetBreakDuration(SHATTER_SECONDS)
    glass:StartBreakWinodw()
    morva.scheduleOnce("sweep up", SHATTER_SECONDS, function() glass:removeFromParent() end)
end

local function RunStep(number)
    if STEPS[number] then
        STEPS[number](function() RunStep(number + 1) end, function(text) status:setString(text) end)
    else
        Shatter()
        Opening.BeforeLobby(Tavrin.GetNetComp():GetAccountId() ~= 0)
        Tavrin.GetCore():ChangeScene(Scene.LOBBY)
    end
end

function Opening.Start()
    local width = morva.getVisibleSize()
    screen = Ui.Screen("dusk")
    Ui.Picture(screen, "emblem", width / 2, 380)
    status = Ui.Text(screen, "", 26, width / 2, 170)
    -- The steps need the components, which have started by now, and not the scene's entry.
    print("scene: opening")
    RunStep(1)
end

function Opening.Stop()
    screen:removeFromParent()
    screen, status = nil, nil
end

return Opening
