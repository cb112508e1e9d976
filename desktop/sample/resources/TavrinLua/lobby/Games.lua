-- Launches a fish game over the lobby, and talks with it while it runs. The game's Buy opens the store over it.

local Store = require "TavrinLua.lobby.Store"

local KINDS = { varnel = 1, tessaro = 2 }
local LANGUAGES = { "cn", "cn", "kh", "th" } -- by the id of the lobby's locale
local REFUSED = 25
local APP = 2
local FOREGROUND, BACKGROUND, CLOSE, SOUND_SETTINGS = 3, 4, 5, 6

local Games = {}
-- A game starts muted, and tells the lobby when the player switches its sound.
local soundSettings = '{"MUSICE_ENABLE":true,"AUDIO_EFFECT_ENABLE":true}'

-- Without a game it does nothing.
local function Tell(command, content)
    Tavrin.GameExpand.GetInstance():luaWithCBridge({ modType = APP, cmdType = command, content = content or "" })
end

local LOADED = "GAME.LOADING/100"

local function Hear(event, onOver)
    local notice = event == REFUSED and "refused" or tostring(event):match("^brel2io://(.*)")
    -- Of the loading steps, only the end is told: the game plays from its next tick.
    if not notice or (notice:find("^GAME.LOADING") and notice ~= LOADED) then return end
    print("game: " .. notice)
    if notice == "GAME.START" then
        Tell(SOUND_SETTINGS, soundSettings)
    elseif notice == "GAME.END" or event == REFUSED then
        Store.Close()
        onOver()
    elseif notice == "OPEN.PURCHASE" then
        Store.Open()
    else
        soundSettings = notice:match("^GAME.SETTING/(.*)") or soundSettings
    end
end

-- The game's name is also the setting that holds its URL, to which the player is added: the game signs in with the
-- account's id and the check key of this sign-in. `onOver` is called when it has gone, or could not start.
function Games.Play(game, onOver)
    print("game: " .. game)
    local net = Tavrin.GetNetComp()
    local player = ("uid=%d&token=%d&"):format(net:GetAccountId(), net:GetCheckKey())
    local launcher = Tavrin.GameExpand.GetInstance()
    launcher:setCommandEvent(function(event) Hear(event, onOver) end)
    launcher:launchGame(0, KINDS[game], {
        url = Tavrin.GetEnvironment():GetSetting():GetTagData(game) .. player,
        versionCode = Tavrin.GetDeviceUtiliy():GetVersionCode(),
        imei = Tavrin.GetDeviceUtiliy():GetIMEIFromDevice(),
        ip = "127.0.0.1",
        vipLv = 0,
        Lang = LANGUAGES[Tavrin.GetLocaleMgr():GetLocaleID()] or "en",
    }, false)
end

function Games.OnBackground() Tell(BACKGROUND) end
function Games.OnForeground() Tell(FOREGROUND) end
function Games.OnBack() Tell(CLOSE) end
function Games.Stop() Tavrin.GameExpand.GetInstance():clearCommandEvent() end

return Games
