-- The store: the packs of coins of the product list, bought on the bank page. It opens over the lobby, or over a game
-- whose player asked for it.

local Ui = require "TavrinLua.lobby.Ui"

local ABOVE_A_GAME = 100 -- z-order in the running scene
local PACK_PITCH = 270
local PACK_WIDTH = 240
local PRICE_ROOM = 160 -- in pixels, within the price's pill: a price from the product list is cut to it
local STATUS_ROOM = 760 -- within the panel: a product's name from the server is cut to it
local PACK_PICTURES = 3 -- "pack1" to "pack3", the later the bigger the pile
local NO_EXTRA = "" -- for the bank page's return address

local Store = {}
local deposit -- nil without a signed-in player
local products = {}
local root, packs, status

local function Show(text)
    if status then status:setStringWithin(text, STATUS_ROOM) end
end

local function Buy(index)
    local product = products[index]
    if deposit:BuyProductWithIndex(index, NO_EXTRA) then
        print("store: buying " .. product.productName)
        Show(("Paying %g %s at the bank"):format(product.amount, product.currencyId))
    else
        Show("The store is busy: try again")
    end
end

local function AddPack(index, product, x, y)
    local picture = "pack" .. math.min(index, PACK_PICTURES)
    local card = Ui.Button(packs, picture, x, y, function() Buy(index) end)
    card:setName(product.productName)
    local middle = PACK_WIDTH / 2
    Ui.Text(card, Ui.Grouped(product.point), 34, middle, 122):setColor(255, 212, 90)
    Ui.Text(card, "coins", 20, middle, 92)
    local price = Ui.Text(card, "", 24, middle, 36)
    price:setStringWithin(("%g %s"):format(product.amount, product.currencyId), PRICE_ROOM)
    price:setColor(4, 24, 46)
end

local function ShowPacks()
    if not packs then return end
    packs:removeAllChildren()
    local width, height = morva.getVisibleSize()
    for index, product in ipairs(products) do
        AddPack(index, product, width / 2 + (index - (#products + 1) / 2) * PACK_PITCH, height / 2 - 10)
    end
    Show(#products > 0 and "Choose a pack" or "The store has nothing to sell")
end

local callbacks = {
    OnProductList = function(_, ok, list)
        products = ok and list or {}
        print(ok and ("store: %d packs"):format(#list) or "store: no product list")
        if ok then ShowPacks() else Show("The store cannot be reached") end
    end,
    OnPurchaseResult = function(_, ok, index, name)
        print(ok and ("store: bought " .. name) or "store: not bought")
        local product = products[index]
        if not ok then
            Show("The purchase did not go through")
        elseif product then
            Show(("Bought the %s: %s coins"):format(name, Ui.Grouped(product.point)))
        else
            Show("Bought the " .. name)
        end
    end,
    -- The component calls these too. The bank's receipt means nothing to the lobby, which never consumes an item.
    OnPuchaseTransationInfo = function() end,
    OnHasNoConsumeItem = function() end,
}

-- The store takes the component's callbacks when it opens, and also finds the component for a click that comes
-- before this module has started.
local function FindDeposit()
    -- The component binds its accessor when it first starts.
    deposit = deposit or Tavrin.GetDepositComp and Tavrin.GetDepositComp()
    if deposit then deposit:SetCallback(callbacks) end
    return deposit
end

function Store.Close()
    if root then root:removeFromParent() end
    root, packs, status = nil, nil, nil
end

function Store.Open()
    if root then return end
    print("store: open")
    local width, height = morva.getVisibleSize()
    root = morva.Node.create()
    morva.getRunningScene():addChild(root, ABOVE_A_GAME)
    Ui.Button(root, "shade", width / 2, height / 2, Store.Close)
    Ui.Cover(root, "panel", width / 2, height / 2)
    Ui.Text(root, "Store", 36, width / 2, height / 2 + 196)
    Ui.Button(root, "close", width / 2 + 410, height / 2 + 195, Store.Close):setName("close store")
    packs = Ui.Group(root)
    status = Ui.Text(root, "", 24, width / 2, height / 2 - 196)
    status:setName("store status")
    if FindDeposit() then
        Show("Fetching the packs")
        deposit:RequestProductList()
    else
        Show("Sign in to buy coins")
    end
end

function Store.Stop()
    Store.Close()
    if deposit then deposit:ClearCallback() end
    deposit, products = nil, {}
end

return Store
