-- The few kinds of node that the scenes are built from, and how they write an amount. Each node function adds its
-- node to a parent and answers it.

local ART = "TavrinLua/art/"
local BUBBLES_RISEN = 600 -- frames

local Ui = {}

-- 50000 becomes "50,000".
function Ui.Grouped(amount)
    local text, commas = tostring(amount), 1
    while commas > 0 do text, commas = text:gsub("^(-?%d+)(%d%d%d)", "%1,%2") end
    return text
end

local function Place(parent, node, x, y)
    node:setPosition(x, y)
    parent:addChild(node)
    return node
end

-- A picture that the engine refuses, which it says why, is left out: this then answers nil.
function Ui.Picture(parent, name, x, y)
    local sprite = morva.Sprite.create(ART .. name .. ".png")
    return sprite and Place(parent, sprite, x, y)
end

-- The anchor is 0 for a text that starts at x; without one it is centred.
function Ui.Text(parent, text, size, x, y, anchor)
    local label = Place(parent, morva.Label.create(text, size), x, y)
    label:setAnchorPoint(anchor or 0.5, 0.5)
    return label
end

-- An empty node, to gather others.
function Ui.Group(parent)
    return Place(parent, morva.Node.create(), 0, 0)
end

-- A picture that takes the touches on it, so that nothing below hears them.
function Ui.Cover(parent, picture, x, y)
    return Place(parent, morva.Button.create(ART .. picture .. ".png"), x, y)
end

function Ui.Button(parent, picture, x, y, onClick)
    local button = Ui.Cover(parent, picture, x, y)
    button:setClickCallback(function()
        Tavrin.GetSoundMgr():PlayEffect("TavrinLua", "click", false)
        onClick()
    end)
    return button
end

-- A dark band across the screen.
function Ui.Band(parent, bottom, height)
    local band = Place(parent, morva.LayerColor.create(3, 18, 36, 170), 0, bottom)
    band:setContentSize(morva.getVisibleSize(), height)
    return band
end

-- The root of a scene's nodes: a backdrop with rising bubbles.
function Ui.Screen(backdrop)
    local width, height = morva.getVisibleSize()
    local screen = Place(morva.getRunningScene(), morva.Node.create(), 0, 0)
    Ui.Picture(screen, backdrop, width / 2, height / 2)

    local bubbles = efk.EffectManager.create(screen):createEffekseer(ART .. "bubbles.efk")
    bubbles:setPosition(width / 2, 0, 0)
    bubbles:setParent(screen)
    bubbles:gotoFrameAndPlay(BUBBLES_RISEN)
    return screen
end

return Ui
