-- The player: signs in as a guest before the lobby, and then fills the lobby's bar.

local Lobby = require "TavrinLua.lobby.Lobby"

local Player = {}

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

-- 50000 becomes "50,000".
local function Grouped(amount)
    local text, commas = tostring(amount), 1
    while commas > 0 do text, commas = text:gsub("^(-?%d+)(%d%d%d)", "%1,%2") end
    return text
end

function Player.ShowBalance()
    Lobby.ShowBalance(Grouped(Tavrin.GetNetComp():GetMoney()))
end

function Player.OnConnected()
    local net = Tavrin.GetNetComp()
    Lobby.ShowNickname(net:GetNickname())
    Player.ShowBalance()
    print(("player: %s has %d coins"):format(net:GetNickname(), net:GetMoney()))
end

function Player.OnDisconnected()
    Lobby.ShowStatus("The connection was lost")
end

function Player.Start()
    if Tavrin.GetNetComp():GetAccountId() ~= 0 then Player.OnConnected() end
end

return Player
