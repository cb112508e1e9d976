-- The lobby's downloaded content, which is one notice.

local Scene = require "TavrinLua.lobby.Scene"

local ARCHIVES = { { sceneId = Scene.LOBBY, files = { "notices.zip" } } }
local RETRY_LIMIT = 2
local GET = 0

local Content = {}

local function Download(site, done, showStatus)
    local patcher = Tavrin.GetPatchMgr()
    patcher:setCDNPathForDownload(site)
    patcher:SetPatchRetryLimit(RETRY_LIMIT)
    patcher:AddSceneRequireDataList(ARCHIVES)
    return patcher:DownloadSceneData(Scene.LOBBY, {
        OnProgress = function(_, _, percent)
            showStatus(Tavrin.GetLocaleMgr():GetLocaleStringFromLua("UPDATING", { 1, percent }))
        end,
        OnResult = function(_, _, succeeded)
            print(succeeded and "content: up to date" or "content: not updated")
            done()
        end,
    })
end

-- A step of the opening.
function Content.Update(done, showStatus)
    local site = Tavrin.GetEnvironment():GetSetting():GetTagData("patch")
    Tavrin.GetRscMgr():LoadHttpRequest({
        m_type = GET, m_url = site .. "Version.json", m_postBody = "",
        m_loadAmount = 1, m_priority = 1, m_netBlockTimeout = 10000,
        m_callback = function(succeeded, _, body)
            -- Saved and loaded in one step, so that another program's list saved meanwhile is never this one's.
            local hasList = succeeded and Tavrin.GetPatchMgr():LoadVersionData(body)
            if not (hasList and Download(site, done, showStatus)) then
                print("content: not updated")
                done()
            end
        end,
    })
end

-- Empty until it has been downloaded.
function Content.Notice()
    local text = morva.readFile(morva.getWritablePath() .. "notices/today.txt") or ""
    return text:match("^[^\n]*")
end

return Content
