-- The player: signs in as a guest before the lobby, and then fills the lobby's bar.

local Lobby = require "TavrinLua.lobby.Lobby"
local Ui = require "TavrinLua.lobby.Ui"

-- The platform sends the balances again whenever they change, after a game or a purchase. It tells the user client,
-- but not the scripts, so the bar looks this often.
local WATCH_SECONDS = 0.25

local Player = {}
local shown -- the nickname and the coins on the bar

-- A step of the opening scene. After a failure the lobby opens without a player.
function Player.SignIn(done, showStatus)
    local function Finish(outcome)
        return function()
            print("login: " .. outcome)
            Tavrin.GetNetComp():RegisterCallback(nil)
            done()
        end
    end
    local failed = Finish("failed")

    showStatus("Signing in")
    Tavrin.GetNetComp():RegisterCallback({
        OnConnected = Finish("signed in as a guest"),
        OnConnectFailed = failed,
        OnAccessDenied = failed,
        OnGusetLoginFail = failed,
        OnFacebookLoginError = failed,
        OnYahooLoginStart = failed,
    })
    Tavrin.GetNetComp():StartGuestLogin()
end

local function Show()
    local net = Tavrin.GetNetComp()
    local nickname, coins = net:GetNickname(), net:GetMoney()
    if shown and shown.nickname == nickname and shown.coins == coins then return end
    shown = { nickname = nickname, coins = coins }
    Lobby.ShowNickname(nickname)
    Lobby.ShowBalance(Ui.Grouped(coins))
    print(("player: %s has %d coins"):format(nickname, coins))
end

function Player.OnConnected()
    Show()
    morva.schedule("player's bar", WATCH_SECONDS, Show)
end

function Player.OnDisconnected()
    morva.unschedule("player's bar")
    Lobby.ShowStatus("The connection was lost")
end

function Player.Start()
    shown = nil
    if Tavrin.GetNetComp():GetAccountId() ~= 0 then Player.OnConnected() end
end

function Player.Stop()
    morva.unschedule("player's bar")
end

return Player
