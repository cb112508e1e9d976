-- The lobby: the player's bar at the top, with the way into the store, and a card for each game.

local Content = require "TavrinLua.lobby.Content"
local Games = require "TavrinLua.lobby.Games"
local Store = require "TavrinLua.lobby.Store"
local Ui = require "TavrinLua.lobby.Ui"

local BAR_HEIGHT = 76
local NAME_X = 92
local COIN_FROM_RIGHT = 350 -- the coin's centre, from the bar's right end
local COIN_HALF_WIDTH = 20
local NAME_GAP = 16 -- between a long name's end and the coin
local CARD_PITCH = 400
local GAMES = { "varnel", "tessaro" }

local Lobby = {}
local screen, nickname, balance, status
local nameRoom -- in pixels, from the name's start to the coin

-- Marks stacked over a name's letters would reach past the window's top: such a name moves down until they fit.
-- Marks stacked over the letters move the name down into the bar, so that the window's edge cuts none of them; but never
-- its bottom out of the bar, where more marks than the bar holds are cut.
local function PlaceNickname()
    local _, height = nickname:getContentSize()
    nickname:setPosition(NAME_X, math.max(height / 2, math.min(BAR_HEIGHT / 2, BAR_HEIGHT - height / 2)))
end

-- These three are for modules that run in this scene and were added after this one.
function Lobby.ShowNickname(text)
    nickname:setStringWithin(text, nameRoom)
    PlaceNickname()
end
function Lobby.ShowBalance(text) balance:setString(text) end
function Lobby.ShowStatus(text) status:setString(text) end

local DISK_FULL = "The disk is full: this run cannot keep its files"
local UNREACHABLE = 120 -- of each colour, for a card that takes no game
local DISK_WATCH_SECONDS = 0.5 -- a write that finds room again tells nobody, so the lobby looks this often
local cards = {}
local isShownFull -- whether the cards and the status say that the disk is full

-- A run that cannot keep its files can sign in to nothing, and a game would only fail to sign in.
local function Choose(game)
    if morva.isDiskFull() then
        status:setString(DISK_FULL)
        status:setColor(255, 150, 120)
        return
    end
    screen:setVisible(false)
    Games.Play(game, function() screen:setVisible(true) end)
end

local function AddPlayerBar(width, height)
    local bar = Ui.Band(screen, height - BAR_HEIGHT, BAR_HEIGHT)
    local middle = BAR_HEIGHT / 2
    Ui.Picture(bar, "portrait", 52, middle)
    nickname = Ui.Text(bar, "Not signed in", 26, NAME_X, middle, 0)
    nameRoom = width - COIN_FROM_RIGHT - COIN_HALF_WIDTH - NAME_GAP - NAME_X
    Ui.Picture(bar, "coin", width - COIN_FROM_RIGHT, middle)
    balance = Ui.Text(bar, "–", 26, width - 318, middle, 0)
    balance:setColor(255, 212, 90)
    balance:setName("balance")
    Ui.Button(bar, "store", width - 100, middle, Store.Open):setName("store")
end

-- The cards look unreachable while the disk is full, and the status says so; once it has room again, they are as
-- before.
local function ShowDisk()
    local isFull = morva.isDiskFull()
    if isFull == isShownFull then return end
    isShownFull = isFull
    local shade = isFull and UNREACHABLE or 255
    for _, card in ipairs(cards) do card:setColor(shade, shade, shade) end
    if isFull then
        status:setString(DISK_FULL)
        status:setColor(255, 150, 120)
    elseif status:getString() == DISK_FULL then
        status:setString(Tavrin.GetLocaleMgr():GetLocaleString("CHOOSE_GAME"))
        status:setColor(255, 255, 255)
    end
end

function Lobby.Start()
    local width, height = morva.getVisibleSize()
    screen = Ui.Screen("sea")
    AddPlayerBar(width, height)
    cards = {}
    for place, game in ipairs(GAMES) do
        local x = width / 2 + (place - (#GAMES + 1) / 2) * CARD_PITCH
        local card = Ui.Button(screen, game, x, 315, function() Choose(game) end)
        card:setName(game)
        cards[#cards + 1] = card
    end
    Ui.Text(screen, Content.Notice(), 22, width / 2, height - BAR_HEIGHT - 28)
    status = Ui.Text(screen, Tavrin.GetLocaleMgr():GetLocaleString("CHOOSE_GAME"), 24, width / 2, 70)
    status:setName("status")
    isShownFull = false
    ShowDisk()
    morva.schedule("lobby's disk", DISK_WATCH_SECONDS, ShowDisk)
    -- The cards take touches from the frame that first draws them, before the scene has been entered.
    print("scene: lobby")
end

function Lobby.Stop()
    morva.unschedule("lobby's disk")
    screen:removeFromParent()
    screen, nickname, balance, status, cards = nil, nil, nil, nil, {}
end

return Lobby
