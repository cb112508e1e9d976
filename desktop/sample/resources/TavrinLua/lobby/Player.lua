-- The player: signs in as a guest before the lobby, and then fills the lobby's bar.

local Lobby = require "TavrinLua.lobby.Lobby"
local Ui = require "TavrinLua.lobby.Ui"

-- The platform tells the user client of each change of balance, but not the scripts, so the bar looks this often.
local FOLLOW_SECONDS = 0.25

local Player = {}
local shown -- the balance on the bar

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

-- Says so when the balance has changed.
function Player.ShowBalance()
    local net = Tavrin.GetNetComp()
    local money = net:GetMoney()
    if net:GetAccountId() == 0 or money == shown then return end
    shown = money
    Lobby.ShowBalance(Ui.Grouped(money))
    print(("player: %s has %d coins"):format(net:GetNickname(), money))
end

function Player.OnConnected()
    Lobby.ShowNickname(Tavrin.GetNetComp():GetNickname())
    Player.ShowBalance()
end

function Player.OnDisconnected()
    Lobby.ShowStatus("The connection was lost")
end

function Player.Start()
    if Tavrin.GetNetComp():GetAccountId() ~= 0 then Player.OnConnected() end
    morva.schedule("balance", FOLLOW_SECONDS, Player.ShowBalance)
end

function Player.Stop()
    morva.unschedule("balance")
    shown = nil
end

return Player
